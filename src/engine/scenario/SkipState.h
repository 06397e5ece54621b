#pragma once
// The player's hurry of the story: a click (or a key bound to a similar
// command, or the wheel) finishes the current page or wait, fast-forward
// hurries while held, skip mode and auto mode run the story by themselves.
// Nearly every command handler polls this first (UpdateSkipState); wait
// handlers ask whether they may end early.
//
// The input object, the settings and the story-flow flags belong to the
// application; it installs an ISkipStateHost that reaches them. Without one
// there is no input and the flags are kept here.
#include <cstdint>

namespace talvenia::engine {

// Input command bits of the input object.
namespace input_cmd {
constexpr std::uint32_t kLeftClick = 0x1;
constexpr std::uint32_t kRightClick = 0x2;
constexpr std::uint32_t kSelectUp = 0x8;
constexpr std::uint32_t kSelectDown = 0x10;
constexpr std::uint32_t kSelectLeft = 0x20;
constexpr std::uint32_t kSelectRight = 0x40;
constexpr std::uint32_t kDecide = 0x80;
constexpr std::uint32_t kCancel = 0x100;
constexpr std::uint32_t kMenu = 0x200;
constexpr std::uint32_t kFastForward = 0x1000;
constexpr std::uint32_t kSkipToggle = 0x2000;
constexpr std::uint32_t kAutoToggle = 0x4000;
constexpr std::uint32_t kHistory = 0x8000;
constexpr std::uint32_t kWindowToggle = 0x10000;
constexpr std::uint32_t kSettings = 0x80000;

// Pressed commands that count as an advance input.
constexpr std::uint32_t kAdvanceMask = 0x1E383;
// Pressed commands that end a page.
constexpr std::uint32_t kProceedMask = 0x81;
// Pressed commands that interrupt the adventure part.
constexpr std::uint32_t kInterruptMask = 0x103FB;
}  // namespace input_cmd

class ISkipStateHost {
public:
    virtual ~ISkipStateHost() = default;
    // Held: the current key state; pressed: newly pressed this frame.
    virtual bool IsHeld(std::uint32_t mask) const = 0;
    virtual bool IsPressed(std::uint32_t mask) const = 0;
    // Notches of this frame: positive away from the player.
    virtual std::int32_t GetWheelNotches() const = 0;
    virtual bool GetWheelAdvancesText() const = 0;
    virtual bool GetClickCancelsSkip() const = 0;
    virtual bool GetClickCancelsAuto() const = 0;
    virtual bool GetSkipFlag() const = 0;
    virtual void SetSkipFlag(bool on) = 0;
    virtual bool GetSkipMode() const = 0;
    virtual void SetSkipMode(bool on) = 0;
    virtual bool GetAutoMode() const = 0;
    virtual void SetAutoMode(bool on) = 0;
};

// Null restores the default host (no input, flags kept here).
void SetSkipStateHost(ISkipStateHost* host);
ISkipStateHost& SkipStateHost();

bool GetSkipFlag();
void SetSkipFlag(bool on);
// Both modes off.
void ClearSkipFlags();

bool IsAdvanceInput();
bool IsProceedRequested();
bool IsAnyInterruptInput();
bool IsSkipping();
bool CancelModesByClick();
bool PollModeCancel();
bool PollSkipFlag();
void UpdateSkipState();

// Does nothing; other parts mark points of the story flow with it.
void TracePoint(const char* name, std::int32_t value);

}  // namespace talvenia::engine
