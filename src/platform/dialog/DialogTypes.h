#pragma once
// The dialog layer's vocabulary: templates, control kinds, the messages a
// dialog or control procedure receives and the records notifications
// carry. Message, notification and result numbers keep their Win32 values,
// since the dialogs of the engine are written against them. The results
// (IDOK, IDCANCEL) are the message boxes'.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/MessageBox.h"

namespace talvenia::dialog {

class CDialog;
struct Control;

// Messages.
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr std::uint32_t WM_DRAWITEM = 0x002B;
constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_INITDIALOG = 0x0110;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_HSCROLL = 0x0114;
constexpr std::uint32_t WM_VSCROLL = 0x0115;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_DROPFILES = 0x0233;
// The first private message.
constexpr std::uint32_t WM_APP = 0x8000;

// Button messages and states.
constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uint32_t BM_CLICK = 0x00F5;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr std::uint16_t BN_CLICKED = 0;
// Edit.
constexpr std::uint32_t EM_LIMITTEXT = 0x00C5;
constexpr std::uint16_t EN_CHANGE = 0x0300;
// Track bar.
constexpr std::uint32_t TBM_GETPOS = 0x0400;
constexpr std::uint32_t TBM_SETTICFREQ = 0x0414;
constexpr std::uint32_t TBM_SETPOS = 0x0405;
constexpr std::uint32_t TBM_SETRANGE = 0x0406;
constexpr std::uint32_t TBM_SETPAGESIZE = 0x0415;
constexpr std::uint32_t TBM_SETLINESIZE = 0x0417;
// Track-bar codes of WM_HSCROLL and WM_VSCROLL.
constexpr std::uint16_t TB_LINEUP = 0;
constexpr std::uint16_t TB_LINEDOWN = 1;
constexpr std::uint16_t TB_PAGEUP = 2;
constexpr std::uint16_t TB_PAGEDOWN = 3;
constexpr std::uint16_t TB_THUMBPOSITION = 4;
constexpr std::uint16_t TB_THUMBTRACK = 5;
constexpr std::uint16_t TB_TOP = 6;
constexpr std::uint16_t TB_BOTTOM = 7;
constexpr std::uint16_t TB_ENDTRACK = 8;
// List box.
constexpr std::uint32_t LB_ADDSTRING = 0x0180;
constexpr std::uint32_t LB_INSERTSTRING = 0x0181;
constexpr std::uint32_t LB_DELETESTRING = 0x0182;
constexpr std::uint32_t LB_RESETCONTENT = 0x0184;
constexpr std::uint32_t LB_SETCURSEL = 0x0186;
constexpr std::uint32_t LB_GETCURSEL = 0x0188;
constexpr std::uint32_t LB_GETCOUNT = 0x018B;
constexpr std::uint32_t LB_GETITEMDATA = 0x0199;
constexpr std::uint32_t LB_SETITEMDATA = 0x019A;
// List box notifications of WM_COMMAND: the user's selection change and
// double-click (the list's procedure receives WM_LBUTTONDBLCLK first).
constexpr std::uint16_t LBN_SELCHANGE = 1;
constexpr std::uint16_t LBN_DBLCLK = 2;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
// List view messages that subclassing may watch.
constexpr std::uint32_t LVM_DELETEITEM = 0x1008;
constexpr std::uint32_t LVM_DELETEALLITEMS = 0x1009;
// Key wants (WM_GETDLGCODE answers).
constexpr std::intptr_t DLGC_WANTARROWS = 0x0001;
constexpr std::intptr_t DLGC_WANTTAB = 0x0002;
constexpr std::intptr_t DLGC_WANTALLKEYS = 0x0004;
constexpr std::intptr_t DLGC_WANTCHARS = 0x0080;

// Notification codes of WM_NOTIFY.
constexpr int NM_CLICK = -2;
constexpr int NM_CUSTOMDRAW = -12;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_DELETEITEM = -103;
constexpr int HDN_ENDTRACKA = -306;
constexpr int HDN_ENDDRAG = -311;
constexpr int HDN_ENDTRACKW = -326;
constexpr int TVN_SELCHANGINGA = -401;
constexpr int TVN_SELCHANGEDA = -402;

enum class ControlKind {
    Static,
    Button,
    Check,
    Radio,
    GroupBox,
    Edit,
    TrackBar,
    ListView,
    TreeView,
    ListBox,       // owner-drawn: the dialog paints each item
    OwnerButton,   // owner-drawn button
    Picture,       // owner-drawn picture
    Placeholder,   // a frame another control or a child dialog replaces
    ColourPicker,  // hue bar and saturation-value square of a colour
};

// Style bits a control template may carry beyond its kind.
constexpr std::uint32_t kStyleVertical = 0x1;  // track bar: maximum on top
constexpr std::uint32_t kStyleTicks = 0x2;     // track bar: ticks drawn

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// What WM_DROPFILES points to (its wparam, for the message only): the
// dropped files' native paths and where the pointer was, in client pixels.
struct DropFiles {
    std::vector<std::string> files;
    int x = 0, y = 0;
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;  // CP932
    Rect rect;         // dialog units
    bool hidden = false;
    bool disabled = false;
    bool isDefault = false;  // the default push button
    bool tabStop = false;
    bool group = false;  // starts a group (radio groups, arrow moves)
    std::uint32_t style = 0;
};

// A control of a template, the usual fields given.
inline ControlTemplate MakeControl(int id, ControlKind kind, std::string text, Rect du,
                                   bool tabStop = true) {
    ControlTemplate t;
    t.id = id;
    t.kind = kind;
    t.text = std::move(text);
    t.rect = du;
    t.tabStop = tabStop;
    return t;
}

struct DialogTemplate {
    std::string caption;  // CP932
    std::string face;     // CP932; empty: "MS UI Gothic"
    int pointSize = 9;
    int width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
};

inline DialogTemplate MakeTemplate(std::string caption, int width, int height,
                                   std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.caption = std::move(caption);
    t.width = width;
    t.height = height;
    t.controls = std::move(controls);
    return t;
}

// The head of every WM_NOTIFY record.
struct NotifyHeader {
    Control* from = nullptr;
    int id = 0;
    int code = 0;
};

struct ListViewNotify {
    NotifyHeader hdr;
    int item = -1;
    int subItem = 0;
    std::uint32_t newState = 0;
    std::uint32_t oldState = 0;
    std::intptr_t param = 0;
};
constexpr std::uint32_t LVIS_SELECTED = 0x2;

struct HeaderNotify {
    NotifyHeader hdr;
    int item = 0;
    int width = 0;  // HDN_ENDTRACK: the new width
};

struct TreeNotify {
    NotifyHeader hdr;
    std::intptr_t oldItem = 0;  // item handles (0: none)
    std::intptr_t newItem = 0;
    std::intptr_t oldParam = 0;
    std::intptr_t newParam = 0;
};

// NM_CUSTOMDRAW: a report list view asks before it draws its rows (the
// prepaint stage), then, when the answer asks for them, before each row it
// shows and before each of that row's cells; a track bar asks at the
// prepaint stage only and draws as it would whatever the answer.
constexpr std::uint32_t CDDS_PREPAINT = 0x1;
constexpr std::uint32_t CDDS_ITEM = 0x10000;
constexpr std::uint32_t CDDS_SUBITEM = 0x20000;
constexpr std::uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
// Answers: the defaults; new colours were set (item and sub-item stages);
// item notices wanted (prepaint) or sub-item notices wanted (item stage).
constexpr std::intptr_t CDRF_DODEFAULT = 0x0;
constexpr std::intptr_t CDRF_NEWFONT = 0x2;
constexpr std::intptr_t CDRF_NOTIFYITEMDRAW = 0x20;
constexpr std::intptr_t CDRF_NOTIFYSUBITEMDRAW = 0x20;
// A colour of the record left as the control's own.
constexpr std::uint32_t CLR_DEFAULT = 0xFF000000u;

struct CustomDrawNotify {
    NotifyHeader hdr;
    std::uint32_t stage = CDDS_PREPAINT;
    Rect rect;        // client pixels: the control, the row or the cell
    int item = -1;    // the row (-1 at the prepaint stage)
    int subItem = 0;  // the column, at the sub-item stage
    std::intptr_t itemData = 0;
    bool selected = false;  // a selected row keeps the selection colours
    // 0x00BBGGRR, read back on a CDRF_NEWFONT answer.
    std::uint32_t textColour = 0x000000;
    std::uint32_t textBackground = CLR_DEFAULT;
};

// What a painter of an owner-drawn control or item may do.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void Fill(const Rect& r, std::uint32_t rgb) = 0;
    virtual void Edge(const Rect& r, bool raised) = 0;
    virtual void Frame(const Rect& r, std::uint32_t rgb) = 0;
    virtual void FocusRect(const Rect& r) = 0;
    virtual void Text(const Rect& r, const std::string& cp932, std::uint32_t rgb) = 0;
    // 0xAARRGGBB pixels, width x height, at x, y.
    virtual void Image(int x, int y, int width, int height, const std::uint32_t* pixels) = 0;
    // One pixel in the current pen colour (for outlines).
    virtual void Pixel(int x, int y, std::uint32_t rgb) = 0;
};

struct DrawItemRecord {
    int controlId = 0;
    int itemId = -1;
    bool selected = false;
    bool focused = false;
    Control* control = nullptr;
    Painter* painter = nullptr;
    Rect rect;
    std::intptr_t itemData = 0;
};

struct MeasureItemRecord {
    int controlId = 0;
    int itemId = 0;
    int itemWidth = 0;
    int itemHeight = 0;
    std::intptr_t itemData = 0;
};

constexpr std::uint32_t MakeWParam(std::uint32_t low, std::uint32_t high) {
    return (low & 0xFFFF) | (high << 16);
}
constexpr std::uint16_t LowWord(std::uint64_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t HighWord(std::uint64_t v) {
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}

}  // namespace talvenia::dialog
