#pragma once
// Display names of key and game-pad bindings, as the Keys page shows them.
// Each fills a buffer of size bytes (always terminated when size > 0) and
// answers false when a name was not found (the text is filled all the same)
// or the buffer or binding is missing.
#include <cstddef>
#include <cstdint>

namespace talvenia::engine {

struct SKeyBinding;

// "<未設定>" for no key; "GamePad %u - " and the pad input's name for a
// pad; "no device" beyond pad 32; else the modifiers ("Ctrl+", "Shift+",
// "Alt+", except on those keys themselves) and the key's name.
bool GetKeyName(char* buffer, std::size_t size, const SKeyBinding* binding);
// Digits and letters by themselves, then the name table, else "[@%02x]".
bool GetKeyCodeName(char* buffer, std::size_t size, std::uint32_t code);
// Codes 32..63: "Button %u" (1..32); others through GetPadCodeName.
bool GetPadInputName(char* buffer, std::size_t size, std::uint32_t code);
// Axes and hats (codes 0..31), else "[@%02x]".
bool GetPadCodeName(char* buffer, std::size_t size, std::uint32_t code);

}  // namespace talvenia::engine
