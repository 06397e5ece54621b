#pragma once
// Pictures addressed in the data folder: the numbered backgrounds and
// bust-ups (512 pictures a file, "bg%04d.4ag" / "bu%04d.4ag"), their sizes
// and mosaic areas, and the by-name forms of the container look-ups.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/util/MosaicArea.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// Picture n is entry n & 511 of file n >> 9. With a job id out the load is
// queued on the worker, else done at once. Mosaic areas, when given, are
// replaced by the entry's.
HRESULT LoadBackgroundImage(CSTexture* texture, std::uint32_t number, bool create,
                            SPictureSize* size, CEsMosaicArea* mosaic, std::uint32_t* jobId);
HRESULT LoadBustupImage(CSTexture* texture, std::uint32_t number, bool create, SPictureSize* size,
                        CEsMosaicArea* mosaic, std::uint32_t* jobId);
// Numbers count from 1 here; false for 0 and for a picture that is not there.
bool GetBackgroundSize(std::uint32_t number, SPictureSize* size);
bool GetBustupSize(std::uint32_t number, bool checkOrigin, SPictureSize* size);

// The entry's mosaic areas: S_FALSE, with the areas emptied, when it has
// none; an area of any shape but 0 is refused with HR_DAMAGED_DATA.
HRESULT ReadMosaicAreas(os::FileHandle h, std::uint32_t entry, const std::uint8_t* tableKey,
                        std::uint32_t tableKeyLength, CEsMosaicArea* mosaic);
// The same for the file at path (as given); 0 also when there are none.
HRESULT ReadMosaicAreasFromFile(const char* path, std::uint32_t entry, const std::uint8_t* tableKey,
                                std::uint32_t tableKeyLength, CEsMosaicArea* mosaic);

HRESULT Find4agEntryByNameFromFile(std::uint32_t* index, const char* name, const char* wanted,
                                   bool fullName, const std::uint8_t* tableKey,
                                   std::uint32_t tableKeyLength);
HRESULT Get4agPictureSizeFromFile(const char* name, std::uint32_t entry, SPictureSize* size);
HRESULT Read4agOriginFromFile(SPictureOrigin* origin, const char* name, std::uint32_t entry,
                              const std::uint8_t* tableKey, std::uint32_t tableKeyLength);

}  // namespace talvenia::engine
