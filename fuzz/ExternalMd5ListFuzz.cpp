// The external MD5 list ("cur\cur.def" or ".bin") comes from the data folder
// and is read with its own statement handler. The first byte chooses the
// form; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "lib/archive/ExternalMd5List.h"
#include "lib/util/NameCompare.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool binary = (data[0] & 1) != 0;
    const std::string path = WriteFuzzFile(binary ? "cur.bin" : "cur.def", data + 1, size - 1);
    CExternalMD5List list;
    if (Failed(list.LoadFromFile(path.c_str(), binary)))
        return 0;
    // A listed name is found in any letter case, with its name intact.
    for (const char* name : {"cur01.ani", "CUR02.ANI", "cur03.ani", "a"}) {
        const SExternalMD5Entry* entry = list.Find(name);
        if (entry != nullptr && (CompareNamesNoCase(entry->fileName, name) != 0 ||
                                 std::strlen(entry->fileName) >= sizeof entry->fileName))
            __builtin_trap();
    }
    return 0;
}

}  // namespace talvenia::lib
