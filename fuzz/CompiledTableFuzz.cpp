// Compiled table files and indexed files come from the data archives:
// outside input. The first byte picks the format, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "lib/script/CompiledTable.h"

namespace talvenia::lib {

namespace {

// Every cursor operation once per unit until the code wraps.
void Walk(CCdCursorSet& cursor) {
    for (int steps = 0; steps < 4096; ++steps) {
        (void)cursor.PeekCursorValue();  // a fuzzer looks for crashes, not answers
        (void)cursor.PeekCursorHalf(1);
        (void)cursor.PeekCursorWord(1);
        if (cursor.SeekDataChecked() == 1) {
            (void)cursor.PeekDataAt(4);
            (void)cursor.ReadNextCursorValue();
            std::uint32_t length = 0;
            const std::uint8_t* run = cursor.ReadCountedData(&length);
            if (run != nullptr && (run < cursor.GetDataStart() ||
                                   run + length > cursor.GetDataStart() + cursor.GetDataSize()))
                __builtin_trap();
        }
        (void)cursor.SeekData();
        cursor.SetPosition(cursor.PeekCursorWord(1));
        (void)cursor.GetPosition();
        if (cursor.Advance() != 0)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    CMemoryFile file(data + 1, size - 1);
    if (data[0] & 1) {
        CCdReader1CRC reader;
        if (reader.Load(&file, 0) != S_OK)
            return 0;
        for (std::uint32_t i = 0; i <= reader.GetIndexCount(); ++i)
            if (reader.JumpToIndex(i) == 1)
                Walk(reader);
        Walk(reader);
    } else {
        CEsolumo reader;
        if (reader.Load(&file, 0) != S_OK)
            return 0;
        for (std::uint32_t i = 0; i < reader.GetEntryCount(); ++i)
            (void)CCdReader2::EntryName(reader.GetEntry(i));
        Walk(reader);
    }
    return 0;
}

}  // namespace talvenia::lib
