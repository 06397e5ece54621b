/*
 * Runs dialogs as data: a CDialog built from a template holds Controls, and messages with Win32
 * codes travel between them and the dialog procedure. Window events or script steps enter through
 * methods such as KeyDown, Char and SetPointer; keys go mostly to the focused control's procedure
 * or DefControlProc, which changes the state and reports back by Command, Notify or Scroll.
 * RunModal initialises a dialog, loops until End has been called and then destroys it. Modeless
 * dialogs sit in a shared list, drawn and timed by PumpModelessDialogs and fed by
 * DispatchDialogEvent. Timers and posted messages advance in AdvanceClock, so a loop that skips it
 * stalls both.
 */
#include "platform/dialog/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog/Controls.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/EditText.h"
#include "platform/dialog/ImGuiCanvas.h"
#include "platform/dialog/OwnerOverlay.h"
#include "platform/font/Font.h"
#include "platform/input/VirtualKey.h"
#include "platform/os/Process.h"
#include "platform/os/Clock.h"
#include "platform/os/Signals.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {
namespace {

// The kinds that answer BM_CLICK; Space and a mnemonic use the same test, so a new clickable kind
// belongs here.
bool IsClickable(ControlKind k) {
    return k == ControlKind::Button || k == ControlKind::Check || k == ControlKind::Radio ||
           k == ControlKind::OwnerButton;
}

void ClampTrack(Control& c) {
    c.trackPos = std::clamp(c.trackPos, c.trackMin, c.trackMax);
}

// Moves a track bar by a keyboard or page code and reports it, then the
// end of the move.
void StepTrack(Control& c, std::uint16_t code) {
    switch (code) {
        case TB_LINEUP:
            c.trackPos -= c.trackLine;
            break;
        case TB_LINEDOWN:
            c.trackPos += c.trackLine;
            break;
        case TB_PAGEUP:
            c.trackPos -= c.trackPage;
            break;
        case TB_PAGEDOWN:
            c.trackPos += c.trackPage;
            break;
        case TB_TOP:
            c.trackPos = c.trackMin;
            break;
        case TB_BOTTOM:
            c.trackPos = c.trackMax;
            break;
        // Any other code, such as the 0xFFFF that WM_KEYDOWN passes for unrelated keys, leaves
        // before anything is reported.
        default:
            return;
    }
    // With a range of 0 to 10, position 9 and page 5, a page down reaches 14 and is brought back
    // to 10. Both reports are sent even when the position did not move.
    ClampTrack(c);
    c.dialog->Scroll(c, code);
    c.dialog->Scroll(c, TB_ENDTRACK);
}

// An edit's character: the clipboard keys act on the selection, as a
// Windows edit's do; backspace takes the selection or the character before
// the caret; any other character replaces the selection when it fits.
void EditChar(Control& c, std::uint32_t code) {
    bool changed = false;
    if (code == 0x01) {
        edit::SelectAll(c);
    } else if (code == 0x03 || code == 0x18) {
        // Copy or cut without a selection leaves the clipboard as it was.
        if (!edit::HasSelection(c))
            return;
        window::SetClipboardText(text::Cp932ToUtf8(edit::Selected(c)));
        // The copy is already made; only a cut goes on to replace the selection with nothing.
        changed = code == 0x18 && edit::Replace(c, {});
    } else if (code == 0x16) {
        const std::string pasted =
            edit::FittingPrefix(c, text::Utf8ToCp932(window::GetClipboardText()));
        changed = edit::Replace(c, pasted);
    } else if (code == 8) {
        changed = edit::Erase(c, true);
    } else {
        std::string bytes;
        // A double-byte character comes as one code with the lead byte on top, as TypeText packs
        // it: 0x82A0 becomes the bytes 0x82 and 0xA0. A code whose upper byte is no lead byte is
        // ignored.
        if (code > 0xFF) {
            const auto lead = static_cast<unsigned char>(code >> 8);
            if (!text::IsLeadByte(lead))
                return;
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(code & 0xFF);
        } else if (code >= 0x20 && code != 0x7F &&
                   !text::IsLeadByte(static_cast<unsigned char>(code))) {
            // Control characters, DEL and a lone lead byte never get here, so neither a line break
            // nor half a character enters the text this way.
            bytes += static_cast<char>(code);
        } else {
            return;
        }
        // The limit counts bytes; a character that does not fit whole is refused.
        changed = edit::Replace(c, bytes);
    }
    // Selecting all and copying leave changed false, so the dialog hears EN_CHANGE for real edits
    // only.
    if (changed)
        c.dialog->Command(c, EN_CHANGE);
}

// An edit's caret keys; Shift held extends the selection.
void EditKey(Control& c, std::uint8_t key) {
    static constexpr std::pair<std::uint8_t, edit::Move> kMoves[] = {
        {vk::kLeft, edit::Move::Left},
        {vk::kRight, edit::Move::Right},
        {vk::kHome, edit::Move::Home},
        {vk::kEnd, edit::Move::End}};
    for (const auto& [k, move] : kMoves)
        if (k == key) {
            edit::MoveCaret(c, move, c.dialog->ShiftHeld());
            return;
        }
    // Unlike backspace, this passes false to Erase; nothing is reported when nothing was erased.
    if (key == vk::kDelete && edit::Erase(c, false))
        c.dialog->Command(c, EN_CHANGE);
}

}  // namespace

// The length of one frame of the modal loops. Values from 1 to 1000 are taken as given; unset,
// "0", "abc" and "5000" all give 16.
std::uint32_t DialogFrameMs() {
    const std::string v = os::GetEnvironment("TALVENIA_FRAME_MS");
    const long ms = v.empty() ? 0 : std::strtol(v.c_str(), nullptr, 10);
    return ms > 0 && ms <= 1000 ? static_cast<std::uint32_t>(ms) : 16;
}

// A control's own procedure replaces the default entirely: its zero answer does not fall through
// to DefControlProc, so it must pass on what it leaves.
std::intptr_t CallControlProc(const ControlProc& proc, Control& control, std::uint32_t message,
                              std::uint64_t wparam, std::intptr_t lparam) {
    return proc ? proc(control, message, wparam, lparam)
                : DefControlProc(control, message, wparam, lparam);
}

// With rect.top 10, item height 16 and listTop 3, item 5 starts at 11 + 2 * 16 = 43 and ends at
// 59. Items scrolled off get a rectangle outside the box, so the caller has to clip.
Rect ListBoxItemRect(const Control& list, int index) {
    const int h = std::max(1, list.itemHeight);
    const int top = list.rect.top + 1 + (index - list.listTop) * h;
    return {list.rect.left + 1, top, list.rect.right - 1, top + h};
}

