#pragma once
// Our dialogs: a template made into controls, a procedure that receives
// what happens, and a layer that owns every control's state and focus.
// Each frame the layer draws each control with its ImGui widget through
// the software device and turns what the widget reports into the
// notifications a Win32 dialog procedure expects.
//
// Every control has a replaceable procedure (SetControlProc) that keeps
// the previous one: input reaches the widget only through it, so what a
// replacement swallows never changes the control.
//
// Headless first: with no display no window is made; dialogs lay out,
// draw and take scripted answers (DialogScript.h) all the same.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/DialogTypes.h"
#include "platform/gpu/Device.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::window {
struct Event;
}  // namespace talvenia::window
namespace talvenia::font {
class CFont;
}  // namespace talvenia::font

namespace talvenia::dialog {

class ImGuiCanvas;
struct ScriptStep;

using DialogProc =
    std::function<std::intptr_t(CDialog&, std::uint32_t, std::uint64_t, std::intptr_t)>;
using ControlProc =
    std::function<std::intptr_t(Control&, std::uint32_t, std::uint64_t, std::intptr_t)>;

struct ListColumn {
    std::string text;  // CP932
    int width = 0;
    int align = 0;  // 0 left, 1 right, 2 centre (the list-view format numbers)
};

struct ListRow {
    std::vector<std::string> cells;  // CP932, one per column
    std::intptr_t data = 0;
    std::vector<std::uint32_t> background;  // per cell, 0xRRGGBB; empty: none
    bool selected = false;
};

struct TreeItem {
    std::intptr_t handle = 0;
    std::intptr_t parent = 0;  // 0: the root
    std::string text;          // CP932
    std::intptr_t param = 0;
};

struct Control {
    CDialog* dialog = nullptr;
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;  // CP932
    Rect rect;         // client pixels
    bool visible = true;
    bool enabled = true;
    bool isDefault = false;
    bool tabStop = false;
    bool group = false;
    bool fontBold = false;
    std::uint32_t style = 0;
    int fontPixels = 0;
    ControlProc proc;
    std::intptr_t userData = 0;

    int check = BST_UNCHECKED;
    std::size_t limit = 30000;  // edit: bytes
    std::string composition;    // edit: the input method's text being composed (CP932)
    // edit: the caret and the selection's other end (EditText.h) and how far
    // the text is scrolled left to keep the caret in sight, in pixels.
    std::size_t caret = std::string::npos, anchor = std::string::npos;
    float editScroll = 0;
    int trackMin = 0, trackMax = 100, trackPos = 0, trackPage = 20, trackLine = 1, tickFreq = 1;
    bool trackDragging = false;
    std::vector<ListColumn> columns;
    std::vector<int> order;  // display order of the columns
    std::vector<ListRow> rows;
    bool gridLines = false;
    std::vector<TreeItem> treeItems;
    std::intptr_t treeSelection = 0;
    std::intptr_t nextTreeHandle = 1;
    std::vector<std::intptr_t> items;  // list box item values
    int listSelection = -1;
    int listTop = 0;  // list box: the first item shown
    int itemHeight = 16;
    std::string tooltip;  // CP932, shown while the pointer rests on it
    // Parts of the control with tips of their own (a header's columns).
    struct TipArea {
        Rect rect;         // client pixels
        std::string text;  // CP932
    };
    std::vector<TipArea> tipAreas;
    std::uint32_t colour = 0;  // colour picker: 0x00BBGGRR
    // A font of its own (SetItemFont, with fontPixels and fontBold, kept
    // beside fields of their size); an empty file: the dialog's.
    std::string fontFile;
};

// The procedure every control starts with: what the widget itself does.
std::intptr_t DefControlProc(Control& control, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam);
// A list box item's rectangle in client pixels as it is shown (the items
// above the first shown one lie above the list).
Rect ListBoxItemRect(const Control& list, int index);
// Scrolls a list box so that the item is shown.
void ShowListBoxItem(Control& list, int index);

// Calls a kept previous procedure (DefControlProc when it is empty).
std::intptr_t CallControlProc(const ControlProc& proc, Control& control, std::uint32_t message,
                              std::uint64_t wparam, std::intptr_t lparam);

struct DialogMetrics {
    int charWidth = 6;  // average character width of the dialog font
    int charHeight = 12;
};

class CDialog {
public:
    CDialog(const DialogTemplate& t, DialogProc proc, platform::WindowHandle owner = nullptr,
            CDialog* parent = nullptr);
    ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Lays the controls out and sends WM_INITDIALOG with the parameter.
    void Initialise(std::intptr_t param);
    // Sends WM_DESTROY to the dialog and its controls (once).
    void Destroy();

