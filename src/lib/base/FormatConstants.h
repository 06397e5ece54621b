#pragma once
// Constants that the program's file formats leave to the implementation
// (scramble bytes, keys, accepted identifiers). Readers and the test-side
// writers both take them from here, so the two can never disagree.
#include <cstdint>

namespace format {

// Every string field of the binary log is XORed with this byte.
constexpr std::uint8_t kLogStringXor = 0x5A;

}  // namespace format
