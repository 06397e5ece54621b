#pragma once
// The message window commands (61 to 78, 83, 84): open, close and clear the
// window, wait for its motion, allow the tray, and prepare the next
// message's ruby, fonts, speaker, skin and window position.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

constexpr std::int32_t kMaxTextPosition = 30000;

// Face 0 is the window font's plain face, 1 its second face.
constexpr std::int32_t MapFontFace(std::uint32_t face) {
    return face == 0 ? 2 : 0x2000000;
}

// A 1-based (line, column) of the next message, 0-based relative to the
// pack's text: the pack's column offset counts on the first line only.
struct STextPosition {
    std::uint16_t line = 0, column = 0;
};
STextPosition ToPackPosition(std::int32_t line, std::int32_t column, std::uint16_t lineOffset,
                             std::uint16_t columnOffset);

HRESULT RegisterWindowCommands();

HRESULT WindowOpenCloseWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);
HRESULT WindowMotionWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                         std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
