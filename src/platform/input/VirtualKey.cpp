#include "platform/input/VirtualKey.h"

#include <array>

namespace talvenia::vk {

std::uint8_t MessageKey(std::uint8_t code) {
    switch (code) {
        case kLShift:
        case kRShift:
            return kShift;
        case kLControl:
        case kRControl:
            return kControl;
        case kLMenu:
        case kRMenu:
            return kMenu;
        default:
            return code;
    }
}

}  // namespace talvenia::vk

namespace talvenia::input {
namespace {

struct UsageKey {
    std::uint16_t usage;
    std::uint8_t key;
};

// Keyboard usage numbers (the window backend's scancodes) to virtual keys.
// Letters, digits and F1-F24 are ranges and filled below.
constexpr UsageKey kTable[] = {
    {40, vk::kReturn},       // Return
    {41, vk::kEscape},       // Escape
    {42, vk::kBack},         // Backspace
    {43, vk::kTab},          // Tab
    {44, vk::kSpace},        // Space
    {45, 0xBD},              // - _
    {46, 0xBB},              // = +
    {47, 0xDB},              // [ {
    {48, 0xDD},              // ] }
    {49, 0xDC},              // backslash |
    {50, 0xDC},              // non-US # ~ (the same key position)
    {51, 0xBA},              // ; :
    {52, 0xDE},              // ' "
    {53, 0xC0},              // ` ~ (also the half/full-width key)
    {54, 0xBC},              // ,
    {55, 0xBE},              // .
    {56, 0xBF},              // /
    {57, vk::kCapital},      // Caps Lock
    {70, vk::kSnapshot},     // Print Screen
    {71, vk::kScroll},       // Scroll Lock
    {72, vk::kPause},        // Pause
    {73, vk::kInsert},       // Insert
    {74, vk::kHome},         // Home
    {75, vk::kPrior},        // Page Up
    {76, vk::kDelete},       // Delete
    {77, vk::kEnd},          // End
    {78, vk::kNext},         // Page Down
    {79, vk::kRight},        // Right
    {80, vk::kLeft},         // Left
    {81, vk::kDown},         // Down
    {82, vk::kUp},           // Up
    {83, vk::kNumLock},      // Num Lock
    {84, 0x6F},              // keypad /
    {85, 0x6A},              // keypad *
    {86, 0x6D},              // keypad -
    {87, 0x6B},              // keypad +
    {88, vk::kReturn},       // keypad Enter
    {99, 0x6E},              // keypad .
    {100, 0xE2},             // non-US backslash
    {101, 0x5D},             // Application (menu key)
    {103, 0x92},             // keypad =
    {116, 0x2B},             // Execute
    {117, 0x2F},             // Help
    {118, 0x5D},             // Menu
    {119, 0x29},             // Select
    {120, 0xA9},             // Stop
    {127, 0xAD},             // Mute
    {128, 0xAF},             // Volume Up
    {129, 0xAE},             // Volume Down
    {133, 0x6C},             // keypad , (separator)
    {135, 0xE2},             // International 1: ro (backslash _)
    {136, vk::kKana},        // International 2: katakana/hiragana
    {137, 0xDC},             // International 3: yen
    {138, vk::kConvert},     // International 4: henkan
    {139, vk::kNonConvert},  // International 5: muhenkan
    {144, vk::kKana},        // Lang 1: kana / hangul
    {145, 0x19},             // Lang 2: kanji / hanja
    {148, 0xF4},             // Lang 5: zenkaku/hankaku
    {154, vk::kSnapshot},    // SysReq
    {155, vk::kCancel},      // Cancel
    {156, vk::kClear},       // Clear
    {157, vk::kPrior},       // Prior
    {158, vk::kReturn},      // Return 2
    {159, 0x6C},             // Separator
    {163, 0xF7},             // CrSel
    {164, 0xF8},             // ExSel
    {216, vk::kClear},       // keypad Clear
    {224, vk::kLControl},    // left Ctrl
    {225, vk::kLShift},      // left Shift
    {226, vk::kLMenu},       // left Alt
    {227, 0x5B},             // left GUI (Windows key)
    {228, vk::kRControl},    // right Ctrl
    {229, vk::kRShift},      // right Shift
    {230, vk::kRMenu},       // right Alt
    {231, 0x5C},             // right GUI
    {258, 0xB0},             // next track
    {259, 0xB1},             // previous track
    {260, 0xB2},             // stop media
    {261, 0xB3},             // play/pause
    {262, 0xAD},             // mute
    {263, 0xB5},             // media select
    {265, 0xB4},             // mail
    {266, 0xB7},             // calculator (application 2)
    {267, 0xB6},             // computer (application 1)
    {268, 0xAA},             // browser search
    {269, 0xAC},             // browser home
    {270, 0xA6},             // browser back
    {271, 0xA7},             // browser forward
    {272, 0xA9},             // browser stop
    {273, 0xA8},             // browser refresh
    {274, 0xAB},             // browser favourites
    {282, 0x5F},             // sleep
    {283, 0xB6},             // application 1
    {284, 0xB7},             // application 2
};

constexpr std::size_t kUsageCount = 300;

constexpr std::array<std::uint8_t, kUsageCount> BuildTable() {
    std::array<std::uint8_t, kUsageCount> t{};
    for (std::uint32_t i = 0; i < 26; ++i)
        t[4 + i] = static_cast<std::uint8_t>('A' + i);  // usages 4-29: A-Z
    for (std::uint32_t i = 0; i < 9; ++i)
        t[30 + i] = static_cast<std::uint8_t>('1' + i);  // 30-38: 1-9
    t[39] = '0';
    for (std::uint32_t i = 0; i < 12; ++i)
        t[58 + i] = static_cast<std::uint8_t>(vk::kF1 + i);  // 58-69: F1-F12
    for (std::uint32_t i = 0; i < 12; ++i)
        t[104 + i] = static_cast<std::uint8_t>(vk::kF1 + 12 + i);  // 104-115: F13-F24
    for (std::uint32_t i = 0; i < 9; ++i)
        t[89 + i] = static_cast<std::uint8_t>(vk::kNumpad0 + 1 + i);  // 89-97: keypad 1-9
    t[98] = vk::kNumpad0;
    for (const UsageKey& e : kTable)
        t[e.usage] = e.key;
    return t;
}

constexpr std::array<std::uint8_t, kUsageCount> kUsageToKey = BuildTable();

}  // namespace

std::uint8_t VirtualKeyFromUsage(std::uint32_t usage) {
    return usage < kUsageCount ? kUsageToKey[usage] : 0;
}

}  // namespace talvenia::input
