#pragma once
// MD5 (RFC 1321), incremental, with the 32-character lower-case hexadecimal
// text form the program stores and compares.
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

class CMD5 {
public:
    CMD5();
    virtual ~CMD5() = default;

    // Starts a new digest. Always true.
    bool Init();
    // Adds bytes. Refused (false, nothing added) for a null pointer with a
    // count, or when the total would pass 0xFFFFFFFF bytes.
    bool Update(const void* bytes, std::size_t count);
    // The digest of everything added so far; the object is not changed, so
    // more bytes may follow.
    bool GetDigest(std::uint8_t digest[16]) const;
    // The digest as 32 lower-case hexadecimal digits, kept in the object
    // until the next call.
    const char* GetHexDigest();

private:
    std::uint32_t state_[4];
    std::uint8_t block_[64];
    std::uint32_t buffered_;
    std::uint32_t total_;
    char text_[33];
};

// Each byte as two lower-case digits, first byte first. False on null.
bool Md5DigestToHex(char out[33], const std::uint8_t digest[16]);
// Parses exactly 32 hexadecimal digits (either case). E_INVALIDARG for null,
// HR_INVALID_DATA for any other character.
HRESULT Md5HexToDigest(std::uint8_t out[16], const char* text);

}  // namespace talvenia::lib
