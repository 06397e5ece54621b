// Compiled scenarios come from the data archive: outside input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MemoryFile.h"
#include "lib/base/FormatConstants.h"
#include "lib/script/CdReader3Factor.h"

namespace talvenia::lib {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFile file(data, size);
    CCdReader3Factor reader;
    if (reader.Load(&file, 0) != S_OK)
        return 0;
    for (int t = 0; t < 3; ++t) {
        const auto table = static_cast<CCdReader3Factor::Table>(t);
        const SCdLabelEntry* entries = reader.GetEntries(table);
        for (std::uint32_t i = 0; i < reader.GetEntryCount(table); ++i) {
            const std::string name(CCdReader3Factor::EntryName(entries[i]),
                                   CCdReader3Factor::EntryNameLength(entries[i]));
            // Every label lands on a unit of the code or at its end.
            const std::int32_t value = reader.FindLabel(table, name.c_str());
            if (value >= 0 &&
                (static_cast<std::uint32_t>(value) > reader.GetCodeSize() || value % 8 != 0))
                __builtin_trap();
        }
    }
    CCdReader31 cursor;
    cursor.Attach(&reader);
    std::string buffer;
    do {
        if (cursor.GetUnitHalf(0) == 5 && Succeeded(cursor.SetStringCursor())) {
            const std::uint16_t length = cursor.GetUnitHalf(1);
            buffer.resize(length + 1u);
            // A fuzzer looks for crashes, not answers.
            (void)cursor.ReadScrambledString(buffer.data(), length, format::kCd3ByteXor);
        }
        std::uint32_t word;
        (void)cursor.ReadStringWord(&word);  // as above
    } while (cursor.Advance() == 0);
    return 0;
}

}  // namespace talvenia::lib
