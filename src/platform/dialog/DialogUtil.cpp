#include "platform/dialog/DialogUtil.h"

#include <algorithm>

#include "platform/window/Window.h"

namespace talvenia::dialog {

TooltipPtr CreateTooltip(CDialog* parent) {
    if (parent == nullptr)
        return nullptr;
    auto tip = std::make_shared<Tooltip>();
    tip->parent = parent;
    return tip;
}

bool AddTooltipTool(Tooltip* tooltip, Control* tool, const char* text) {
    if (tooltip == nullptr || tool == nullptr || text == nullptr)
        return false;
    tool->tooltip = text;
    tooltip->tools.push_back(tool);
    return true;
}

bool AddTooltipArea(Tooltip* tooltip, Control* tool, const Rect& area, const char* text) {
    if (tooltip == nullptr || tool == nullptr || text == nullptr)
        return false;
    tool->tipAreas.push_back({area, text});
    if (std::find(tooltip->tools.begin(), tooltip->tools.end(), tool) == tooltip->tools.end())
        tooltip->tools.push_back(tool);
    return true;
}

void SetDlgCheck(CDialog& dialog, int item, int flag) {
    dialog.SendItem(item, BM_SETCHECK, flag != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool GetDlgCheck(CDialog& dialog, int item) {
    return dialog.SendItem(item, BM_GETCHECK) == BST_CHECKED;
}

Rect CenterRectOnParent(const Rect& window, const Rect& parent, const Rect& work) {
    const int w = window.Width(), h = window.Height();
    int x = parent.left + (parent.Width() - w) / 2;
    int y = parent.top + (parent.Height() - h) / 2;
    if (x < work.left)
        x += work.left - x;
    else if (x + w > work.right)
        x -= x + w - work.right;
    if (y < work.top)
        y += work.top - y;
    else if (y + h > work.bottom)
        y -= y + h - work.bottom;
    return {x, y, x + w, y + h};
}

namespace {

bool OwnerRect(const CDialog& dialog, Rect* out) {
    if (dialog.Parent() != nullptr) {
        *out = dialog.Parent()->WindowRect();
        return true;
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!window::GetWindowPosition(dialog.Owner(), &x, &y) ||
        !window::GetWindowSize(dialog.Owner(), &w, &h))
        return false;
    *out = {x, y, x + w, y + h};
    return true;
}

}  // namespace

void CenterWindowOnParent(CDialog& dialog) {
    Rect parent;
    if (!OwnerRect(dialog, &parent))
        return;
    window::Rect area;
    Rect work = parent;
    if (window::GetWorkArea(&area))
        work = {area.left, area.top, area.right, area.bottom};
    const Rect r = CenterRectOnParent(dialog.WindowRect(), parent, work);
    dialog.MoveTo(r.left, r.top);
}

void CenterWindowOver(const Rect& reference, CDialog& dialog) {
    const Rect w = dialog.WindowRect();
    dialog.MoveTo(reference.left + (reference.Width() - w.Width()) / 2,
                  reference.top + (reference.Height() - w.Height()) / 2);
}

void CenterWindowOnScreen(CDialog& dialog, bool) {
    window::DisplayMode mode;
    if (!window::GetDesktopMode(&mode))
        return;
    const Rect w = dialog.WindowRect();
    dialog.MoveTo((mode.width - w.Width()) / 2, (mode.height - w.Height()) / 2);
}

void GetClientRectOnScreen(const CDialog& dialog, Rect* out) {
    *out = dialog.WindowRect();
}

void DrawRectOutline(const Rect& r, Painter& painter, std::uint32_t pen) {
    const int right = r.right - 1, bottom = r.bottom - 1;
    for (int x = r.left; x <= right; ++x) {
        painter.Pixel(x, r.top, pen);
        if (bottom != r.top)
            painter.Pixel(x, bottom, pen);
    }
    for (int y = r.top + 1; y < bottom; ++y) {
        painter.Pixel(r.left, y, pen);
        if (right != r.left)
            painter.Pixel(right, y, pen);
    }
}

}  // namespace talvenia::dialog