// Scrolls by the least amount that shows the item. A box 82 high with items of 16 shows (82 - 2) /
// 16 = 5; asking for item 7 from top 0 makes listTop 3, so items 3 to 7 show. A negative index
// scrolls nothing.
void ShowListBoxItem(Control& list, int index) {
    const int h = std::max(1, list.itemHeight);
    const int shown = std::max(1, (list.rect.Height() - 2) / h);
    if (index < 0)
        return;
    if (index < list.listTop)
        list.listTop = index;
    else if (index >= list.listTop + shown)
        list.listTop = index - shown + 1;
}

// What a control does when it has no procedure of its own, or when that procedure passes a message
// on. State is changed before the dialog is told, so a handler reads the new values;
// LVM_DELETEITEM is the exception.
std::intptr_t DefControlProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                             std::intptr_t lparam) {
    switch (message) {
        // KeyDown asks this before it handles Tab, Escape, Return and radio arrows itself. No kind
        // claims Tab or all keys here, and a radio button answers 0 so that arrows can walk its
        // group.
        case WM_GETDLGCODE:
            switch (c.kind) {
                case ControlKind::Edit:
                    return DLGC_WANTCHARS | DLGC_WANTARROWS;
                case ControlKind::TrackBar:
                case ControlKind::ListView:
                case ControlKind::TreeView:
                case ControlKind::ListBox:
                    return DLGC_WANTARROWS;
                default:
                    return 0;
            }
        case BM_GETCHECK:
            return c.check;
        case BM_SETCHECK:
            c.check = wparam != 0 ? BST_CHECKED : BST_UNCHECKED;
            return 0;
        case BM_CLICK:
            // A disabled control swallows the click: no state change and no BN_CLICKED.
            if (!c.enabled || !IsClickable(c.kind))
                return 0;
            if (c.kind == ControlKind::Check) {
                c.check = c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            } else if (c.kind == ControlKind::Radio) {
                // The group runs from its first control to the next one that starts a group.
                const auto& all = c.dialog->Controls();
                auto self = std::find_if(all.begin(), all.end(),
                                         [&](const auto& p) { return p.get() == &c; });
                auto first = self;
                // Walks back to the nearest control that starts a group, or to the first control
                // of the dialog when none does.
                while (first != all.begin() && !(*first)->group)
                    --first;
                // The first control may itself carry the group flag, so it is exempt from the stop
                // test. With radios A (group) and B, a button, then radio D (group), clicking B
                // unchecks A, checks B and stops at D.
                for (auto it = first; it != all.end() && (it == first || !(*it)->group); ++it)
                    if ((*it)->kind == ControlKind::Radio)
                        (*it)->check = it == self ? BST_CHECKED : BST_UNCHECKED;
            }
            c.dialog->Command(c, BN_CLICKED);
            return 0;
        case EM_LIMITTEXT:
            // Zero lifts the limit to practically none. Text already in the control is not cut.
            c.limit = wparam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wparam);
            return 0;
        case TBM_GETPOS:
            return c.trackPos;
        case TBM_SETPOS:
            c.trackPos = static_cast<int>(lparam);
            ClampTrack(c);
            return 0;
        case TBM_SETRANGE:
            // The casts to 16 bits keep negative ends: an lparam of 0x000AFFF6 gives -10 to 10.
            // The position is then brought into the new range.
            c.trackMin = static_cast<std::int16_t>(LowWord(static_cast<std::uint64_t>(lparam)));
            c.trackMax = static_cast<std::int16_t>(HighWord(static_cast<std::uint64_t>(lparam)));
            ClampTrack(c);
            return 0;
        case TBM_SETPAGESIZE:
            c.trackPage = static_cast<int>(lparam);
            return 0;
        case TBM_SETLINESIZE:
            c.trackLine = static_cast<int>(lparam);
            return 0;
        case TBM_SETTICFREQ:
            c.tickFreq = std::max(1, static_cast<int>(wparam));
            return 0;
        case LB_ADDSTRING:
            // The item is the lparam value itself, the same slot LB_GETITEMDATA reads. No text is
            // copied, so whatever it may point to has to be kept alive by the caller.
            c.items.push_back(lparam);
            return static_cast<std::intptr_t>(c.items.size()) - 1;
        case LB_INSERTSTRING: {
            // An index past the end (or -1) appends.
            const std::size_t at =
                std::min<std::size_t>(static_cast<std::size_t>(wparam), c.items.size());
            c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at), lparam);
            return static_cast<std::intptr_t>(at);
        }
        case LB_DELETESTRING:
            if (wparam >= c.items.size())
                return -1;
            c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(wparam));
            if (c.listSelection >= static_cast<int>(c.items.size()))
                c.listSelection = -1;
            return static_cast<std::intptr_t>(c.items.size());
        case WM_LBUTTONDBLCLK:
            if (c.kind == ControlKind::ListBox && c.enabled)
                c.dialog->Command(c, LBN_DBLCLK);
            return 0;
        case LB_RESETCONTENT:
            c.items.clear();
            c.listSelection = -1;
            c.listTop = 0;
            return 0;
        case LB_GETCOUNT:
            return static_cast<std::intptr_t>(c.items.size());
        case LB_SETCURSEL:
            // An index past the end, which includes -1 as an unsigned value, clears the selection.
            // No LBN_SELCHANGE is raised here, unlike for the arrow keys.
            c.listSelection = wparam < c.items.size() ? static_cast<int>(wparam) : -1;
            ShowListBoxItem(c, c.listSelection);
            return c.listSelection;
        case LB_GETCURSEL:
            return c.listSelection;
        case LB_GETITEMDATA:
            return wparam < c.items.size() ? c.items[wparam] : -1;
        case LB_SETITEMDATA:
            if (wparam >= c.items.size())
                return -1;
            c.items[wparam] = lparam;
            return 0;
        case LVM_DELETEITEM: {
            if (wparam >= c.rows.size())
                return 0;
            ListViewNotify n;
            n.item = static_cast<int>(wparam);
            n.param = c.rows[wparam].data;
            // Notified before the erase, while the row still exists, so the handler can release
            // what its data refers to.
            c.dialog->Notify(c, LVN_DELETEITEM, &n.hdr);
            c.rows.erase(c.rows.begin() + static_cast<std::ptrdiff_t>(wparam));
            return 1;
        }
        case LVM_DELETEALLITEMS:
            // Deleting from the end keeps the indices of the remaining rows unchanged, and each
            // row still gets its LVN_DELETEITEM.
            while (!c.rows.empty())
                DefControlProc(c, LVM_DELETEITEM, c.rows.size() - 1, 0);
            return 1;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // What the control leaves of a system key is the dialog's.
            return c.dialog->Send(message, wparam, lparam);
        case WM_CHAR:
            if (c.kind == ControlKind::Edit && c.enabled)
                EditChar(c, static_cast<std::uint32_t>(wparam));
            return 0;
        case WM_KEYDOWN: {
            const auto vk = static_cast<std::uint8_t>(wparam);
            if (c.kind == ControlKind::Edit) {
                if (c.enabled)
                    EditKey(c, vk);
            } else if (c.kind == ControlKind::TrackBar) {
                const std::uint16_t code = vk == vk::kLeft || vk == vk::kUp      ? TB_LINEUP
                                           : vk == vk::kRight || vk == vk::kDown ? TB_LINEDOWN
                                           : vk == vk::kPrior                    ? TB_PAGEUP
                                           : vk == vk::kNext                     ? TB_PAGEDOWN
                                           : vk == vk::kHome                     ? TB_TOP
                                           : vk == vk::kEnd                      ? TB_BOTTOM
                                                                                 : 0xFFFF;
                StepTrack(c, code);
            } else if (c.kind == ControlKind::ListView && (vk == vk::kUp || vk == vk::kDown)) {
                // Without a selection SelectedRow is -1, so Down picks row 0 and Up gives -2,
                // which the range test drops. At either end the selection stays put.
                const int row = SelectedRow(c) + (vk == vk::kUp ? -1 : 1);
                if (row >= 0 && row < static_cast<int>(c.rows.size()))
                    SelectRow(c, row);
            } else if (c.kind == ControlKind::TreeView && (vk == vk::kUp || vk == vk::kDown)) {
                // Steps follow display order, not insertion order. The selection goes through
                // SelectTreeItem, so the dialog can still veto it.
                const auto items = VisibleTreeItems(c);
                int at = -1;
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (items[i]->handle == c.treeSelection)
                        at = static_cast<int>(i);
                const int next = at + (vk == vk::kUp ? -1 : 1);
                if (next >= 0 && next < static_cast<int>(items.size()))
                    SelectTreeItem(c, items[static_cast<std::size_t>(next)]->handle);
            } else if (c.kind == ControlKind::ListBox && (vk == vk::kUp || vk == vk::kDown)) {
                const int next = c.listSelection + (vk == vk::kUp ? -1 : 1);
                if (next >= 0 && next < static_cast<int>(c.items.size())) {
                    // The selection and the scroll position are settled before the command, whose
                    // handler may read or change them.
                    c.listSelection = next;
                    ShowListBoxItem(c, next);
                    c.dialog->Command(c, LBN_SELCHANGE);
                }
            } else if (vk == vk::kSpace && IsClickable(c.kind)) {
                // Sent through the control's own procedure, so one that replaces the default sees
                // a Space click like any other.
                return CallControlProc(c.proc, c, BM_CLICK, 0, 0);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Only builds the state; no message is sent before Initialise. The font has to be measured before
// anything else, because the dialog's size and the controls' rectangles are in units of its
// characters.
CDialog::CDialog(const DialogTemplate& t, DialogProc proc, platform::WindowHandle owner,
                 CDialog* parent)
    : caption_(t.caption), proc_(std::move(proc)), owner_(owner), parent_(parent), template_(t) {
    font::FontRequest request;
    request.face = t.face.empty() ? std::string("MS UI Gothic") : t.face;
    // Points to pixels at 96 dots per inch, where the 36 rounds to the nearest: 9 points give 900
    // / 72 = 12, and 11 points give 1092 / 72 = 15.
    fontPixels_ = std::max(1, (t.pointSize * 96 + 36) / 72);
    request.height = fontPixels_;
    request.charSet = 128;
    if (auto f = font::CreateFont(request))
        fontFile_ = f->FilePath();
    metrics_ = MeasureDialogFont(fontFile_, fontPixels_);
    // A horizontal unit is a quarter of the character width, a vertical one an eighth of its
    // height: 200 units at a character width of 6 are 300 pixels.
    width_ = t.width * metrics_.charWidth / 4;
    height_ = t.height * metrics_.charHeight / 8;
    for (const ControlTemplate& ct : t.controls)
        AddControl(ct, MapDialogRect(ct.rect));
}

// The modeless entry and its window go first, then WM_DESTROY is sent while the controls still
// exist. Children are not deleted; they just lose their parent pointer, so their own destructors
// do not call back into a dialog that is gone.
CDialog::~CDialog() {
    UnregisterModeless(this);
    Destroy();
    for (CDialog* child : children_)
        child->parent_ = nullptr;
    if (parent_ != nullptr)
        parent_->DetachChild(this);
}

// Null and a child already in the list are ignored. The child's parent pointer is not set here; it
// comes from the child's constructor.
void CDialog::AttachChild(CDialog* child) {
    if (child != nullptr && std::find(children_.begin(), children_.end(), child) == children_.end())
        children_.push_back(child);
}

void CDialog::DetachChild(CDialog* child) {
    const auto it = std::remove(children_.begin(), children_.end(), child);
    // A dialog that is not in the list, null included, leaves before its parent pointer is
    // touched.
    if (it == children_.end())
        return;
    children_.erase(it, children_.end());
    child->parent_ = nullptr;
}

namespace {
// Built at first use, so templates can be registered during static initialisation whatever the
// order of the source files.
std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}
}  // namespace

// A second registration under the same id replaces the first.
void RegisterDialogTemplate(int id, DialogTemplate t) {
    Templates()[id] = std::move(t);
}

// The pointer refers to the stored template, so registering the same id again changes what it
// shows.
const DialogTemplate* FindDialogTemplate(int id) {
    const auto it = Templates().find(id);
    return it != Templates().end() ? &it->second : nullptr;
}

// Each edge is mapped by itself rather than the width, so two rectangles that share an edge in
// units still share it in pixels. With characters 6 wide and 12 high, left 7 becomes 42 / 4 = 10
// and right 57 becomes 342 / 4 = 85.
Rect CDialog::MapDialogRect(const Rect& du) const {
    return {du.left * metrics_.charWidth / 4, du.top * metrics_.charHeight / 8,
            du.right * metrics_.charWidth / 4, du.bottom * metrics_.charHeight / 8};
}

bool CDialog::SetItemFont(int id, const font::CFont* font) {
    Control* c = Item(id);
    if (c == nullptr)
        return false;
    // Copies the path, size and weight and keeps no pointer, so the font object need not outlive
    // the call. A null font resets all three fields.
    c->fontFile = font != nullptr ? font->FilePath() : std::string();
    c->fontPixels = 0;
    c->fontBold = false;
    if (font != nullptr) {
        // A negative height asks for the characters' height, as the system's does.
        const std::int32_t h = font->Request().height;
        // Heights of 12 and -12 both give 12 pixels; a height of 0 takes the font's measured one.
        c->fontPixels = h != 0 ? std::abs(h) : font->GetMetrics().height;
        c->fontBold = font->Request().weight >= 600;
    }
    return true;
}

Control* CDialog::AddControl(const ControlTemplate& t, const Rect& pixels) {
    // Ids have to be unique because Item finds a control by id. The two exempt values may repeat,
    // for controls nobody looks up; any other duplicate is refused with null.
    if (Item(t.id) != nullptr && t.id != -1 && t.id != 0xFFFF)
        return nullptr;
    auto c = std::make_unique<Control>();
    c->dialog = this;
    c->id = t.id;
    c->kind = t.kind;
    c->text = t.text;
    c->rect = pixels;
    c->visible = !t.hidden;
    c->enabled = !t.disabled;
    c->isDefault = t.isDefault;
    c->tabStop = t.tabStop;
    c->group = t.group;
    c->style = t.style;
    c->itemHeight = metrics_.charHeight + 4;
    // Controls are held by pointer, so their addresses survive growth of the list; focus_, hover_
    // and callers keep raw pointers to them.
    controls_.push_back(std::move(c));
    return controls_.back().get();
}

bool CDialog::RemoveControl(int id, Rect* rect) {
    const auto it = std::find_if(controls_.begin(), controls_.end(),
                                 [&](const auto& c) { return c->id == id; });
    if (it == controls_.end())
        return false;
    Control& c = **it;
    // The control's procedure hears WM_DESTROY while the control is still whole.
    CallControlProc(c.proc, c, WM_DESTROY, 0, 0);
    if (rect != nullptr)
        *rect = c.rect;
    // These pointers would dangle after the erase. The focus is simply dropped: no WM_KILLFOCUS is
    // sent and no other control takes it.
    if (focus_ == &c)
        focus_ = nullptr;
    if (hover_ == &c || tooltipShown_ == &c)
        hover_ = tooltipShown_ = nullptr;
    controls_.erase(it);
    return true;
}

void CDialog::Initialise(std::intptr_t param) {
    if (initialised_)
        return;
    // Set before the message, so a second call, even from within the handler, does nothing.
    initialised_ = true;
    for (const auto& c : controls_)
        if (c->tabStop && c->visible && c->enabled) {
            // The first usable tab stop gets the focus before WM_INITDIALOG, without a
            // WM_SETFOCUS, and the procedure may then move it.
            focus_ = c.get();
            break;
        }
    // A non-zero answer leaves the focus where the layer put it.
    Send(WM_INITDIALOG, 0, param);
}

// Acts once, and only on an initialised dialog, so the call in the destructor does nothing after
// RunModal's. The dialog is told before its controls and can still read them.
void CDialog::Destroy() {
    if (destroyed_ || !initialised_)
        return;
    destroyed_ = true;
    Send(WM_DESTROY);
    for (const auto& c : controls_)
        CallControlProc(c->proc, *c, WM_DESTROY, 0, 0);
}

// The dialog procedure comes first, and a non-zero answer stops the default handling. The ended_
// test keeps a result the procedure chose itself: if it calls End(5) on IDOK and returns 0, the
// result stays 5. WM_CLOSE becomes a cancel command, so the procedure gets a second chance to
// handle or refuse it.
std::intptr_t CDialog::Send(std::uint32_t message, std::uint64_t wparam, std::intptr_t lparam) {
    const std::intptr_t r = proc_ ? proc_(*this, message, wparam, lparam) : 0;
    if (r != 0)
        return r;
    // What the system's default dialog handling does with what the
    // procedure left.
    if (message == WM_COMMAND && HighWord(wparam) == BN_CLICKED &&
        (LowWord(wparam) == IDOK || LowWord(wparam) == IDCANCEL) && !ended_)
        End(LowWord(wparam));
    else if (message == WM_CLOSE)
        Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    return r;
}

// Queued until the next AdvanceClock; nothing is sent from here.
void CDialog::Post(std::uint32_t message, std::uint64_t wparam, std::intptr_t lparam) {
    posted_.push_back({message, wparam, lparam});
}

void CDialog::RunPosted() {
    // The queue is emptied before anything is sent, so a message posted by a handler waits for the
    // next run. Otherwise it would change the vector being walked, and a handler that reposts
    // could keep the loop going for ever.
    auto posted = std::move(posted_);
    posted_.clear();
    for (const Posted& p : posted)
        Send(p.message, p.wparam, p.lparam);
}

// A missing control answers 0, which the caller cannot tell from a control's own 0.
std::intptr_t CDialog::SendItem(int id, std::uint32_t message, std::uint64_t wparam,
                                std::intptr_t lparam) {
    Control* c = Item(id);
    return c != nullptr ? CallControlProc(c->proc, *c, message, wparam, lparam) : 0;
}

Control* CDialog::Item(int id) {
    for (const auto& c : controls_)
        if (c->id == id)
            return c.get();
    return nullptr;
}

// Sets the text without raising EN_CHANGE, so a handler may call it without triggering itself
// again.
bool CDialog::SetItemText(int id, const std::string& text) {
    Control* c = Item(id);
    if (c == nullptr)
        return false;
    if (c->kind != ControlKind::Edit) {
        c->text = text;
        return true;
    }
    // An edit keeps what fits its limit in whole characters: a double-byte
    // character is never split.
    std::size_t kept = 0;
    // With a limit of 5 bytes, three double-byte characters are cut to two, 4 bytes, since the
    // third would reach 6.
    for (const char* p = text.c_str(); *p != '\0';) {
        const char* n = text::NextChar(p);
        if (kept + static_cast<std::size_t>(n - p) > c->limit)
            break;
        kept += static_cast<std::size_t>(n - p);
        p = n;
    }
    c->text = text.substr(0, kept);
    // The old offsets may lie past the new text, so caret and anchor are reset together.
    c->caret = c->anchor = std::string::npos;
    return true;
}

std::string CDialog::GetItemText(int id) {
    const Control* c = Item(id);
    return c != nullptr ? c->text : std::string();
}

void CDialog::EnableItem(int id, bool enable) {
    if (Control* c = Item(id))
        c->enabled = enable;
}

void CDialog::ShowItem(int id, bool show) {
    if (Control* c = Item(id))
        c->visible = show;
}

// The caller keeps the previous procedure and should pass unhandled messages to it with
// CallControlProc, since an empty one stands for the default and cannot be called directly.
ControlProc CDialog::SetControlProc(int id, ControlProc proc) {
    Control* c = Item(id);
    if (c == nullptr)
        return {};
    ControlProc previous = std::move(c->proc);
    c->proc = std::move(proc);
    return previous;
}

// Only marks the dialog as ended; the running loop notices it at its next check. A later call
// overwrites the result.
void CDialog::End(int result) {
    ended_ = true;
    result_ = result;
}

void CDialog::SetTimer(std::uint32_t id, std::uint32_t periodMs) {
    // The period is at least 1, because AdvanceClock subtracts it until less than one period is
    // left and would never finish with 0. Setting an existing id restarts its count.
    timers_[id] = {std::max<std::uint32_t>(periodMs, 1), 0};
}

void CDialog::KillTimer(std::uint32_t id) {
    timers_.erase(id);
}

// Moves the dialog's time on by ms in a fixed order: timers, hover time, posted messages, then
// children. Handlers run inside it and may change timers, end the dialog or detach children.
void CDialog::AdvanceClock(std::uint32_t ms) {
    std::vector<std::uint32_t> due;
    for (auto& [id, t] : timers_) {
        t.elapsed += ms;
        // A long step yields several ticks: period 10 with 4 elapsed and a step of 16 makes 20, so
        // two ticks and nothing left over. They are only collected here, as a handler that sets or
        // kills a timer would disturb the walk over the map.
        while (t.elapsed >= t.period) {
            t.elapsed -= t.period;
            due.push_back(id);
        }
    }
    // A timer killed by an earlier tick loses its remaining ones.
    for (std::uint32_t id : due)
        if (timers_.count(id) != 0)
            Send(WM_TIMER, id, 0);
    if (hover_ != nullptr)
        hoverMs_ += ms;
    RunPosted();
    // A child (a sheet's page) runs on its parent's loop, so on its clock.
    const std::vector<CDialog*> children = children_;
    // Walks a copy and looks each child up again, because one child's step may detach another.
    for (CDialog* child : children)
        if (std::find(children_.begin(), children_.end(), child) != children_.end())
            child->AdvanceClock(ms);
}

// The old control hears WM_KILLFOCUS while it still has the focus, and the new one WM_SETFOCUS
// once it has it. Null leaves the dialog without a focus, and setting the same control again sends
// nothing.
void CDialog::SetFocus(Control* control) {
    if (control == focus_)
        return;
    if (focus_ != nullptr)
        CallControlProc(focus_->proc, *focus_, WM_KILLFOCUS, 0, 0);
    focus_ = control;
    if (focus_ != nullptr)
        CallControlProc(focus_->proc, *focus_, WM_SETFOCUS, 0, 0);
}

Control* CDialog::NextTabStop(Control* from, bool back) {
    const auto n = static_cast<int>(controls_.size());
    if (n == 0)
        return nullptr;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[static_cast<std::size_t>(i)].get() == from)
            at = i;
    for (int step = 1; step <= n; ++step) {
        // Wraps at both ends; the added n is needed because a remainder can be negative. Of four
        // controls, forward from 3 gives 4 % 4 = 0, and back from 0 gives -1, then 3. The last
        // step returns to the start, so a lone tab stop finds itself.
        const int i = ((at + (back ? -step : step)) % n + n) % n;
        Control* c = controls_[static_cast<std::size_t>(i)].get();
        if (c->tabStop && c->visible && c->enabled)
            return c;
    }
    return nullptr;
}

