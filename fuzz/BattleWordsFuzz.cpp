// Battle-word members come from the data archive: outside input. The first
// two bytes pick the entry and choice (and the position of a direct read),
// the rest is the member.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzReports.h"
#include "MemoryFile.h"
#include "lib/script/BattleWordReader.h"

namespace talvenia::lib {

namespace {

void Check(const CBattleWordReader& reader) {
    if (reader.GetCount() > kBattleWordRecords)
        __builtin_trap();
    for (std::uint32_t i = 0; i < kBattleWordRecords; ++i) {
        const SBattleWord& w = reader.GetWord(i);
        for (std::uint32_t l = 0; l < kBattleWordLines; ++l)
            if (w.lengths[l] < 0 || w.lengths[l] > static_cast<std::int32_t>(kBattleWordLineSize) ||
                std::memchr(w.lines[l], 0, kBattleWordLineSize) == nullptr)
                __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    CBattleWordReader reader;
    CMemoryFile picked(data + 2, size - 2);
    (void)reader.PickWordsFrom(&picked, data[0] % 8, data[1] % 4);
    Check(reader);
    CMemoryFile direct(data + 2, size - 2);
    (void)reader.ReadWordsFrom(&direct, static_cast<std::uint32_t>(data[1]) * 8);
    Check(reader);
    return 0;
}

}  // namespace talvenia::lib
