#pragma once
// Read-text flags: for every scenario name a growable bit array, one bit per
// text number. Two sets live for the whole run (ReadTextFlags and
// SpareReadTextFlags); both are kept in the global save.
//
// Save chunk "SWTC" (integers little-endian, CRC-16 high byte first over the
// bytes since the previous CRC):
//   "SWTC", u32 name count, CRC
//   per name in map order: name (128 bytes, zero-padded), u32 byte size of
//   its words, CRC; then, when the size is not 0, the words and a CRC.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kSwitchNameMax = 128;
constexpr std::uint32_t kSwitchGrowStep = 64;      // words
constexpr std::uint32_t kSwitchMaxWords = 640000;  // in memory
constexpr std::uint32_t kSwitchMaxStoredBytes = 640000;
// Text numbers from here on would not survive the global save.
constexpr std::uint32_t kSwitchMaxStoredBits = kSwitchMaxStoredBytes * 8;

class CBitSwitchDynamic {
public:
    virtual ~CBitSwitchDynamic() = default;

    // False for an unknown name or a bit beyond the name's words; a null
    // name is reported.
    bool IsRead(const char* name, std::uint32_t bit) const;
    // Adds the name when new, grows its array and sets the bit. Null name:
    // E_INVALIDARG; a bit of kSwitchMaxStoredBits or more: E_FAIL (reported),
    // since the stored form could not carry it.
    HRESULT SetRead(const char* name, std::uint32_t bit);
    // Null or longer than 128 bytes: E_INVALIDARG; present: E_FAIL.
    HRESULT AddName(const char* name);
    void Clear();

    HRESULT WriteSave(IRWFile* file) const;
    // Clears the set and reads one chunk; HR_DAMAGED_DATA for a wrong tag, a bad
    // CRC, a count beyond the bytes there or a byte size above 640,000, not a
    // multiple of 64 or beyond the bytes there. Names read before a failure stay.
    HRESULT ReadSave(IRFile* file);

    // The words of a name, null for an unknown one.
    const std::vector<std::uint32_t>* Words(const char* name) const;
    std::size_t NameCount() const { return names_.size(); }

private:
    static HRESULT Grow(std::vector<std::uint32_t>& words, std::uint32_t count);

    std::map<std::string, std::vector<std::uint32_t>> names_;
};

// The read marks of the story texts, and the second set the global save
// carries beside them.
CBitSwitchDynamic& ReadTextFlags();
CBitSwitchDynamic& SpareReadTextFlags();

}  // namespace talvenia::engine