// Finds the first visible, enabled control whose text marks the letter with a single ampersand,
// ignoring case. In "Save && E&xit" the pair is skipped as a literal sign, so X matches and E does
// not.
Control* CDialog::Mnemonic(char letter) {
    const char want = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const auto& c : controls_) {
        if (!c->visible || !c->enabled)
            continue;
        const std::string& t = c->text;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (text::IsLeadByte(static_cast<unsigned char>(t[i]))) {
                ++i;
                continue;
            }
            if (t[i] != '&')
                continue;
            if (t[i + 1] == '&') {
                ++i;
                continue;
            }
            if (std::toupper(static_cast<unsigned char>(t[i + 1])) == want)
                return c.get();
            // Only the first marked letter of a text counts.
            break;
        }
    }
    return nullptr;
}

// Tries each use of a key in turn: clipboard keys, Alt mnemonics, the dialog's own Tab, Escape and
// Return, arrows in a radio group, then the focused control. The first that takes the key ends the
// search, so the order decides who wins.
void CDialog::KeyDown(std::uint8_t key, bool alt, bool shift, bool ctrl) {
    // Kept for EditKey, which asks ShiftHeld when it moves the caret.
    shiftHeld_ = shift;
    if (ctrl && !alt) {
        // As the system translates them for an edit.
        if (key == 'C' || key == 'V' || key == 'X') {
            Char(key == 'C' ? 0x03u : key == 'V' ? 0x16u : 0x18u);
            return;
        }
    }
    if (alt) {
        // Without a matching mnemonic the key goes on as WM_SYSKEYDOWN; DefControlProc hands it
        // from the focused control to the dialog.
        Control* c = std::isalnum(key) ? Mnemonic(static_cast<char>(key)) : nullptr;
        if (c == nullptr) {
            if (focus_ != nullptr)
                CallControlProc(focus_->proc, *focus_, WM_SYSKEYDOWN, key, 0);
            else
                Send(WM_SYSKEYDOWN, key, 0);
            return;
        }
        if (IsClickable(c->kind)) {
            SetFocus(c);
            CallControlProc(c->proc, *c, BM_CLICK, 0, 0);
        } else {
            // A label's mnemonic moves to the control after it.
            SetFocus(NextTabStop(c, false));
        }
        return;
    }
    // The focused control may claim keys: one that answers DLGC_WANTALLKEYS gets Tab, Escape and
    // Return as plain WM_KEYDOWN instead.
    const std::intptr_t wants =
        focus_ != nullptr ? CallControlProc(focus_->proc, *focus_, WM_GETDLGCODE, key, 0) : 0;
    if (key == vk::kTab && (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) == 0) {
        SetFocus(NextTabStop(focus_, shift));
        return;
    }
    if (key == vk::kEscape && (wants & DLGC_WANTALLKEYS) == 0) {
        // Sent as a command even when the dialog has no cancel button, so Escape works in any
        // dialog whose procedure does not refuse it.
        Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (key == vk::kReturn && (wants & DLGC_WANTALLKEYS) == 0) {
        // A focused button wins over the default one; other focused kinds leave Return to the
        // first default control.
        Control* target =
            focus_ != nullptr && focus_->kind == ControlKind::Button ? focus_ : nullptr;
        for (const auto& c : controls_)
            if (target == nullptr && c->isDefault)
                target = c.get();
        // Without any target Return counts as OK. A disabled target swallows the key instead, so
        // Return cannot get round a greyed default button.
        if (target == nullptr)
            Send(WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
        else if (target->enabled)
            CallControlProc(target->proc, *target, BM_CLICK, 0, 0);
        return;
    }
    const bool arrow = key == vk::kLeft || key == vk::kRight || key == vk::kUp || key == vk::kDown;
    if (arrow && focus_ != nullptr && focus_->kind == ControlKind::Radio &&
        (wants & DLGC_WANTARROWS) == 0) {
        // Arrows move within the radio group, checking as they go.
        const bool back = key == vk::kLeft || key == vk::kUp;
        std::vector<Control*> group;
        // Collect the focused radio's group.
        std::size_t first = 0;
        // Ends with the last group start at or before the focused radio button, or index 0 if
        // there is none.
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i]->group)
                first = i;
            if (controls_[i].get() == focus_)
                break;
        }
        for (std::size_t i = first; i < controls_.size(); ++i) {
            if (i != first && controls_[i]->group)
                break;
            // Disabled and hidden radio buttons are left out, so the arrows step over them.
            if (controls_[i]->kind == ControlKind::Radio && controls_[i]->enabled &&
                controls_[i]->visible)
                group.push_back(controls_[i].get());
        }
        const auto at = std::find(group.begin(), group.end(), focus_) - group.begin();
        const auto n = static_cast<std::ptrdiff_t>(group.size());
        // Wraps within the group: of three, Down from the last gives (3 % 3 + 3) % 3 = 0.
        Control* next = group[static_cast<std::size_t>(((at + (back ? -1 : 1)) % n + n) % n)];
        SetFocus(next);
        CallControlProc(next->proc, *next, BM_CLICK, 0, 0);
        return;
    }
    if (focus_ != nullptr)
        CallControlProc(focus_->proc, *focus_, WM_KEYDOWN, key, 0);
    else
        Send(WM_KEYDOWN, key, 0);
    // Ctrl+A is seen as a key too (a key box names it) and then as its
    // character, which selects an edit's text.
    if (ctrl && !alt && key == 'A')
        Char(0x01);
}

