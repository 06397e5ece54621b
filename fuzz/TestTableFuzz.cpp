// The developers' test table is a table file like the others: its header,
// records, text lengths and CRCs come from outside.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "game/staffroll/TestTable.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("test.bin", data, size);
    for (std::uint32_t index : {0u, 1u, 2u}) {
        CArchiveReader reader;
        CTestTableRecord record;
        if (lib::OpenLooseFile(&reader, path.c_str()) == S_OK)
            (void)record.Load(reader, index);  // a fuzzer looks for crashes, not answers
    }
    return 0;
}

}  // namespace talvenia::game
