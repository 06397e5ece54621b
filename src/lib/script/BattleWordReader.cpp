/*
 * Turns one word group of a member into up to three message records that the reader holds. The
 * calls that take a member name open it from the archive and hand the file to their From
 * counterparts, which empty the reader, load the code and check it. PickWordsFrom works out a
 * position from an entry and a choice, ReadWordsFrom is given one, and both end in RunGroup. That
 * walks the units twice, first to count them and then to fill the records through ExecuteWordUnit.
 * A failure while loading or running goes through Fail, so half-filled records are not left
 * behind.
 */
#include "lib/script/BattleWordReader.h"

#include <cstring>

#include "lib/archive/ArchiveMember.h"
#include "lib/base/FormatConstants.h"
#include "lib/file/File.h"
#include "lib/random/Random15.h"
#include "lib/report/Report.h"
#include "lib/script/CompiledTable.h"

namespace talvenia::lib {

namespace {

enum WordOperation : std::uint16_t {
    kOpEnd = 0,
    kOpMessage = 1,
    kOpMessage2 = 2,
    kOpEntry = 3,
    kOpReference = 4,
    kOpNothing = 5,
};
constexpr std::uint32_t kUnit = CCdCursorSet::kUnitSize;
constexpr std::uint32_t kNoData = 0xFFFFFFFFu;

// The 32-bit value at *offset, which moves past it; 0 and no move outside.
std::uint32_t Read32(const std::uint8_t* data, std::uint32_t size, std::uint32_t* offset) {
    // The first tests keep size - *offset from wrapping. With size 10 and offset 8 only 2 bytes
    // are left, so the result is 0 and the offset stays 8.
    if (data == nullptr || *offset > size || size - *offset < 4)
        return 0;
    const std::uint8_t* p = data + *offset;
    *offset += 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The archive reader lives only as long as this call, so run must be done with the file when it
// returns and must not keep the pointer.
template <class Open>
HRESULT OpenMember(const char* member, Open&& run) {
    CArchiveReader reader;
    int fromArchive = 0;
    if (const HRESULT hr = OpenArchiveMember(&reader, kBattleWordArchive, member, &fromArchive);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return run(&reader);
}

}  // namespace

HRESULT ReadScrambledCountedString(const std::uint8_t* data, std::uint32_t size,
                                   std::uint32_t* offset, char* buffer, std::uint32_t* capacity,
                                   std::uint8_t key) {
    const auto n =
        static_cast<std::int32_t>(Read32(data, size, offset) ^ format::kBattleWordLengthXor);
    // The count is signed after the XOR, so a negative one is an empty string too. The buffer is
    // not written then, not even a terminator.
    if (n <= 0) {
        *capacity = 0;
        return S_OK;
    }
    const auto length = static_cast<std::uint32_t>(n);
    const bool inside = *offset <= size && size - *offset >= length;
    const std::uint32_t start = *offset;
    *offset = inside ? *offset + length : size;
    // The offset has already moved, so a caller can drop a line that is too long and still find
    // the next one. With n 50 and a capacity of 45 nothing is copied, the capacity becomes 51 and
    // the offset stands 50 bytes further on.
    if (!inside || *capacity < length + 1) {
        *capacity = length + 1;
        return E_INVALIDARG;
    }
    *capacity = length + 1;
    for (std::uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(data[start + i] ^ key);
    buffer[length] = '\0';
    return S_OK;
}

void CBattleWordReader::Reset() {
    *this = CBattleWordReader();
}

HRESULT CBattleWordReader::Fail(HRESULT hr) {
    Reset();
    return hr;
}

HRESULT CBattleWordReader::LoadFile(IRFile* file, CCdReader1CRC& cd, bool* empty) {
    std::uint32_t size = 0;
    if (const HRESULT hr = file->GetSize(&size); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    *empty = size == 0;
    if (*empty)
        return S_OK;
    if (const HRESULT hr = cd.Load(file, size); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CBattleWordReader::PickWords(const char* member, std::int32_t entry, std::int32_t choice) {
    // Emptied before the open, so a member that cannot be opened does not leave the words of an
    // earlier call.
    Reset();
    return OpenMember(member, [&](IRFile* file) { return PickWordsFrom(file, entry, choice); });
}

HRESULT CBattleWordReader::ReadWordsAt(const char* member, std::uint32_t position) {
    Reset();
    return OpenMember(member, [&](IRFile* file) { return ReadWordsFrom(file, position); });
}

HRESULT CBattleWordReader::PickWordsFrom(IRFile* file, std::int32_t entry, std::int32_t choice) {
    Reset();
    CCdReader1CRC cd;
    bool empty = false;
    if (const HRESULT hr = LoadFile(file, cd, &empty); Failed(hr) || empty)
        return Failed(hr) ? Fail(hr) : S_OK;
    // Tested after the load, so an empty member gives S_OK even for a negative entry.
    if (entry < 0)
        return Fail(E_INVALIDARG);
    cd.SetPosition(0);
    std::uint32_t entries = 0;
    bool wrapped = false;
    while (!wrapped && cd.PeekCursorValue() == kOpEntry) {
        ++entries;
        wrapped = cd.Advance() != 0;
    }
    // kOpEnd is 0, so the match alone does not show that a unit is there; the code must also hold
    // at least one.
    if (wrapped || cd.PeekCursorValue() != kOpEnd || cd.GetCodeSize() < kUnit)
        return Fail(HR_INVALID_DATA);
    if (static_cast<std::uint32_t>(entry) >= entries)
        return Fail(E_INVALIDARG);
    cd.SetPosition(static_cast<std::uint32_t>(entry) * kUnit);
    const std::uint32_t alternatives = cd.PeekCursorHalf(1);
    // An entry without alternatives has nothing to pick from.
    if (alternatives == 0 || cd.SeekDataChecked() != 1)
        return Fail(HR_INVALID_DATA);
    // The unsigned cast turns choice 0 into 4294967295, so one comparison catches choices that are
    // too low and too high. With 3 alternatives, choice 2 gives k 1 and the index at data byte 4;
    // choices 0 and 4 draw a random k from 0 to 2.
    const std::uint32_t k = static_cast<std::uint32_t>(choice - 1) < alternatives
                                ? static_cast<std::uint32_t>(choice - 1)
                                : static_cast<std::uint32_t>(TheRandom().Next()) % alternatives;
    (void)cd.JumpToIndex(cd.PeekDataAt(4 * k));
    return RunGroup(cd, cd.GetPosition());
}

HRESULT CBattleWordReader::ReadWordsFrom(IRFile* file, std::uint32_t position) {
    Reset();
    CCdReader1CRC cd;
    bool empty = false;
    if (const HRESULT hr = LoadFile(file, cd, &empty); Failed(hr) || empty)
        return Failed(hr) ? Fail(hr) : S_OK;
    return RunGroup(cd, position);
}

HRESULT CBattleWordReader::RunGroup(CCdReader1CRC& cd, std::uint32_t position) {
    cd.SetPosition(position);
    position = cd.GetPosition();  // past the code: the start
    std::uint32_t units = 0;
    // The whole group is counted before a record is written, which keeps words_[i] below inside
    // its three elements. Three units pass, a fourth is refused.
    while (cd.PeekCursorValue() != kOpEnd) {
        // Each unit fills one of the three records.
        if (++units > kBattleWordRecords || cd.Advance() != 0)
            return Fail(HR_INVALID_DATA);
    }
    if (cd.GetCodeSize() < kUnit)
        return Fail(HR_INVALID_DATA);
    groupPosition_ = position;
    cd.SetPosition(position);
    for (std::uint32_t i = 0; i < units; ++i) {
        words_[i] = SBattleWord();
        if (const HRESULT hr = ExecuteWordUnit(cd, words_[i], 0); Failed(hr))
            return Fail(hr);
        (void)cd.Advance();
    }
    for (std::uint32_t i = units; i < kBattleWordRecords; ++i)
        words_[i] = SBattleWord();
    // Counts units, not messages: a kOpNothing unit takes up a record that stays blank.
    count_ = units;
    (void)cd.Advance();
    nextPosition_ = cd.GetPosition();
    return S_OK;
}

HRESULT CBattleWordReader::ExecuteWordUnit(CCdReader1CRC& cd, SBattleWord& word, int depth) {
    switch (cd.PeekCursorValue()) {
        // The record keeps the blank values RunGroup gave it. kOpEnd comes here only through a
        // reference, since RunGroup stops at one.
        case kOpEnd:
        case kOpEntry:
        case kOpNothing:
            return S_OK;
        case kOpMessage:
        case kOpMessage2:
            return ReadBattleWord(cd, word);
        case kOpReference:
            return RunReferencedUnit(cd, word, depth);
        default:
            return HR_INVALID_DATA;
    }
}

HRESULT CBattleWordReader::RunReferencedUnit(CCdReader1CRC& cd, SBattleWord& word, int depth) {
    // References that name each other stop here.
    if (depth >= kBattleWordReferenceDepth)
        return S_OK;
    const std::uint32_t kept = cd.GetPosition();
    HRESULT hr = S_OK;
    if (cd.JumpToIndex(cd.PeekCursorHalf(1)) != 0 && cd.GetPosition() != kept)
        hr = ExecuteWordUnit(cd, word, depth + 1);
    // Back to the reference itself, on failure too, because RunGroup steps on from here and not
    // from the unit referred to.
    cd.SetPosition(kept);
    return hr;
}

HRESULT CBattleWordReader::ReadBattleWord(CCdReader1CRC& cd, SBattleWord& word) {
    // With the no-data mark there is no seek, and the message is read from the data cursor as it
    // stands.
    if (cd.PeekCursorWord(1) != kNoData && cd.SeekDataChecked() != 1)
        return HR_INVALID_DATA;
    const std::uint8_t* data = cd.GetDataStart();
    const std::uint32_t size = cd.GetDataSize();
    // A local copy, so the reads below do not move the data cursor of cd. Read32 gives 0 past the
    // end, so a message cut off before its line count has no lines.
    std::uint32_t offset = cd.GetDataPosition();
    word.face = 0;
    word.voice = static_cast<std::int32_t>(Read32(data, size, &offset));
    (void)Read32(data, size, &offset);
    const std::uint32_t lines = Read32(data, size, &offset);
    if (lines > kBattleWordLines)
        return HR_INVALID_DATA;
    word.lineCount = static_cast<std::int32_t>(lines);
    for (std::uint32_t i = 0; i < lines; ++i) {
        // Goes in as the room in the line and comes back as the length with its terminator: 6 for
        // a line of 5 bytes, 0 for an empty one.
        std::uint32_t capacity = kBattleWordLineSize;
        if (Failed(ReadScrambledCountedString(data, size, &offset, word.lines[i], &capacity,
                                              format::kCd3ByteXor))) {
            // Too long for its 45 bytes: an empty line, never a length past them.
            capacity = 0;
            std::memset(word.lines[i], 0, kBattleWordLineSize);
        }
        word.lengths[i] = static_cast<std::int32_t>(capacity);
    }
    for (std::uint32_t i = lines; i < kBattleWordLines; ++i) {
        word.lengths[i] = 0;
        std::memset(word.lines[i], 0, kBattleWordLineSize);
    }
    return S_OK;
}

}  // namespace talvenia::lib