void CDialog::KeyUp(std::uint8_t key, bool alt) {
    if (key == vk::kShift)
        shiftHeld_ = false;
    // The release of Alt itself is a system key too, as is any release while Alt is held.
    const std::uint32_t message = alt || key == vk::kMenu ? WM_SYSKEYUP : WM_KEYUP;
    if (focus_ != nullptr)
        CallControlProc(focus_->proc, *focus_, message, key, 0);
    else
        Send(message, key, 0);
}

// A character needs a focused control; without one it is dropped rather than sent to the dialog.
void CDialog::Char(std::uint32_t code) {
    if (focus_ != nullptr)
        CallControlProc(focus_->proc, *focus_, WM_CHAR, code, 0);
}

// Feeds text character by character, as typing would, so limits and EN_CHANGE apply. A double-byte
// character goes as one code: 0x82 0xA0 becomes 0x82A0.
void CDialog::TypeText(const std::string& cp932) {
    for (const char* p = cp932.c_str(); *p != '\0';) {
        const char* n = text::NextChar(p);
        std::uint32_t code = static_cast<unsigned char>(*p);
        if (n - p == 2)
            code = (code << 8) | static_cast<unsigned char>(p[1]);
        Char(code);
        p = n;
    }
}

// Kept apart from the edit's text, so it raises no EN_CHANGE. With another kind of control focused
// it is ignored.
void CDialog::SetComposition(const std::string& text) {
    if (focus_ != nullptr && focus_->kind == ControlKind::Edit)
        focus_->composition = text;
}

