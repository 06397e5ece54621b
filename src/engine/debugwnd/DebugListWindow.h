#pragma once
// The developers' list windows: a tool window beside the game filled by a
// report list (one row per entry, always one empty row after the data),
// header tooltips, a refresh request to its owner, and a saved layout
// (position, size, column widths and order) in "<save folder>dbw-<class>.ini".
//
// Layout file, little-endian: "DBLW", left, top, width, height, column
// count n (4 bytes each), n widths, n order entries (4 bytes each), then the
// CRC-16 of the first 24 bytes, high byte first. The widths and the order
// are outside the CRC, so the reader checks them itself: an order that is
// no arrangement of the columns is refused and the window's order kept.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogUtil.h"
#include "platform/dialog/GdiFont.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::lib {
class IRFile;
}  // namespace talvenia::lib

namespace talvenia::engine {

// The system metrics the width of a window opened with width -1 adds.
constexpr int kMetricHScroll = 17;  // SM_CXHSCROLL
constexpr int kMetricFrame = 4;     // SM_CXFRAME
constexpr int kMetricEdge = 2;      // SM_CXEDGE
constexpr int kDebugListId = 100;
constexpr std::uint32_t kMsgUpdateHeaderTips = 0x8000;
constexpr std::uint32_t kMsgSaveLayout = 0x8001;
constexpr std::uint32_t kNoOwnerMessage = 0xFFFFFFFF;
constexpr std::uint32_t kDebugTimerId = 1;
constexpr std::size_t kLayoutHeaderSize = 24;

// How the window reaches its owner (the game window); tests replace it.
struct DebugOwnerChannel {
    std::function<bool(platform::WindowHandle)> hasFocus;
    std::function<void(platform::WindowHandle, std::uint32_t)> post;
    std::function<void(platform::WindowHandle, std::uint32_t)> send;
    std::function<void(platform::WindowHandle)> focus;
};
// Null members fall back to the window layer. Returns the previous channel.
DebugOwnerChannel SetDebugOwnerChannel(DebugOwnerChannel channel);

struct DebugColumn {
    std::string text;  // CP932
    int width = 0;
    int format = 0;  // 0 left, 1 right, 2 centre
};

class CDebugListWindow {
public:
    CDebugListWindow();

    // Slots 0..9.
    virtual std::intptr_t WindowProc(std::uint32_t message, std::uint64_t wparam,
                                     std::intptr_t lparam);
    virtual bool Create(dialog::CDialog& window);
    virtual void Destroy();
    // The header is the notice's whole record: a list's custom-draw handler
    // writes its colours into it (NM_CUSTOMDRAW, dialog::CustomDrawNotify).
    virtual bool OnNotify(dialog::NotifyHeader* header, std::intptr_t* result);
    virtual bool OnCommand(dialog::Control* control, int id, int code, std::intptr_t* result);
    virtual bool IsValidRow(int row, int allowNegative);
    virtual bool UserCheck1(std::intptr_t a, std::intptr_t b, std::intptr_t c);
    virtual bool UserCheck2(std::intptr_t a, std::intptr_t b, std::intptr_t c);
    virtual void OnDeleteItem(std::intptr_t itemData);
    virtual ~CDebugListWindow();

    // tips may be empty or hold one text (empty: the column text) per column.
    bool OpenWindow(platform::WindowHandle owner, int width, int height, const char* className,
                    const std::vector<DebugColumn>& columns, const std::vector<std::string>& tips,
                    std::uint32_t ownerMessage, std::uint32_t timerMs);
    void CloseWindow();
    void ResetRows();
    int GetRowCount() const;
    std::intptr_t GetItemData(int row) const;
    bool SetItemData(int row, std::intptr_t value);
    void UpdateHeaderTips();
    bool LoadLayout();
    bool SaveLayout();
    // The reading half of LoadLayout, from an open file (the path is for the reports).
    bool LoadLayoutFrom(lib::IRFile* file, const std::string& path);
    void PostOwnerMessage();

    dialog::CDialog* Window() const { return window_.get(); }
    dialog::Control* List() const { return list_; }
    const std::string& LayoutPath() const { return layoutPath_; }
    // The header tooltip's areas (client pixels), one per column.
    const std::vector<dialog::Rect>& HeaderTipAreas() const { return tipAreas_; }
    const dialog::Tooltip* HeaderTooltip() const { return tooltip_.get(); }

private:
    // Destroy() through the table, or this class's own when destruction has begun.
    void CloseWindowAs(bool dispatch);
    std::intptr_t ListProc(dialog::Control& c, std::uint32_t message, std::uint64_t wparam,
                           std::intptr_t lparam);
    void ReleaseRowData(int row);

    std::unique_ptr<dialog::CDialog> window_;
    dialog::Control* list_ = nullptr;
    platform::WindowHandle owner_ = nullptr;
    dialog::ControlProc listPrevious_;
    std::uint32_t ownerMessage_ = kNoOwnerMessage;
    dialog::CGdiFont font_;
    std::string className_;
    std::string layoutPath_;
    dialog::TooltipPtr tooltip_;
    std::vector<DebugColumn> pendingColumns_;
    std::vector<std::string> pendingTips_;
    std::vector<dialog::Rect> tipAreas_;
};

class CDbgWndBase : public CDebugListWindow {
public:
    // Slot 10: a derived window opens itself (typically OpenWindow, then LoadLayout).
    virtual bool Open(platform::WindowHandle owner) = 0;
};

// Calls a kept previous procedure; without one reports "error" and answers 0.
std::intptr_t CallPrevWindowProc(const dialog::ControlProc* previous, dialog::Control& control,
                                 std::uint32_t message, std::uint64_t wparam, std::intptr_t lparam);
// The last occurrence of a character in a CP932 text (never a trail byte),
// or null.
const char* FindLastChar(const char* text, char character);
const char* FindLastCharAlias(const char* text, char character);
// The frame step's debug text line: never set, so nothing is drawn.
void DrawDebugTextLine();

}  // namespace talvenia::engine
