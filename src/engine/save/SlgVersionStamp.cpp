/*
 * Writes, reads and checks the map's version stamp and holds the process-wide copy of it. Both
 * readers decode into a local stamp and assign it only after the CRC and the words pass, so a
 * failed read leaves the previous state in place. Nothing here locks that state.
 */
#include "engine/save/SlgVersionStamp.h"

#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {
constexpr std::uint32_t kLastWord = 0x00010001;
}  // namespace

SSlgVersionStamp CurrentSlgVersionStamp() {
    SSlgVersionStamp s{};
    s.words[0] = 0x00010000;
    s.words[1] = s.words[2] = s.words[3] = 1;
    // Words 4 to 17; the last, word 18, is the marker set below.
    for (std::uint32_t i = 4; i < kSlgVersionStampWords - 1; ++i)
        s.words[i] = 256;
    s.words[kSlgVersionStampWords - 1] = kLastWord;
    return s;
}

SSlgVersionStamp& SlgVersionState() {
    static SSlgVersionStamp state = CurrentSlgVersionStamp();
    return state;
}

// Writes the current words, not the state, so a game loaded with an older stamp is saved with the
// current one; the state itself stays unchanged.
HRESULT WriteSlgVersionStamp(IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const SSlgVersionStamp s = CurrentSlgVersionStamp();
    std::uint8_t bytes[kSlgVersionStampBytes];
    for (std::uint32_t i = 0; i < kSlgVersionStampWords; ++i)
        WriteU32LE(bytes + 4 * i, s.words[i]);
    StoreBigEndian16(bytes + 4 * kSlgVersionStampWords,
                     Crc16Update(bytes, 4 * kSlgVersionStampWords, nullptr));
    const HRESULT hr = file->Write(bytes, sizeof bytes);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Stops before the marker in the last word, which callers handle themselves. Word 0 is compared
// with format because the full stamp holds 0x00010000 there and the older block holds 1.
HRESULT CheckSlgVersionValues(const SSlgVersionStamp& stamp, std::uint32_t format) {
    const SSlgVersionStamp expected = CurrentSlgVersionStamp();
    for (std::uint32_t i = 0; i < kSlgVersionStampWords - 1; ++i) {
        const std::uint32_t want = i == 0 ? format : expected.words[i];
        if (stamp.words[i] != want)
            return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error,
                            "error : param=0x%08X, (0n%d)", i, static_cast<int>(i));
    }
    return S_OK;
}

HRESULT ReadSlgVersionStamp(IRFile* file, SSlgVersionStamp* into) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t bytes[kSlgVersionStampBytes];
    if (const HRESULT hr = file->Read(bytes, sizeof bytes); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Covers all 78 bytes, the stored CRC included, so an intact stamp ends at 0.
    if (Crc16Update(bytes, sizeof bytes, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    SSlgVersionStamp read{};
    for (std::uint32_t i = 0; i < kSlgVersionStampWords; ++i)
        read.words[i] = ReadU32LE(bytes + 4 * i);
    if (const HRESULT hr = CheckSlgVersionValues(read, CurrentSlgVersionStamp().words[0]);
        Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    // The value check above skips this word, so the marker needs its own test.
    if (read.words[kSlgVersionStampWords - 1] != kLastWord)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    (into ? *into : SlgVersionState()) = read;
    return S_OK;
}

HRESULT ReadSlgVersionBlock(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // 18 values and a CRC make 4 * 18 + 2 = 74 bytes, four fewer than the full stamp.
    constexpr std::uint32_t kValues = kSlgVersionStampWords - 1;
    std::uint8_t bytes[4 * kValues + 2];
    if (const HRESULT hr = file->Read(bytes, sizeof bytes); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Crc16Update(bytes, sizeof bytes, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    SSlgVersionStamp read{};
    for (std::uint32_t i = 0; i < kValues; ++i)
        read.words[i] = ReadU32LE(bytes + 4 * i);
    // The block carries no marker; this one differs from kLastWord, so the state stays
    // distinguishable from a full stamp's.
    read.words[kValues] = 0x00010000;
    if (Failed(CheckSlgVersionValues(read, 1)))
        return E_FAIL;
    SlgVersionState() = read;
    return S_OK;
}

// The other words stay 0, which sets this state apart from an older block's, where word 0 is 1
// under the same marker.
void ResetSlgVersionStamp(SSlgVersionStamp* into) {
    SSlgVersionStamp old{};
    old.words[kSlgVersionStampWords - 1] = 0x00010000;
    (into ? *into : SlgVersionState()) = old;
}

}  // namespace talvenia::engine
