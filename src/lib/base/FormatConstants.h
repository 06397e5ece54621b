#pragma once
// Constants that the program's file formats leave to the implementation
// (scramble bytes, keys, accepted identifiers). Readers and the test-side
// writers both take them from here, so the two can never disagree.
#include <cstdint>

namespace format {

// Every string field of the binary log is XORed with this byte.
constexpr std::uint8_t kLogStringXor = 0x5A;

// The scenario variable table: every stored byte of its records is
// unscrambled by rotating it left by kVariableTableRotation bits and then
// XORing kVariableTableXor (the table's writer does the reverse).
constexpr unsigned kVariableTableRotation = 3;
constexpr std::uint8_t kVariableTableXor = 0xA7;

// Every name byte of a scenario variable chunk of the save files is XORed
// with this byte.
constexpr std::uint8_t kVariableNameXor = 0x3C;

}  // namespace format
