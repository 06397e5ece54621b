#pragma once
// Small helpers of the program's dialogs: tooltips, check boxes, centring
// and outlines, on the dialog layer.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialog/Dialog.h"

namespace talvenia::dialog {

// A tooltip of a dialog: always shown (also while the dialog is inactive),
// after the initial delay, for the auto-pop time, wrapped at the maximum
// width; the texts may have several lines.
struct Tooltip {
    CDialog* parent = nullptr;
    bool alwaysTip = true;
    std::uint32_t autoPopMs = kTooltipAutoPopMs;
    std::uint32_t initialMs = kTooltipInitialMs;
    int maxWidth = kTooltipMaxWidth;
    std::vector<Control*> tools;
};
using TooltipPtr = std::shared_ptr<Tooltip>;

// Null without a parent.
TooltipPtr CreateTooltip(CDialog* parent);
// A tool over the control's client rectangle; false on a null argument.
bool AddTooltipTool(Tooltip* tooltip, Control* tool, const char* text);
// A tool over a part of the control (client pixels); false on a null argument.
bool AddTooltipArea(Tooltip* tooltip, Control* tool, const Rect& area, const char* text);

void SetDlgCheck(CDialog& dialog, int item, int flag);
bool GetDlgCheck(CDialog& dialog, int item);

// The window centred on the parent, then shifted into the work area: when
// its left edge is outside it moves right by the difference, otherwise when
// its right edge is outside it moves left; the same for top and bottom.
Rect CenterRectOnParent(const Rect& window, const Rect& parent, const Rect& workArea);
// Centres on the parent dialog, else the owner window, within the work area.
void CenterWindowOnParent(CDialog& dialog);
// Centres on a reference rectangle (screen coordinates), keeping the size.
void CenterWindowOver(const Rect& reference, CDialog& dialog);
// Centres within the largest size a window may be dragged to (the desktop).
void CenterWindowOnScreen(CDialog& dialog, bool repaint);
void GetClientRectOnScreen(const CDialog& dialog, Rect* out);

// The outline from (left, top) through (right-1, top), (right-1, bottom-1),
// (left, bottom-1) back, in the pen colour.
void DrawRectOutline(const Rect& r, Painter& painter, std::uint32_t penRgb);

}  // namespace talvenia::dialog
