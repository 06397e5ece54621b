#pragma once
// Constants that the program's file formats leave to the implementation
// (scramble bytes, keys, accepted identifiers). Readers and the test-side
// writers both take them from here, so the two can never disagree.
#include <cstdint>

namespace format {

// Every string field of the binary log is XORed with this byte.
constexpr std::uint8_t kLogStringXor = 0x5A;

// Compiled scenarios (.cd3): label name lengths are XORed with the 32-bit
// value, label name bytes and string-blob bytes with the byte. They must
// match the script compiler that writes the files.
constexpr std::uint32_t kCd3NameLengthXor = 0x3C5A96E1;
constexpr std::uint8_t kCd3ByteXor = 0xA7;

// Every byte of the saved parameter stacks (save chunk "SnrO").
constexpr std::uint8_t kParamStackXor = 0x6D;

}  // namespace format
