/*
 * Turns a stored binding, or a bare key or pad code, into text for display. The public functions
 * build the name in a std::string through the helpers here and copy it out with Fill. An unknown
 * code still produces text, for example "[@07]" for key code 0x07, while the result is false; a
 * false result therefore does not mean that the buffer was left untouched.
 */
#include "engine/save/KeyNames.h"

#include <cstdio>
#include <string>

#include "engine/save/KeyAssign.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint8_t kShift = 0x10;
constexpr std::uint8_t kCtrl = 0x11;
constexpr std::uint8_t kAlt = 0x12;

struct SCodeName {
    std::uint8_t code;
    const char* name;
};

// The punctuation follows the Japanese keyboard layout, where 0xBA is ":" and 0xC0 is "@"; a US
// layout has other characters on these codes.
constexpr SCodeName kKeyNames[] = {
    {0x08, "BackSpace"}, {0x09, "Tab"},      {0x0C, "Clear"},      {0x0D, "Enter"},
    {0x10, "Shift"},     {0x11, "Ctrl"},     {0x12, "Alt"},        {0x13, "Pause"},
    {0x1B, "Esc"},       {0x1C, "Convert"},  {0x1D, "NonConvert"}, {0x20, "Space"},
    {0x21, "PageUp"},    {0x22, "PageDown"}, {0x23, "End"},        {0x24, "Home"},
    {0x25, "Left"},      {0x26, "Up"},       {0x27, "Right"},      {0x28, "Down"},
    {0x2D, "Insert"},    {0x2E, "Delete"},   {0x2F, "Help"},       {0x5D, "Apps"},
    {0x6A, "NumPad *"},  {0x6B, "NumPad +"}, {0x6D, "NumPad -"},   {0x6E, "NumPad ."},
    {0x6F, "NumPad /"},  {0x90, "NumLock"},  {0x91, "ScrollLock"}, {0xBA, ":"},
    {0xBB, ";"},         {0xBC, ","},        {0xBD, "-"},          {0xBE, "."},
    {0xBF, "/"},         {0xC0, "@"},        {0xDB, "["},          {0xDC, "\\"},
    {0xDD, "]"},         {0xDE, "^"},        {0xE2, "BackSlash"},
};

// Indexed by pad code 0 to 15. The first twelve alternate plus and minus per axis, but the sliders
// list both plus directions before both minus ones, so the sign cannot be read from the lowest bit
// throughout.
constexpr const char* kAxisNames[16] = {
    "X(+)",  "X(-)",  "Y(+)",  "Y(-)",  "Z(+)",       "Z(-)",       "RX(+)",      "RX(-)",
    "RY(+)", "RY(-)", "RZ(+)", "RZ(-)", "Slider1(+)", "Slider2(+)", "Slider1(-)", "Slider2(-)",
};
constexpr const char* kHatDirections[4] = {"Up", "Right", "Down", "Left"};

// Text longer than size - 1 bytes is cut and terminated, and the result is still true.
bool Fill(char* buffer, std::size_t size, const std::string& text) {
    if (buffer == nullptr || size == 0)
        return false;
    std::snprintf(buffer, size, "%s", text.c_str());
    return true;
}

std::string Unknown(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "[@%02x]", code);
    return text;
}

bool KeyCodeName(std::uint32_t code, std::string* out) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        *out = std::string(1, static_cast<char>(code));
        return true;
    }
    if (code >= 0x60 && code <= 0x69) {
        *out = std::string("NumPad ") + std::to_string(code - 0x60);
        return true;
    }
    // Covers F1 to F24: 0x70 - 0x6F = 1 and 0x87 - 0x6F = 24.
    if (code >= 0x70 && code <= 0x87) {
        *out = std::string("F") + std::to_string(code - 0x6F);
        return true;
    }
    for (const SCodeName& n : kKeyNames) {
        if (n.code == code) {
            *out = n.name;
            return true;
        }
    }
    *out = Unknown(code);
    return false;
}

bool PadCodeName(std::uint32_t code, std::string* out) {
    if (code < 16) {
        *out = kAxisNames[code];
        return true;
    }
    // Codes run through the four hats first and then the directions: 24 gives 24 % 4 = 0 and (24 -
    // 16) / 4 = 2, "Pov1 Down"; 29 gives 1 and 3, "Pov2 Left".
    if (code < 32) {
        const std::uint32_t n = code % 4;
        *out = "Pov" + std::to_string(n + 1) + " " + kHatDirections[(code - 16) / 4];
        return true;
    }
    *out = Unknown(code);
    return false;
}

// Adds the buttons to what PadCodeName knows: 32 is "Button 1" and 63 is "Button 32".
bool PadInputName(std::uint32_t code, std::string* out) {
    if (code >= 32 && code <= 63) {
        *out = "Button " + std::to_string(code - 31);
        return true;
    }
    return PadCodeName(code, out);
}

}  // namespace

bool GetKeyName(char* buffer, std::size_t size, const SKeyBinding* binding) {
    if (buffer == nullptr || binding == nullptr)
        return false;
    std::string text;
    bool found = true;
    // Tested before the device, because a placeholder's device byte is 0xFF and would otherwise
    // end up as "no device".
    if (binding->KeyValue() == kNoKey) {
        text = text::Cp932("<未設定>");
    } else if (binding->device >= 1 && binding->device <= kMaxPadDevice) {
        std::string name;
        found = PadInputName(binding->code, &name);
        text = "GamePad " + std::to_string(binding->device) + " - " + name;
    } else if (binding->device > kMaxPadDevice) {
        text = "no device";
    } else {
        const std::uint8_t code = binding->code;
        // A modifier key bound by itself gets no prefix, so Shift with its own flag set reads
        // "Shift" and not "Shift+Shift".
        if (code != kShift && code != kCtrl && code != kAlt) {
            if (binding->ctrl)
                text += "Ctrl+";
            if (binding->shift)
                text += "Shift+";
            if (binding->alt)
                text += "Alt+";
        }
        std::string name;
        found = KeyCodeName(code, &name);
        text += name;
    }
    // Fill stands on the left so that the text is written even when the code is unknown.
    return Fill(buffer, size, text) && found;
}

bool GetKeyCodeName(char* buffer, std::size_t size, std::uint32_t code) {
    std::string name;
    const bool found = KeyCodeName(code, &name);
    return Fill(buffer, size, name) && found;
}

bool GetPadInputName(char* buffer, std::size_t size, std::uint32_t code) {
    std::string name;
    const bool found = PadInputName(code, &name);
    return Fill(buffer, size, name) && found;
}

// Knows axes and hats only: code 32 gives "[@20]" and false here, but "Button 1" and true from
// GetPadInputName.
bool GetPadCodeName(char* buffer, std::size_t size, std::uint32_t code) {
    std::string name;
    const bool found = PadCodeName(code, &name);
    return Fill(buffer, size, name) && found;
}

}  // namespace talvenia::engine
