#pragma once
// Constants that the program's file formats leave to the implementation
// (scramble bytes, keys, accepted identifiers). Readers and the test-side
// writers both take them from here, so the two can never disagree.
#include <cstdint>

namespace format {

// Every string field of the binary log is XORed with this byte.
constexpr std::uint8_t kLogStringXor = 0x5A;

}  // namespace format

namespace format {

// Archive member names and the split index's volume names are XORed with this byte.
constexpr std::uint8_t kVoskNameXor = 0xA7;

// String fields of data tables are rotated left by this many bits when
// written and right when read.
constexpr unsigned kTableStringRotation = 3;

// Token texts of binary definition files are XORed with this byte.
constexpr std::uint8_t kDefTokenXor = 0x6C;

}  // namespace format
