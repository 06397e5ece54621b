#pragma once
// Windows virtual-key numbers as the engine and the stored key assignment use
// them, and the table from the keyboard's physical keys to them.
#include <cstdint>

namespace talvenia::vk {

constexpr std::uint8_t kLButton = 0x01;
constexpr std::uint8_t kRButton = 0x02;
constexpr std::uint8_t kCancel = 0x03;
constexpr std::uint8_t kMButton = 0x04;
constexpr std::uint8_t kXButton1 = 0x05;
constexpr std::uint8_t kXButton2 = 0x06;
constexpr std::uint8_t kBack = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kClear = 0x0C;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kShift = 0x10;
constexpr std::uint8_t kControl = 0x11;
constexpr std::uint8_t kMenu = 0x12;
constexpr std::uint8_t kPause = 0x13;
constexpr std::uint8_t kCapital = 0x14;
constexpr std::uint8_t kKana = 0x15;
constexpr std::uint8_t kConvert = 0x1C;
constexpr std::uint8_t kNonConvert = 0x1D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kPrior = 0x21;
constexpr std::uint8_t kNext = 0x22;
constexpr std::uint8_t kEnd = 0x23;
constexpr std::uint8_t kHome = 0x24;
constexpr std::uint8_t kLeft = 0x25;
constexpr std::uint8_t kUp = 0x26;
constexpr std::uint8_t kRight = 0x27;
constexpr std::uint8_t kDown = 0x28;
constexpr std::uint8_t kSnapshot = 0x2C;
constexpr std::uint8_t kInsert = 0x2D;
constexpr std::uint8_t kDelete = 0x2E;
constexpr std::uint8_t kNumpad0 = 0x60;
constexpr std::uint8_t kF1 = 0x70;
constexpr std::uint8_t kF4 = 0x73;
constexpr std::uint8_t kNumLock = 0x90;
constexpr std::uint8_t kScroll = 0x91;
constexpr std::uint8_t kLShift = 0xA0;
constexpr std::uint8_t kRShift = 0xA1;
constexpr std::uint8_t kLControl = 0xA2;
constexpr std::uint8_t kRControl = 0xA3;
constexpr std::uint8_t kLMenu = 0xA4;
constexpr std::uint8_t kRMenu = 0xA5;

// True for the five mouse-button codes.
constexpr bool IsMouseButton(std::uint32_t code) {
    return code == kLButton || code == kRButton || (code >= kMButton && code <= kXButton2);
}

// The form a key-down message carries: Shift, Ctrl and Alt without their
// side; every other code unchanged.
std::uint8_t MessageKey(std::uint8_t code);

}  // namespace talvenia::vk

namespace talvenia::input {

// The virtual key of a physical key, by its USB usage number (the keyboard's
// scancode, as the window backend reports it) on a US-style layout; 0 for a
// key that has none.
std::uint8_t VirtualKeyFromUsage(std::uint32_t usage);

}  // namespace talvenia::input
