/*
 * Keeps one growable bit array per name in a sorted map and moves the whole set to and from a
 * CRC-checked chunk. SetRead adds names and widens arrays on demand, while IsRead only looks and
 * never creates an entry. ReadSave rebuilds the set through the same AddName and Grow, so loaded
 * data meets the same limits on name length and array size. The two accessors at the end return
 * sets that live for the rest of the run, and nothing here locks them.
 */
#include "engine/scenario/BitSwitchDynamic.h"

#include <cstring>

#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {
constexpr char kTag[4] = {'S', 'W', 'T', 'C'};
// Name, byte size and CRC: the smallest entry of a chunk.
constexpr std::uint32_t kMinEntryBytes = kSwitchNameMax + 4 + 2;

HRESULT WriteCrc(IRWFile& file, std::uint16_t crc) {
    std::uint8_t stored[2];
    StoreBigEndian16(stored, crc);
    return file.Write(stored, 2);
}

// Reads the stored CRC through the running one; false when it is not 0.
HRESULT CheckCrc(IRFile& file, std::uint16_t* crc) {
    std::uint8_t stored[2];
    if (const HRESULT hr = file.ReadWithCrc(stored, 2, crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Running a CRC on over its own stored value, high byte first, brings it to 0, so no separate
    // comparison is needed.
    return *crc == 0 ? S_OK : ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
}

}  // namespace

bool CBitSwitchDynamic::IsRead(const char* name, std::uint32_t bit) const {
    if (name == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const auto it = names_.find(name);
    if (it == names_.end() || bit / 32 >= it->second.size())
        return false;
    // Bit 70 is bit 6 of word 2, since 70 / 32 = 2 and 70 % 32 = 6.
    return (it->second[bit / 32] >> (bit % 32)) & 1u;
}

HRESULT CBitSwitchDynamic::SetRead(const char* name, std::uint32_t bit) {
    if (name == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Checked before the lookup, so a refused bit adds no name. The largest accepted bit,
    // 5,119,999, lies in word 159,999; growth from here therefore stops at 160,000 words, exactly
    // the 640,000 bytes ReadSave accepts.
    if (bit >= kSwitchMaxStoredBits)
        return ReportErrorHr(SRCLOC, E_FAIL);
    auto it = names_.find(name);
    if (it == names_.end()) {
        if (const HRESULT hr = AddName(name); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        it = names_.find(name);
    }
    if (const HRESULT hr = Grow(it->second, bit / 32 + 1); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    it->second[bit / 32] |= 1u << (bit % 32);
    return S_OK;
}

HRESULT CBitSwitchDynamic::AddName(const char* name) {
    // WriteSave copies the name into a 128-byte field and relies on this limit. A name of exactly
    // 128 bytes fills the field with no terminator.
    if (name == nullptr || std::strlen(name) > kSwitchNameMax)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (!names_.emplace(name, std::vector<std::uint32_t>{}).second)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

void CBitSwitchDynamic::Clear() {
    names_.clear();
}

const std::vector<std::uint32_t>* CBitSwitchDynamic::Words(const char* name) const {
    if (name == nullptr)
        return nullptr;
    const auto it = names_.find(name);
    return it == names_.end() ? nullptr : &it->second;
}

// Rounds the wanted word count up to a multiple of 64 and never shrinks: 3 words become 64, 65
// become 128. New words are zero, so their bits read as not set. Growing may move the storage,
// which invalidates pointers into the array.
HRESULT CBitSwitchDynamic::Grow(std::vector<std::uint32_t>& words, std::uint32_t count) {
    if (words.size() >= kSwitchMaxWords)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::uint64_t target =
        (std::uint64_t{count} + kSwitchGrowStep - 1) / kSwitchGrowStep * kSwitchGrowStep;
    if (target > kSwitchMaxWords)
        target = kSwitchMaxWords;
    if (target <= words.size())
        return S_OK;
    words.resize(static_cast<std::size_t>(target), 0);
    return S_OK;
}

HRESULT CBitSwitchDynamic::WriteSave(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t head[8];
    std::memcpy(head, kTag, 4);
    WriteU32LE(head + 4, static_cast<std::uint32_t>(names_.size()));
    HRESULT hr = file->WriteWithCrc(head, sizeof head, &crc);
    if (Succeeded(hr))
        hr = WriteCrc(*file, crc);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (const auto& [name, words] : names_) {
        std::uint8_t entry[kSwitchNameMax + 4] = {};
        std::memcpy(entry, name.data(), name.size());
        const auto bytes = static_cast<std::uint32_t>(words.size() * 4);
        WriteU32LE(entry + kSwitchNameMax, bytes);
        crc = 0;
        hr = file->WriteWithCrc(entry, sizeof entry, &crc);
        if (Succeeded(hr))
            hr = WriteCrc(*file, crc);
        // A name without words ends after its entry CRC; ReadSave skips the second block on the
        // same condition.
        if (Succeeded(hr) && bytes != 0) {
            crc = 0;
            hr = file->WriteWithCrc(words.data(), bytes, &crc);
            if (Succeeded(hr))
                hr = WriteCrc(*file, crc);
        }
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CBitSwitchDynamic::ReadSave(IRFile* file) {
    // Clearing comes before the null check, so even a null file leaves an empty set.
    Clear();
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t head[8];
    if (const HRESULT hr = file->ReadWithCrc(head, sizeof head, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(head, kTag, 4) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    if (const HRESULT hr = CheckCrc(*file, &crc); Failed(hr))
        return hr;
    const std::uint32_t count = ReadU32LE(head + 4);
    std::uint64_t remaining = 0;
    if (const HRESULT hr = GetRemainingSize(*file, &remaining); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // An entry takes at least 134 bytes, so 1,340 remaining bytes allow 10 names at most. The
    // product is formed in 64 bits because a large count would wrap in 32.
    if (std::uint64_t{count} * kMinEntryBytes > remaining)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The extra byte keeps ReadU32LE's four bytes and a terminator within one buffer.
        char entry[kSwitchNameMax + 4 + 1];
        crc = 0;
        if (const HRESULT hr = file->ReadWithCrc(entry, kSwitchNameMax + 4, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        const std::uint32_t bytes = ReadU32LE(entry + kSwitchNameMax);
        // Overwrites the first byte of the size field, so the size has to be read before this. It
        // ends a name that fills all 128 bytes.
        entry[kSwitchNameMax] = '\0';
        if (bytes > kSwitchMaxStoredBytes || bytes % 64 != 0)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        if (const HRESULT hr = CheckCrc(*file, &crc); Failed(hr))
            return hr;
        // A name that occurs twice in the chunk ends the read with AddName's E_FAIL, not
        // HR_DAMAGED_DATA.
        if (const HRESULT hr = AddName(entry); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (bytes == 0)
            continue;
        if (const HRESULT hr = GetRemainingSize(*file, &remaining); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // The 2 added bytes are the CRC that follows the words.
        if (std::uint64_t{bytes} + 2 > remaining)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        std::vector<std::uint32_t>& words = names_.find(entry)->second;
        // The array may end up larger than the stored block: 64 bytes are 16 words, Grow makes 64,
        // and the last 48 stay zero.
        if (const HRESULT hr = Grow(words, bytes / 4); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        crc = 0;
        if (const HRESULT hr = file->ReadWithCrc(words.data(), bytes, &crc); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr = CheckCrc(*file, &crc); Failed(hr))
            return hr;
    }
    return S_OK;
}

CBitSwitchDynamic& ReadTextFlags() {
    static CBitSwitchDynamic flags;
    return flags;
}

CBitSwitchDynamic& SpareReadTextFlags() {
    static CBitSwitchDynamic flags;
    return flags;
}

}  // namespace talvenia::engine
