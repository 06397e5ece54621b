#pragma once
// Constants that the program's file formats leave to the implementation
// (scramble bytes, keys, accepted identifiers). Readers and the test-side
// writers both take them from here, so the two can never disagree.
#include <cstdint>

#include "lib/base/Namespaces.h"

namespace talvenia {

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

// GAF4 picture containers (.4ag). Key building: a running value over the
// text starts from the seed; the key is the minimum length plus the value's
// low byte long; its first bytes mix in the two fixed bytes.
constexpr std::uint32_t kGaf4KeySeed = 0x6A3C51E7;
constexpr std::uint32_t kGaf4KeyMultiplier = 0x01000193;
constexpr std::uint8_t kGaf4KeyFixed[2] = {0xC5, 0x3A};
constexpr std::uint32_t kGaf4KeyMinLength = 24;
constexpr std::uint8_t kGaf4KeyStep = 0x4D;
// The offset-table stream mixes each index with this odd multiplier.
constexpr std::uint32_t kGaf4TableMix = 0x9E3779B1;
// Filler lengths: two running values from these seeds, each reduced below
// the bound.
constexpr std::uint32_t kGaf4FillerSeedP = 0x2F6B91D3;
constexpr std::uint32_t kGaf4FillerSeedQ = 0xB85E0A47;
constexpr std::uint32_t kGaf4FillerMix = 0x27D4EB2F;
constexpr std::uint32_t kGaf4FillerBound = 61;
// The three container identifiers the program accepts: a GUID string, the
// title word and a general-purpose word.
constexpr const char kGaf4IdentifierGuid[] = "{6F2A9C41-3B7E-4D18-A5C2-91E0D7B43F6A}";
constexpr const char kGaf4IdentifierTitle[] = "Talvenia";
constexpr const char kGaf4IdentifierGeneral[] = "Picture";

// Compiled scenarios (.cd3): label name lengths are XORed with the 32-bit
// value, label name bytes and string-blob bytes with the byte. They must
// match the script compiler that writes the files.
constexpr std::uint32_t kCd3NameLengthXor = 0x3C5A96E1;
constexpr std::uint8_t kCd3ByteXor = 0xA7;
// Battle words ("bw.bin" members): each line's 32-bit length is XORed with
// this value, its bytes with kCd3ByteXor.
constexpr std::uint32_t kBattleWordLengthXor = 0x5A3C9E17;

// Every byte of the saved parameter stacks (save chunk "SnrO").
constexpr std::uint8_t kParamStackXor = 0x6D;

}  // namespace format

namespace format {

// Archive member names and the split index's volume names are XORed with this byte.
constexpr std::uint8_t kVoskNameXor = 0xA7;

// String fields of data tables are rotated left by this many bits when
// written and right when read.
constexpr unsigned kTableStringRotation = 3;

// Token texts of binary definition files are XORed with this byte.
constexpr std::uint8_t kDefTokenXor = 0x6C;

// The town place of the story's map on which a story's new allied unit
// ("NPC") is put; the story data names it, not the command.
constexpr const char kNewUnitTownPlace[] = "north";

}  // namespace format

}  // namespace talvenia
