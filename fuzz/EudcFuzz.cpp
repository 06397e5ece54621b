// The external-character definition file comes from the data folder.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "lib/deffile/EudcDatabase.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string path = WriteFuzzFile("eudd", data + 1, size - 1);
    CEudcDatabase db;
    (void)db.LoadFile(path.c_str(), (data[0] & 1) != 0);  // a fuzzer looks for crashes, not answers
    db.FindChar("a");
    db.FindFont(0, 0);
    return 0;
}

}  // namespace talvenia::lib