// The lparam carries the Control's address. Going through Send means an IDOK or IDCANCEL button
// ends the dialog when the procedure leaves the click alone.
void CDialog::Command(Control& c, std::uint16_t code) {
    Send(WM_COMMAND, MakeWParam(static_cast<std::uint32_t>(c.id), code),
         reinterpret_cast<std::intptr_t>(&c));
}

// Goes straight to the dialog procedure and returns its answer, which SelectTreeItem needs for the
// veto. The record usually lives on the sender's stack, so a handler must not keep its address.
std::intptr_t CDialog::Notify(Control& c, int code, NotifyHeader* record) {
    record->from = &c;
    record->id = c.id;
    record->code = code;
    return proc_ ? proc_(*this, WM_NOTIFY, static_cast<std::uint64_t>(c.id),
                         reinterpret_cast<std::intptr_t>(record))
                 : 0;
}

void CDialog::Scroll(Control& c, std::uint16_t code) {
    // The position travels only with the thumb codes; for the others it is 0, and a handler has to
    // ask the control with TBM_GETPOS.
    const std::uint32_t pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION
                                  ? static_cast<std::uint32_t>(c.trackPos)
                                  : 0;
    Send((c.style & kStyleVertical) != 0 ? WM_VSCROLL : WM_HSCROLL, MakeWParam(code, pos),
         reinterpret_cast<std::intptr_t>(&c));
}

