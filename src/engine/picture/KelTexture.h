#pragma once
// One PNG member of an archive into a texture at once (the loose file of the
// member, in the data folder's folder named after the archive, wins).
#include <cstdint>

#include "engine/picture/MulTextureLoader.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

// The member's picture into a new system texture of the entry (made to fit)
// and its video copy. A member that does not open, or a picture that does
// not decode, leaves the entry empty and gives the failure.
HRESULT KelLoadArchiveTextureEntry(SKelTextureEntry* entry, const char* archive,
                                   std::uint32_t member);

}  // namespace talvenia::engine
