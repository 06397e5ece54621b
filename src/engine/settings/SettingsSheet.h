#pragma once
// The settings property sheet "環境設定": a tree of ten pages over a working
// copy of the settings record and the key assignment. OK writes the copy
// back and makes it take effect; Cancel puts back what the Sound page
// changed live.
#include <cstdint>
#include <functional>

#include "engine/save/KeyAssign.h"
#include "engine/save/SystemInf.h"
#include "lib/input/InputBinder.h"
#include "platform/input/Cursor.h"
#include "platform/input/GamePad.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::engine {

// What applying settings reaches above the engine, installed by the
// application (each may be empty).
struct SSettingsSheetHooks {
    // The input object the key assignment is bound to (null: none yet).
    std::function<lib::IInputBinder*()> input;
    // The input object's wheel takes the new step.
    std::function<void(std::uint8_t sensitivity)> setWheelStep;
    // The main window's class cursor becomes one of the five shapes.
    std::function<void(std::uint32_t shape)> setClassCursor;
    // The input object's game pads are released while the sheet runs and
    // acquired again afterwards, so that the Keys page can open them.
    std::function<void(bool acquire)> acquirePads;
    // The picture of one of the five cursor shapes, for the Mouse page.
    std::function<const input::CursorImage*(std::uint32_t shape)> cursorPicture;
    // Whether game pads were on when the program started: the setting takes
    // effect at the next start, so the Keys page follows this value.
    std::function<bool()> padsAtStart;
    // The input object's pad system, which the Keys page opens its pads
    // from (null: the page enumerates pads of its own).
    std::function<input::IGamePadSystem*()> padSystem;
};
void SetSettingsSheetHooks(SSettingsSheetHooks hooks);
// The installed cursor picture of a shape; null without one.
const input::CursorImage* SettingsCursorPicture(std::uint32_t shape);
// Game pads as the program started; without the hook, the record's setting
// (false without a record).
bool SettingsPadsAtStart(const CSystemInf* record);
// The input object's pad system; null without one.
input::IGamePadSystem* SettingsPadSystem();

// Shows the sheet modally over owner. Record and keys are both given or
// both null (the globals are edited); one without the other is reported
// ("error") and false, nothing shown. Standalone: no game sound exists
// (the settings-only run, the start-up dialog). True when closed with OK.
bool ShowSettingsSheet(platform::WindowHandle owner, CSystemInf* record, CKeyAssignInfo* keys,
                       bool standalone);

// Makes the settings take effect: the record (when given) becomes the
// global one, the key table (when given) the global key assignment, which
// is bound to the input; cursor, display wake, task message 7, the BGM fade
// time, and the settings file saved (its result ignored). False on a
// failing step, reported.
bool ApplySystemInf(const CSystemInf* record, const CKeyAssignInfo* keys);
// Copies the record into the global one and re-applies every sound
// object's volume; null is reported, false.
bool RestoreSystemInf(const CSystemInf* record);

// The task message every task receives when settings were applied.
constexpr std::uint32_t kTaskMessageSettingsApplied = 7;

}  // namespace talvenia::engine