Rect CDialog::WindowRect() const {
    return {x_, y_, x_ + width_, y_ + height_};
}

void CDialog::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    Send(WM_MOVE, 0,
         static_cast<std::intptr_t>(
             MakeWParam(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))));
}

void CDialog::SetClientSize(int width, int height) {
    // The size is limited before it is stored, so WM_SIZE reports the size in force and not the
    // one asked for.
    width = std::clamp(width, 0, kMaxClientExtent);
    height = std::clamp(height, 0, kMaxClientExtent);
    width_ = width;
    height_ = height;
    Send(WM_SIZE, 0,
         static_cast<std::intptr_t>(
             MakeWParam(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))));
}

// Only records the pointer; no message is sent from here.
void CDialog::SetPointer(int x, int y, bool down) {
    pointerX_ = x;
    pointerY_ = y;
    pointerDown_ = down;
}

// Empty until a canvas exists.
gpu::PresentedImage CDialog::Picture() const {
    return canvas_ ? canvas_->Picture() : gpu::PresentedImage{};
}

std::string CDialog::DescribeState() {
    std::string out =
        "[dialog] " + text::Cp932ToUtf8(caption_) + " -> " + std::to_string(result_) + "\n";
    for (const auto& c : controls_) {
        char line[160];
        // Only the numbers go through the fixed buffer; the text can be of any length and is
        // appended separately. A list view keeps its selection in its rows, the other kinds in
        // listSelection.
        std::snprintf(line, sizeof line, "  %d kind=%d check=%d pos=%d sel=%d", c->id,
                      static_cast<int>(c->kind), c->check, c->trackPos,
                      c->kind == ControlKind::ListView ? SelectedRow(*c) : c->listSelection);
        out += line;
        out += " text=\"" + text::Cp932ToUtf8(c->text) + "\"\n";
    }
    return out;
}

// Null detaches: callers do that before they destroy the window, so the canvas does not keep a
// sink for a window that is gone.
void CDialog::AttachWindow(platform::WindowHandle window) {
    window_ = window;
    sink_ = window != nullptr ? window::CreatePresentSink(window) : nullptr;
    if (canvas_)
        canvas_->SetPresentSink(sink_, window_);
}

namespace {

// What the player does in the dialog's own window, as the layer's input.
struct WindowInput {
    // The modifier state, followed from the key events of this one window, because KeyDown takes
    // it as flags.
    bool alt = false, shift = false, ctrl = false;

