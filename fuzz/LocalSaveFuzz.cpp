// Local saves are player data outside the program's control: the slot check
// (MD5 and header) and the save screen's read of the header with both
// thumbnails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "MemoryFile.h"
#include "engine/graphics/Surface.h"
#include "engine/save/LocalSave.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = StartFuzzGraphics();
    if (!ready)
        std::abort();
    CMemoryFile file(data, size);
    (void)VerifyLocalSaveStream(&file);  // a fuzzer looks for crashes, not answers
    CMemoryFile again(data, size);
    SLocalSaveHeader header{};
    CSSurface small;
    CSSurface large;
    (void)ReadLocalSaveInfoFromFile(&again, &header, &small, &large);  // as above
    return 0;
}

}  // namespace talvenia::engine
