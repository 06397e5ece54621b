#pragma once
// The battle's spoken lines: members of "bw.bin" in the indexed format. A
// member opens with its selection entries (unit 3, operand = number of
// alternatives, data = their index numbers) closed by unit 0; each
// alternative names a word group, up to three message units closed by unit
// 0. The reader runs one group into three fixed records.
//
// A member that breaks the format's limits (no end unit, an entry without
// alternatives, more than three units in a group or lines in a message,
// an operation above 5) is refused with 0x8007000D and leaves the reader
// empty; a line longer than 44 bytes is left empty. References follow each
// other at most 8 deep.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class CCdReader1CRC;

inline constexpr const char* kBattleWordArchive = "bw.bin";
inline constexpr std::uint32_t kBattleWordLines = 3;
inline constexpr std::uint32_t kBattleWordLineSize = 45;
inline constexpr std::uint32_t kBattleWordRecords = 3;
inline constexpr int kBattleWordReferenceDepth = 8;

struct SBattleWord {
    std::int32_t voice = 0;
    std::int32_t face = 0;  // always 0 from the reader
    std::int32_t lineCount = 0;
    // Byte length + 1, or 0 for an empty line.
    std::int32_t lengths[kBattleWordLines] = {};
    char lines[kBattleWordLines][kBattleWordLineSize] = {};
};

class CBattleWordReader {
public:
    virtual ~CBattleWordReader() = default;

    // Alternative choice - 1 of selection entry entry (from 0); another
    // choice picks one at random.
    HRESULT PickWords(const char* member, std::int32_t entry, std::int32_t choice);
    // The group that starts at byte position of the code.
    HRESULT ReadWordsAt(const char* member, std::uint32_t position);
    // The same on a member already open.
    HRESULT PickWordsFrom(IRFile* file, std::int32_t entry, std::int32_t choice);
    HRESULT ReadWordsFrom(IRFile* file, std::uint32_t position);
    void Reset();

    std::uint32_t GetGroupPosition() const { return groupPosition_; }
    std::uint32_t GetNextPosition() const { return nextPosition_; }
    std::uint32_t GetCount() const { return count_; }
    const SBattleWord& GetWord(std::uint32_t i) const {
        return words_[i < kBattleWordRecords ? i : 0];
    }

private:
    // *empty for a member without bytes: nothing to show.
    static HRESULT LoadFile(IRFile* file, CCdReader1CRC& cd, bool* empty);
    HRESULT Fail(HRESULT hr);
    HRESULT RunGroup(CCdReader1CRC& cd, std::uint32_t position);
    HRESULT ExecuteWordUnit(CCdReader1CRC& cd, SBattleWord& word, int depth);
    HRESULT RunReferencedUnit(CCdReader1CRC& cd, SBattleWord& word, int depth);
    static HRESULT ReadBattleWord(CCdReader1CRC& cd, SBattleWord& word);

    std::uint32_t groupPosition_ = 0;
    std::uint32_t nextPosition_ = 0;
    std::uint32_t count_ = 0;
    SBattleWord words_[kBattleWordRecords];
};

// The length at *offset of the data blob (XORed with the key word), then
// its bytes (each XORed with key) into buffer: *capacity becomes n + 1, or
// 0 for n of 0 or less. E_INVALIDARG, nothing copied, when n + 1 is more
// than *capacity or the bytes leave the blob. *offset moves past the run.
HRESULT ReadScrambledCountedString(const std::uint8_t* data, std::uint32_t size,
                                   std::uint32_t* offset, char* buffer, std::uint32_t* capacity,
                                   std::uint8_t key);

}  // namespace talvenia::lib