    // Sorts one event of the dialog's window into the matching call: close, dropped files, text,
    // then keys and pointer. Keys and text are separate events, so a typed letter reaches the edit
    // by the Text event and not by its key.
    void Take(CDialog& d, const window::Event& e) {
        if (e.type == window::EventType::CloseRequest) {
            d.Send(WM_CLOSE);
            return;
        }
        if (e.type == window::EventType::DropFile) {
            // Files of a drop arrive one by one and are gathered until DropComplete.
            dropped.files.push_back(e.text);
            return;
        }
        if (e.type == window::EventType::DropComplete) {
            // Moved out first, so the next drop starts empty even when the dialog does not accept
            // this one.
            DropFiles drop = std::move(dropped);
            dropped = {};
            drop.x = x;
            drop.y = y;
            // The record is local, so its address is good only while WM_DROPFILES is being
            // handled.
            if (d.AcceptsFiles() && !drop.files.empty())
                d.Send(WM_DROPFILES, reinterpret_cast<std::uintptr_t>(&drop));
            return;
        }
        if (e.type == window::EventType::Text) {
            if (e.composing)
                d.SetComposition(text::Utf8ToCp932(e.text));
            else
                d.TypeText(text::Utf8ToCp932(e.text));
            return;
        }
        if (!e.hasInput)
            return;
        const input::InputEvent& in = e.input;
        const auto key = vk::MessageKey(static_cast<std::uint8_t>(in.code));
        switch (in.type) {
            case input::EventType::KeyDown:
                // The modifiers reach the focused control too (a key box
                // captures them), after their state is taken.
                if (key == vk::kMenu)
                    alt = true;
                else if (key == vk::kShift)
                    shift = true;
                else if (key == vk::kControl)
                    ctrl = true;
                d.KeyDown(key, alt, shift, ctrl);
                break;
            case input::EventType::KeyUp: {
                // Read before the flag is cleared, so the release of Alt itself still counts as
                // made with Alt held.
                const bool altHeld = alt;
                if (key == vk::kMenu)
                    alt = false;
                else if (key == vk::kShift)
                    shift = false;
                else if (key == vk::kControl)
                    ctrl = false;
                d.KeyUp(key, altHeld);
                break;
            }
            case input::EventType::MouseMove:
                x = in.x;
                y = in.y;
                d.SetPointer(in.x, in.y, pointerDown);
                break;
            case input::EventType::ButtonDown:
            case input::EventType::ButtonUp:
                x = in.x;
                y = in.y;
                // Other buttons update just the last place, which a later drop uses.
                if (in.code == vk::kLButton) {
                    pointerDown = in.type == input::EventType::ButtonDown;
                    d.SetPointer(in.x, in.y, pointerDown);
                }
                break;
            default:
                break;
        }
    }
    // Remembered between events, so a move during a drag still reports the button as down.
    bool pointerDown = false;
    int x = 0, y = 0;   // the pointer's last place
    DropFiles dropped;  // the files of a drop until its end
};

// The modeless dialogs and their windows (none while headless).
struct Modeless {
    // Not owned: the dialog's destructor takes its entry out of the list.
    CDialog* dialog;
    platform::WindowHandle window = nullptr;
    // The state last given to the window, so that ShowWindow is called on a change and not at
    // every pump.
    bool windowShown = true;
    WindowInput input;
};

std::vector<Modeless>& ModelessDialogs() {
    static std::vector<Modeless> dialogs;
    return dialogs;
}

// The result points into the list and goes stale when a dialog is registered or unregistered, so
// it has to be looked up again after dialog code has run.
Modeless* FindModeless(CDialog* dialog) {
    for (Modeless& m : ModelessDialogs())
        if (m.dialog == dialog)
            return &m;
    return nullptr;
}

// The private messages and the quit message that came while a modal dialog
// ran, queued again for the loop it returns to.
void Requeue(const std::vector<window::Event>& deferred) {
    for (const window::Event& e : deferred) {
        // The quit code travels in lparam. Events go back in the order they came.
        if (e.type == window::EventType::Quit)
            window::PostQuit(static_cast<int>(e.lparam));
        else
            window::PostMessage(e.message, e.wparam, e.lparam);
    }
}

// These two types must not be lost in a modal loop; the other events of foreign windows are simply
// dropped.
bool IsDeferred(const window::Event& e) {
    return e.type == window::EventType::Message || e.type == window::EventType::Quit;
}

// No one is there to answer: the dialog is cancelled.
void CancelUnanswered(CDialog& dialog) {
    // The procedure gets the chance to handle the cancel first. If it refuses, the dialog is ended
    // by force, so a run without anyone to answer cannot hang.
    dialog.Send(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    if (!dialog.Ended())
        dialog.End(IDCANCEL);
}

// A termination signal ends a modal dialog with its escape answer (No,
// Cancel), never one that could ask again and again, as a retry would;
// the main loop then takes the signal and quits.
bool EndOnTerminationSignal(CDialog& dialog) {
    if (!os::TerminationSignalPending())
        return false;
    CancelUnanswered(dialog);
    return true;
}

// The modal loop of a dialog with a window of its own: every window's
// events are pumped, the owner's input is dropped, the private messages
// wait until the dialog has ended.
void RunInWindow(CDialog& dialog, platform::WindowHandle window, std::uint32_t frameMs) {
    dialog.AttachWindow(window);
    // Typed text and the input method's composition reach the edits.
    window::SetTextInput(true);
    std::vector<window::Event> deferred;
    WindowInput input;
    while (!dialog.Ended()) {
        window::Event e;
        // Stops reading once the dialog has ended, so later events stay queued for the loop that
        // follows.
        while (!dialog.Ended() && window::PeekEvent(&e)) {
            if (e.window == window)
                input.Take(dialog, e);
            else if (IsDeferred(e))
                deferred.push_back(e);
        }
        // Checked once a frame, ahead of the drawing.
        if (EndOnTerminationSignal(dialog))
            break;
        dialog.Frame(static_cast<float>(frameMs) / 1000.0f);
        dialog.AdvanceClock(frameMs);
        os::Sleep(frameMs);
    }
    window::SetTextInput(false);
    // Detached before the window is destroyed, so the dialog never presents to a window that is
    // gone.
    dialog.AttachWindow(nullptr);
    window::DestroyWindow(window);
    // Done after the loop: queued back earlier, these events would just be read by the same loop
    // again.
    Requeue(deferred);
}

// The modal loop of a dialog over a full-screen owner: drawn over the
// owner's last frame in the owner's window, which gives it its input (the
// owner takes none meanwhile); a script's steps, one a frame, answer it as
// they do without a window.
void RunOverOwner(CDialog& dialog, const COwnerOverlay& overlay, platform::WindowHandle owner,
                  const DialogScript::Steps* steps, std::uint32_t frameMs) {
    window::SetTextInput(true);
    std::vector<window::Event> deferred;
    WindowInput input;
    std::size_t next = 0;
    while (!dialog.Ended()) {
        window::Event e;
        while (!dialog.Ended() && window::PeekEvent(&e)) {
            if (e.window == owner) {
                if (e.hasInput)
                    overlay.MapPointer(&e.input.x, &e.input.y);
                input.Take(dialog, e);
            } else if (IsDeferred(e)) {
                deferred.push_back(e);
            }
        }
        if (dialog.Ended() || EndOnTerminationSignal(dialog))
            break;
        if (steps != nullptr) {
            // The script ran out while the dialog is still open, so it is cancelled rather than
            // left waiting.
            if (next == steps->size()) {
                CancelUnanswered(dialog);
                break;
            }
            ApplyStep(dialog, (*steps)[next++]);
        }
        dialog.Frame(static_cast<float>(frameMs) / 1000.0f);
        // Follows Frame, whose picture it shows over the owner's frame.
        overlay.Show(dialog.Picture());
        dialog.AdvanceClock(frameMs);
        // Scripted runs do not wait; their time advances by the frame length alone.
        if (steps == nullptr)
            os::Sleep(frameMs);
    }
    window::SetTextInput(false);
    overlay.Restore();
    Requeue(deferred);
}

}  // namespace

// Null and a dialog already listed are ignored. The window comes later, from the first pump that
// finds the dialog shown.
void RegisterModeless(CDialog* dialog) {
    if (dialog != nullptr && FindModeless(dialog) == nullptr)
        ModelessDialogs().push_back({dialog, nullptr, true, {}});
}

// Closes the dialog's window, if it has one, and forgets the entry; an unknown dialog is ignored,
// so the destructor can call this for modal ones too.
void UnregisterModeless(CDialog* dialog) {
    auto& all = ModelessDialogs();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->dialog == dialog) {
            if (it->window != nullptr) {
                dialog->AttachWindow(nullptr);
                window::DestroyWindow(it->window);
            }
            all.erase(it);
            return;
        }
}

