#pragma once
// What the two debug dialogs draw their owner-drawn lines with: the system
// colours by the line's state, and a text-out that refuses what its buffer
// would not hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/report/Report.h"
#include "platform/dialog/DialogTypes.h"

namespace talvenia::game::battle {

inline constexpr std::size_t kDrawTextLimit = 2048;

struct LineColours {
    std::uint32_t back;  // 0xRRGGBB
    std::uint32_t text;
};

// Not selected: window and window text; selected with the focus: highlight
// and highlight text; selected without it: button face and window text.
inline LineColours ColoursOf(const dialog::DrawItemRecord& r) {
    constexpr std::uint32_t kWindow = 0xFFFFFF, kWindowText = 0x000000;
    constexpr std::uint32_t kHighlight = 0x0078D7, kHighlightText = 0xFFFFFF;
    constexpr std::uint32_t kButtonFace = 0xF0F0F0;
    if (!r.selected)
        return {kWindow, kWindowText};
    return r.focused ? LineColours{kHighlight, kHighlightText}
                     : LineColours{kButtonFace, kWindowText};
}

// The text (CP932) at (x, y) within the line; one longer than the limit is
// reported and not drawn.
inline void DebugTextOut(dialog::Painter& painter, int x, int y, const dialog::Rect& line,
                         std::string_view text, std::uint32_t colour) {
    if (text.size() > kDrawTextLimit) {
        lib::Report(SRCLOC, ReportLevel::Error, "DrawText: Overflow.");
        return;
    }
    painter.Text({x, y, line.right, line.bottom}, std::string(text), colour);
}

}  // namespace talvenia::game::battle
