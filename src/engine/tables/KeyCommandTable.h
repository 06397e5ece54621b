#pragma once
// The input commands with the label and help text the Keys page shows: one
// entry per command bit of the input object, and 0xFFFFFFFF for "none".
#include <cstdint>

namespace talvenia::engine {

constexpr std::uint32_t kKeyCommandCount = 30;
constexpr std::uint32_t kNoCommand = 0xFFFFFFFF;

// Label and help of the first entry with that bit; "unknown" for none.
// Entries without a help text give "".
const char* GetKeyLabel(std::uint32_t command);
const char* GetKeyHelp(std::uint32_t command);

}  // namespace talvenia::engine