    std::intptr_t Send(std::uint32_t message, std::uint64_t wparam = 0, std::intptr_t lparam = 0);
    // Queued for the next frame (private messages from WM_APP).
    void Post(std::uint32_t message, std::uint64_t wparam = 0, std::intptr_t lparam = 0);
    std::intptr_t SendItem(int id, std::uint32_t message, std::uint64_t wparam = 0,
                           std::intptr_t lparam = 0);

    Control* Item(int id);
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    bool SetItemText(int id, const std::string& text);
    std::string GetItemText(int id);
    void EnableItem(int id, bool enable);
    void ShowItem(int id, bool show);
    // Draws a control's text in a font of its own (null: the dialog's). The
    // face file, cell height and weight are taken, so the font object need
    // not outlive the call. False for an unknown id.
    bool SetItemFont(int id, const font::CFont* font);
    // Replaces a control's procedure; returns the previous one.
    ControlProc SetControlProc(int id, ControlProc proc);
    // A control made at run time (in client pixels); null for a used id.
    Control* AddControl(const ControlTemplate& t, const Rect& pixels);
    // Removes a control (WM_DESTROY first); its rectangle is returned.
    bool RemoveControl(int id, Rect* rect);

    const std::string& Caption() const { return caption_; }
    std::intptr_t UserValue() const { return user_; }
    void SetUserValue(std::intptr_t v) { user_ = v; }
    std::intptr_t WindowUserData() const { return windowUser_; }
    void SetWindowUserData(std::intptr_t v) { windowUser_ = v; }

    // Ends the dialog with a result (taken by RunModal).
    void End(int result);
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // Timers run on the frame clock of the dialog's loop.
    void SetTimer(std::uint32_t id, std::uint32_t periodMs);
    void KillTimer(std::uint32_t id);
    // Advances the dialog's clock: due timers send WM_TIMER.
    void AdvanceClock(std::uint32_t ms);

    // Focus and keyboard (virtual-key numbers, Win32 handling of Tab,
    // arrows in a radio group, Space, Enter, Escape and mnemonics).
    Control* Focus() const { return focus_; }
    void SetFocus(Control* control);
    // With Ctrl, C, V and X become the characters 3, 0x16 and 0x18 (copy,
    // paste, cut in an edit).
    // With Alt and no mnemonic the key is a system key (WM_SYSKEYDOWN),
    // delivered as every key is: to the focused control, which hands what
    // it leaves to the dialog.
    void KeyDown(std::uint8_t vk, bool alt = false, bool shift = false, bool ctrl = false);
    // A key let go: WM_KEYUP, or WM_SYSKEYUP for Alt itself or with Alt held.
    void KeyUp(std::uint8_t vk, bool alt = false);
    // Whether Shift was held at the last key press (an edit's caret keys
    // extend their selection by it).
    bool ShiftHeld() const { return shiftHeld_; }
    // One character of the focused control: a CP932 code (lead << 8 | trail
    // for a double-byte one).
    void Char(std::uint32_t code);
    // Each character of a CP932 text through Char.
    void TypeText(const std::string& cp932);
    // The input method's composition for the focused edit (CP932).
    void SetComposition(const std::string& text);

    // The layout: dialog units to client pixels.
    const DialogMetrics& Metrics() const { return metrics_; }
    // The face file and pixel height the dialog's texts are drawn with.
    const std::string& FontFile() const { return fontFile_; }
    int FontPixels() const { return fontPixels_; }
    Rect MapDialogRect(const Rect& du) const;
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }
    // The window rectangle in screen coordinates (the client area here).
    Rect WindowRect() const;
    void MoveTo(int x, int y);
    // A new client size (WM_SIZE follows), each side bounded to
    // 0..kMaxClientExtent as the system bounds a window by its largest
    // tracking size: a stored layout's size never drives the canvas unbounded.
    void SetClientSize(int width, int height);
    // Files dropped on the dialog's window reach it as WM_DROPFILES only
    // while it accepts them (off at first).
    void DragAcceptFiles(bool accept) { acceptsFiles_ = accept; }
    bool AcceptsFiles() const { return acceptsFiles_; }
    // Hidden dialogs are not drawn and take no input.
    void Show(bool show) { shown_ = show; }
    bool IsShown() const { return shown_; }
    platform::WindowHandle Owner() const { return owner_; }
    CDialog* Parent() const { return parent_; }