// Walks a copy of the list, because a dialog's timers and messages may register or unregister
// others, itself included.
void PumpModelessDialogs(std::uint32_t elapsedMs) {
    std::vector<CDialog*> all;
    for (const Modeless& m : ModelessDialogs())
        all.push_back(m.dialog);
    for (CDialog* d : all) {
        Modeless* m = FindModeless(d);
        if (m == nullptr)
            continue;  // unregistered by an earlier dialog's step
        // Made at first showing, so a dialog that stays hidden gets no window. Where none can be
        // made, the entry stays null and the next pump tries again.
        if (m->window == nullptr && d->IsShown()) {
            m->window =
                window::CreateDialogWindow(d->Owner(), text::Cp932ToUtf8(d->Caption()).c_str(),
                                           d->ClientWidth(), d->ClientHeight(), false);
            if (m->window != nullptr)
                d->AttachWindow(m->window);
        }
        if (m->window != nullptr && m->windowShown != d->IsShown()) {
            m->windowShown = d->IsShown();
            window::ShowWindow(m->window, m->windowShown);
        }
        // Hidden dialogs still run their timers and posted messages; just the drawing is skipped.
        d->AdvanceClock(elapsedMs);
        // The step may have unregistered the dialog or destroyed it, so the list is asked before d
        // is used again.
        if (FindModeless(d) != nullptr && d->IsShown())
            d->Frame(static_cast<float>(elapsedMs) / 1000.0f);
    }
}

// True when the event belonged to a modeless dialog and the caller should not handle it further.
bool DispatchDialogEvent(const window::Event& e) {
    // Entries without a window hold null, so an event without one would otherwise match them.
    if (e.window == nullptr)
        return false;
    for (Modeless& m : ModelessDialogs()) {
        if (m.window != e.window)
            continue;
        if (e.type == window::EventType::FocusGained || e.type == window::EventType::FocusLost)
            m.dialog->Send(WM_ACTIVATE, e.type == window::EventType::FocusGained ? 1 : 0);
        else
            m.input.Take(*m.dialog, e);
        // Leaves at once, since the handler may have changed the list being walked.
        return true;
    }
    return false;
}

namespace {
// A modal dialog's own window on a display; null headless.
platform::WindowHandle OwnWindow(const CDialog& dialog) {
    return window::CreateDialogWindow(dialog.Owner(), text::Cp932ToUtf8(dialog.Caption()).c_str(),
                                      dialog.ClientWidth(), dialog.ClientHeight(), true);
}
}  // namespace

// Blocks until the dialog has ended and returns its result. It picks one of three loops: over a
// full-screen owner, in a window of its own, or without a window, where a script answers or the
// dialog is cancelled.
int RunModal(CDialog& dialog) {
    const CurrentContextKeeper keeper;
    // Does nothing if the caller has already initialised the dialog, so a caller with a parameter
    // for WM_INITDIALOG can pass it beforehand.
    dialog.Initialise(0);
    DialogScript* script = ActiveDialogScript();
    // Steps are taken by caption; null means that no script answers this dialog.
    const DialogScript::Steps* steps = script != nullptr ? script->Take(dialog.Caption()) : nullptr;
    const std::uint32_t frameMs = DialogFrameMs();
    // Over a full-screen owner the dialog is drawn in the owner's window
    // (headless, only when a script answers it: no one else could).
    platform::WindowHandle owner = dialog.Owner();
    gpu::PresentedImage ownerFrame;
    if ((steps != nullptr || !window::IsHeadless()) && window::IsFullScreen(owner) &&
        window::GetShownFrame(owner, &ownerFrame)) {
        const COwnerOverlay overlay(owner, std::move(ownerFrame), dialog.ClientWidth(),
                                    dialog.ClientHeight(), dialog.Caption(),
                                    dialog.Metrics().charHeight);
        RunOverOwner(dialog, overlay, owner, steps, frameMs);
    } else if (platform::WindowHandle window = steps == nullptr ? OwnWindow(dialog) : nullptr) {
        RunInWindow(dialog, window, frameMs);
    } else {
        std::size_t next = 0;
        while (!dialog.Ended()) {
            // With no window and no steps left nobody can answer, so a dialog without a script is
            // cancelled on the first pass.
            if (steps == nullptr || next == steps->size()) {
                CancelUnanswered(dialog);
                break;
            }
            // Each step is followed by a frame and a clock advance, so its effects, posted
            // messages included, are in place before the next one.
            ApplyStep(dialog, (*steps)[next++]);
            dialog.Frame(static_cast<float>(frameMs) / 1000.0f);
            dialog.AdvanceClock(frameMs);
        }
    }
    // Read before Destroy, whose WM_DESTROY handler could still call End and change it.
    const int result = dialog.Result();
    // The controls' final states are for the developer: with the log's
    // debug switch only, as the reports' own debug channel.
    if (const char* trace = std::getenv("TALVENIA_TRACE"); trace != nullptr && *trace != '\0')
        std::fputs(dialog.DescribeState().c_str(), stderr);
    dialog.Destroy();
    return result;
}

}  // namespace talvenia::dialog