    // Draws one frame through the canvas; pointer input for it is given in
    // client pixels (x < 0: none).
    void Frame(float dtSeconds);
    void SetPointer(int x, int y, bool down);
    gpu::PresentedImage Picture() const;
    // The window the frames are shown in (null: none, headless).
    void AttachWindow(platform::WindowHandle window);
    platform::WindowHandle Window() const { return window_; }
    // Whether the tooltip of a control is showing now.
    const Control* ShownTooltip() const { return tooltipShown_; }
    // Its text (CP932); empty when none shows.
    std::string ShownTooltipText() const {
        if (tooltipShown_ == nullptr)
            return {};
        return hoverArea_ >= 0 ? tooltipShown_->tipAreas[static_cast<std::size_t>(hoverArea_)].text
                               : tooltipShown_->tooltip;
    }

    // The caption and every control's final state, one line each (UTF-8).
    std::string DescribeState();

    // Child dialogs, drawn in this one at their places (MoveTo, in this
    // dialog's client pixels).
    void AttachChild(CDialog* child);
    void DetachChild(CDialog* child);
    const std::vector<CDialog*>& Children() const { return children_; }

    // Script steps the dialog answers itself (a chooser's "colour" or
    // "folder"); true when the handler took the step.
    using ScriptHandler = std::function<bool(CDialog&, const ScriptStep&)>;
    void SetScriptHandler(ScriptHandler handler) { scriptHandler_ = std::move(handler); }
    const ScriptHandler& GetScriptHandler() const { return scriptHandler_; }

    // The dialog procedure's late part, for classes that install theirs after construction.
    void SetProc(DialogProc proc) { proc_ = std::move(proc); }

    // Notifications raised by the layer on behalf of a control.
    void Command(Control& c, std::uint16_t code);
    std::intptr_t Notify(Control& c, int code, NotifyHeader* record);
    void Scroll(Control& c, std::uint16_t code);

private:
    friend struct DialogDrawer;
    void Layout();
    Control* NextTabStop(Control* from, bool back);
    Control* Mnemonic(char letter);
    void RunPosted();
    void DrawControls();

    std::string caption_;
    DialogProc proc_;
    platform::WindowHandle owner_;
    CDialog* parent_;
    DialogTemplate template_;
    DialogMetrics metrics_;
    std::string fontFile_;
    int fontPixels_ = 12;
    int width_ = 0, height_ = 0;
    int x_ = 0, y_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<CDialog*> children_;
    ScriptHandler scriptHandler_;
    Control* focus_ = nullptr;
    std::intptr_t user_ = 0;
    std::intptr_t windowUser_ = 0;
    bool shown_ = true;
    bool acceptsFiles_ = false;
    bool initialised_ = false;
    bool destroyed_ = false;
    bool ended_ = false;
    int result_ = 0;
    struct Timer {
        std::uint32_t period;
        std::uint32_t elapsed;
    };
    std::map<std::uint32_t, Timer> timers_;
    struct Posted {
        std::uint32_t message;
        std::uint64_t wparam;
        std::intptr_t lparam;
    };
    std::vector<Posted> posted_;
    std::unique_ptr<ImGuiCanvas> canvas_;
    platform::WindowHandle window_ = nullptr;
    std::shared_ptr<gpu::PresentSink> sink_;
    int pointerX_ = -1, pointerY_ = -1;
    bool pointerDown_ = false;
    bool shiftHeld_ = false;
    const Control* hover_ = nullptr;
    std::uint32_t hoverMs_ = 0;
    const Control* tooltipShown_ = nullptr;
    int hoverArea_ = -1;
};

// The program's dialog templates by resource id.
void RegisterDialogTemplate(int id, DialogTemplate t);
const DialogTemplate* FindDialogTemplate(int id);

// Runs the dialog modally: pumps its frames (and with a script, its
// answers) on the frame clock until it ends; the owner takes no input
// meanwhile. Returns the result.
int RunModal(CDialog& dialog);

// Modeless dialogs: the main loop pumps every registered one each frame
// (its posted messages, timers and a drawn frame while it is shown). On a
// real display each gets a window of its own, shown and hidden with it; the
// main loop hands that window's events over (DispatchDialogEvent: true when
// the event was a modeless dialog's; focus becomes WM_ACTIVATE).
void RegisterModeless(CDialog* dialog);
void UnregisterModeless(CDialog* dialog);
void PumpModelessDialogs(std::uint32_t elapsedMs);
bool DispatchDialogEvent(const window::Event& event);

// The frame period of the dialog loops: $TALVENIA_FRAME_MS, else 16.
std::uint32_t DialogFrameMs();

// The largest side of a dialog's client area, in pixels.
constexpr int kMaxClientExtent = 4096;

// The tooltip timing every dialog uses.
constexpr std::uint32_t kTooltipInitialMs = 200;
constexpr std::uint32_t kTooltipAutoPopMs = 30000;
constexpr int kTooltipMaxWidth = 800;

}  // namespace talvenia::dialog
