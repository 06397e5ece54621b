/*
 * Runs a tool window filled by one report list, asks its owner for refreshes, and keeps its
 * position, size and columns in a file. OpenWindow builds the dialog, whose messages reach
 * WindowProc, and Create puts the list in it with ListProc in front of the list's own procedure.
 * Rows carry a value in their data field, which the list's delete messages and the closing path
 * hand back through OnDeleteItem. LoadLayout must run before SaveLayout can work, because it sets
 * the path. Messages to the owner go through one channel shared by all windows.
 */
#include "engine/debugwnd/DebugListWindow.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/save/SaveFolder.h"
#include "engine/ui/UIFHelpers.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/dialog/Controls.h"
#include "platform/os/LastError.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

using dialog::CDialog;
using dialog::Control;
using lib::ReportLevel;

namespace {

DebugOwnerChannel& Channel() {
    static DebugOwnerChannel channel;
    return channel;
}

bool OwnerHasFocus(platform::WindowHandle owner) {
    return Channel().hasFocus ? Channel().hasFocus(owner) : window::HasInputFocus(owner);
}

void PostToOwner(platform::WindowHandle owner, std::uint32_t message) {
    if (Channel().post)
        Channel().post(owner, message);
    else
        window::PostMessage(message);
}

// Without a send function this falls back to the same posting call as PostToOwner, so a caller
// must not count on the owner having handled the message on return.
void SendToOwner(platform::WindowHandle owner, std::uint32_t message) {
    if (Channel().send)
        Channel().send(owner, message);
    else
        window::PostMessage(message);
}

void FocusOwner(platform::WindowHandle owner) {
    if (Channel().focus)
        Channel().focus(owner);
    else
        window::BringToFront(owner);
}

// The window classes registered now: a second registration fails.
std::set<std::string>& Classes() {
    static std::set<std::string> classes;
    return classes;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Inverse of PutWord; p must point at four readable bytes. The top byte is widened to unsigned
// before its shift, because shifting an int by 24 could run into the sign bit.
std::int32_t Word(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// Reads one stored field, reporting a failure.
bool ReadField(lib::IRFile* file, void* buffer, std::uint32_t size, std::uint16_t* crc) {
    const HRESULT hr =
        crc != nullptr ? file->ReadWithCrc(buffer, size, crc) : file->Read(buffer, size);
    if (Failed(hr)) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

}  // namespace

DebugOwnerChannel SetDebugOwnerChannel(DebugOwnerChannel channel) {
    // The whole channel is swapped, not merged: a member left null in the new one does not inherit
    // the earlier function.
    DebugOwnerChannel previous = std::move(Channel());
    Channel() = std::move(channel);
    return previous;
}

CDebugListWindow::CDebugListWindow() = default;

CDebugListWindow::~CDebugListWindow() {
    // A derived window is already gone here: only this class's release runs.
    CloseWindowAs(false);
}

// Registers the class name, builds the dialog and calls the virtual Create, so a derived window
// can add its own controls. Returns false for a null owner, an empty name, a name already
// registered, or a failed Create. className also becomes the caption, from which LoadLayout builds
// the file name.
bool CDebugListWindow::OpenWindow(platform::WindowHandle owner, int width, int height,
                                  const char* className, const std::vector<DebugColumn>& columns,
                                  const std::vector<std::string>& tips, std::uint32_t ownerMessage,
                                  std::uint32_t timerMs) {
    if (owner == nullptr || className == nullptr || *className == '\0')
        return false;
    owner_ = owner;
    ownerMessage_ = ownerMessage;
    // A negative width asks for one that fits the columns: 17 + 4 * 4 + 2 * 2 = 37 pixels plus
    // their widths, so columns of 100 and 60 give 197.
    if (width < 0) {
        width = kMetricHScroll + 4 * kMetricFrame + 2 * kMetricEdge;
        for (const DebugColumn& c : columns)
            width += c.width;
    }
    if (!Classes().insert(className).second)
        return false;
    dialog::DialogTemplate t;
    t.caption = className;
    t.face = text::Cp932("ＭＳ ゴシック");
    auto window = std::make_unique<CDialog>(
        t, [this](CDialog&, std::uint32_t m, std::uint64_t w, std::intptr_t l) -> std::intptr_t {
            const std::intptr_t r = WindowProc(m, w, l);
            // Closing only hides: the layer must not end the window.
            return m == dialog::WM_CLOSE ? 1 : r;
        });
    window->SetClientSize(width, height);
    window_ = std::move(window);
    // Create takes only the dialog, so the columns and tips reach it through these members;
    // UpdateHeaderTips goes on reading pendingTips_ later.
    pendingColumns_ = columns;
    pendingTips_ = tips;
    // The creation message.
    if (!Create(*window_)) {
        CloseWindow();
        return false;
    }
    window_->Initialise(0);
    className_ = className;
    dialog::RegisterModeless(window_.get());
    if (ownerMessage != kNoOwnerMessage && timerMs != 0)
        window_->SetTimer(kDebugTimerId, timerMs);
    return true;
}

bool CDebugListWindow::Create(CDialog& window) {
    dialog::ControlTemplate lt;
    lt.id = kDebugListId;
    lt.kind = dialog::ControlKind::ListView;
    lt.text = "List";
    lt.tabStop = true;
    list_ = window.AddControl(lt, {0, 0, window.ClientWidth(), window.ClientHeight()});
    if (list_ == nullptr)
        return false;
    list_->userData = reinterpret_cast<std::intptr_t>(this);
    // ListProc goes in front of the list's own procedure, which is kept for CallPrevWindowProc and
    // put back by Destroy. It must be in place before ResetRows, whose delete message is meant to
    // pass through it.
    listPrevious_ = std::move(list_->proc);
    list_->proc = [this](Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
        return ListProc(c, m, w, l);
    };
    list_->gridLines = true;
    for (std::size_t i = 0; i < pendingColumns_.size(); ++i) {
        const DebugColumn& c = pendingColumns_[i];
        dialog::InsertColumn(*list_, static_cast<int>(i), {c.text, c.width, c.format});
    }
    font_.Create(12, text::Cp932("ＭＳ ゴシック"), 0);
    tooltip_ = dialog::CreateTooltip(&window);
    if (tooltip_ == nullptr)
        return false;
    UpdateHeaderTips();
    ResetRows();
    return true;
}

void CDebugListWindow::CloseWindow() {
    CloseWindowAs(true);
}

void CDebugListWindow::CloseWindowAs(bool dispatch) {
    if (window_ != nullptr) {
        dialog::UnregisterModeless(window_.get());
        window_->Destroy();
        // Destroying the dialog can bring WM_DESTROY to WindowProc, which runs Destroy and clears
        // list_. This test keeps the release from running twice and covers the case where it has
        // not run yet. window_ is reset afterwards, since list_ points at a control of that
        // dialog.
        if (list_ != nullptr) {
            if (dispatch)
                Destroy();
            else
                CDebugListWindow::Destroy();
        }
        window_.reset();
    }
    if (!className_.empty())
        Classes().erase(className_);
    className_.clear();
}

// Gives each row's value to OnDeleteItem, takes ListProc out of the list and drops the tooltip and
// font. list_ becomes null at the end, which the other methods read as closed. A derived override
// has to call this version, as nothing else restores the list's procedure.
void CDebugListWindow::Destroy() {
    if (list_ != nullptr) {
        for (int row = 0; row < GetRowCount(); ++row)
            ReleaseRowData(row);
        list_->proc = std::move(listPrevious_);
        list_->userData = 0;
    }
    tooltip_.reset();
    font_.Delete();
    list_ = nullptr;
}

// Hands the row's value to OnDeleteItem and zeroes it, so a later pass over the row does not hand
// out the same value twice. The row itself stays, and the empty last row is skipped. list_ must
// not be null here.
void CDebugListWindow::ReleaseRowData(int row) {
    auto& rows = list_->rows;
    if (row < 0 || row >= GetRowCount())
        return;
    OnDeleteItem(rows[static_cast<std::size_t>(row)].data);
    rows[static_cast<std::size_t>(row)].data = 0;
}

// Values are released before the previous procedure sees the message, while the rows can still be
// read. For LVM_DELETEITEM wparam is the row index; the other two messages release every data row.
std::intptr_t CDebugListWindow::ListProc(Control& c, std::uint32_t message, std::uint64_t wparam,
                                         std::intptr_t lparam) {
    if (message == dialog::WM_DESTROY || message == dialog::LVM_DELETEALLITEMS) {
        for (int row = 0; row < GetRowCount(); ++row)
            ReleaseRowData(row);
    } else if (message == dialog::LVM_DELETEITEM) {
        ReleaseRowData(static_cast<int>(wparam));
    }
    return CallPrevWindowProc(&listPrevious_, c, message, wparam, lparam);
}

void CDebugListWindow::ResetRows() {
    if (list_ == nullptr)
        return;
    // Sent through the list's current procedure, so that ListProc releases the row values first;
    // the insertion then restores the one empty row that GetRowCount leaves out.
    CallPrevWindowProc(&list_->proc, *list_, dialog::LVM_DELETEALLITEMS, 0, 0);
    dialog::InsertRow(*list_, 0, "", 0);
}

// Counts data rows without the empty last one: five rows in the control give 4. Without a list the
// answer is -1, so loops up to it do not run and IsValidRow refuses row 0.
int CDebugListWindow::GetRowCount() const {
    return list_ != nullptr ? static_cast<int>(list_->rows.size()) - 1 : -1;
}

// The limit is the control's full row count, so the empty last row is readable too, unlike in
// IsValidRow. 0 stands both for a bad row and for a row with no value.
std::intptr_t CDebugListWindow::GetItemData(int row) const {
    if (list_ == nullptr || row < 0 || row >= static_cast<int>(list_->rows.size()))
        return 0;
    return list_->rows[static_cast<std::size_t>(row)].data;
}

// Overwrites the value without calling OnDeleteItem; if the old one needs releasing, the caller
// does that first.
bool CDebugListWindow::SetItemData(int row, std::intptr_t value) {
    if (list_ == nullptr || row < 0 || row >= static_cast<int>(list_->rows.size()))
        return false;
    list_->rows[static_cast<std::size_t>(row)].data = value;
    return true;
}

void CDebugListWindow::UpdateHeaderTips() {
    if (list_ == nullptr || tooltip_ == nullptr)
        return;
    tipAreas_.assign(list_->columns.size(), {});
    list_->tipAreas.clear();
    int x = list_->rect.left;
    const int h = dialog::ListHeaderHeight(*list_);
    // Walks the columns in display order to add up x, but stores each area under the column's own
    // index. With widths 100 and 60, order 1, 0 and a left edge of 0, column 1 covers 0 to 60 and
    // column 0 covers 60 to 160.
    for (int index : list_->order) {
        const auto i = static_cast<std::size_t>(index);
        const int w = list_->columns[i].width;
        tipAreas_[i] = {x, list_->rect.top, x + w, list_->rect.top + h};
        // The column's tip text when one was given, else the column's own.
        const std::string& text = i < pendingTips_.size() && !pendingTips_[i].empty()
                                      ? pendingTips_[i]
                                      : list_->columns[i].text;
        dialog::AddTooltipArea(tooltip_.get(), list_, tipAreas_[i], text.c_str());
        x += w;
    }
}

bool CDebugListWindow::IsValidRow(int row, int allowNegative) {
    if (row >= GetRowCount())
        return false;
    return !(row < 0 && allowNegative < 1);
}

bool CDebugListWindow::UserCheck1(std::intptr_t, std::intptr_t, std::intptr_t) {
    return true;
}
bool CDebugListWindow::UserCheck2(std::intptr_t, std::intptr_t, std::intptr_t) {
    return true;
}
void CDebugListWindow::OnDeleteItem(std::intptr_t) {}
bool CDebugListWindow::OnNotify(dialog::NotifyHeader*, std::intptr_t*) {
    return false;
}
bool CDebugListWindow::OnCommand(Control*, int, int, std::intptr_t*) {
    return false;
}

std::intptr_t CDebugListWindow::WindowProc(std::uint32_t message, std::uint64_t wparam,
                                           std::intptr_t lparam) {
    switch (message) {
        case dialog::WM_DESTROY:
            Destroy();
            return 0;
        case dialog::WM_SIZE:
            if (list_ != nullptr && window_ != nullptr)
                list_->rect = {0, 0, window_->ClientWidth(), window_->ClientHeight()};
            return 0;
        case dialog::WM_ACTIVATE:
            if (ownerMessage_ != kNoOwnerMessage)
                SendToOwner(owner_, ownerMessage_);
            return 0;
        case dialog::WM_CLOSE:
            // The layout is sent, not posted, so it is saved before the window is hidden. The list
            // and its rows stay for the next time the window is shown.
            window_->Send(kMsgSaveLayout);
            window_->Show(false);
            FocusOwner(owner_);
            return 0;
        case dialog::WM_NOTIFY: {
            auto* header = reinterpret_cast<dialog::NotifyHeader*>(lparam);
            if (header == nullptr)
                return 0;
            // Posted rather than done here, so that the control can finish this notice and hold
            // its new width or order before UpdateHeaderTips reads it. The same notice still goes
            // on to OnNotify.
            if (header->code == dialog::HDN_ENDTRACKA || header->code == dialog::HDN_ENDTRACKW ||
                header->code == dialog::HDN_ENDDRAG)
                window_->Post(kMsgUpdateHeaderTips);
            std::intptr_t result = 0;
            return OnNotify(header, &result) ? result : 0;
        }
        case dialog::WM_COMMAND: {
            std::intptr_t result = 0;
            return OnCommand(reinterpret_cast<Control*>(lparam), dialog::LowWord(wparam),
                             dialog::HighWord(wparam), &result)
                       ? result
                       : 0;
        }
        case dialog::WM_TIMER:
            if (wparam == kDebugTimerId && owner_ != nullptr && OwnerHasFocus(owner_)) {
                PostOwnerMessage();
                return 1;
            }
            return 0;
        case dialog::WM_MOUSEWHEEL: {
            const auto x =
                static_cast<std::int16_t>(dialog::LowWord(static_cast<std::uint64_t>(lparam)));
            const auto y =
                static_cast<std::int16_t>(dialog::HighWord(static_cast<std::uint64_t>(lparam)));
            if (list_ != nullptr &&
                IsPointInRectangle({x, y}, {list_->rect.left, list_->rect.top, list_->rect.right,
                                            list_->rect.bottom}))
                dialog::CallControlProc(list_->proc, *list_, message, wparam, lparam);
            return 0;
        }
        case kMsgUpdateHeaderTips:
            UpdateHeaderTips();
            return 0;
        case kMsgSaveLayout:
            SaveLayout();
            return 0;
        default:
            return 0;
    }
}

void CDebugListWindow::PostOwnerMessage() {
    if (ownerMessage_ != kNoOwnerMessage)
        PostToOwner(owner_, ownerMessage_);
}

bool CDebugListWindow::LoadLayout() {
    if (window_ == nullptr) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        lib::Report(SRCLOC, ReportLevel::Information, "no ini file name.");
        return false;
    }
    char path[512];
    std::snprintf(path, sizeof path, "%sdbw-%s.ini", SaveFolderPath().c_str(),
                  window_->Caption().c_str());
    // Kept even when the open below fails: SaveLayout refuses to run without a path, so this is
    // what lets a window with no file yet try to write one when it closes.
    layoutPath_ = path;
    lib::CRWFile file;
    if (Failed(file.Open(path, true, false, false))) {
        lib::Report(SRCLOC, ReportLevel::Warning, "ini file open failed. : %s : code=%u", path,
                    os::GetLastError());
        return false;
    }
    const bool ok = LoadLayoutFrom(&file, layoutPath_);
    (void)file.Close();
    return ok;
}

// Everything that can refuse the file is checked before the window is touched, so a false return
// leaves position, size and columns as they were.
bool CDebugListWindow::LoadLayoutFrom(lib::IRFile* file, const std::string& path) {
    if (file == nullptr || list_ == nullptr)
        return false;
    const auto failed = [&] {
        lib::Report(SRCLOC, ReportLevel::Error, "ini file load failed. : %s", path.c_str());
        return false;
    };
    std::uint16_t crc = lib::Crc16Update(nullptr, 0, nullptr);
    std::uint8_t head[kLayoutHeaderSize];
    if (!ReadField(file, head, 4, &crc))
        return failed();
    if (head[0] != 'D' || head[1] != 'B' || head[2] != 'L' || head[3] != 'W') {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return failed();
    }
    if (!ReadField(file, head + 4, 20, &crc))
        return failed();
    const std::int32_t left = Word(head + 4), top = Word(head + 8), width = Word(head + 12),
                       height = Word(head + 16), count = Word(head + 20);
    const auto columns = static_cast<std::int32_t>(list_->columns.size());
    if (count < 0 || count > columns) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return failed();
    }
    const auto n = static_cast<std::size_t>(count);
    // Widths, order and checksum in one block. With n = 3 it is 26 bytes: widths from 0, order
    // from 12, checksum from 24.
    std::vector<std::uint8_t> body(8 * n + 2);
    // Only the two checksum bytes of this block go into crc. Running a CRC over data followed by
    // its own value, high byte first, ends at 0, which is what the test below expects.
    if (!ReadField(file, body.data(), static_cast<std::uint32_t>(8 * n), nullptr) ||
        !ReadField(file, body.data() + 8 * n, 2, &crc))
        return failed();
    if (crc != 0) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return failed();
    }
    std::vector<int> order;
    for (std::size_t i = 0; i < n; ++i)
        order.push_back(Word(body.data() + 4 * n + 4 * i));
    // The order is outside the CRC: it must name each column at most once.
    std::vector<int> applied;
    std::vector<bool> named(static_cast<std::size_t>(columns), false);
    bool arrangement = true;
    // A negative, too large or repeated index makes the order unusable; the loop stops there and
    // the present order is kept, while position and size are still applied.
    for (int o : order) {
        if (o < 0 || o >= columns || named[static_cast<std::size_t>(o)]) {
            arrangement = false;
            break;
        }
        named[static_cast<std::size_t>(o)] = true;
        applied.push_back(o);
    }
    // Widths are stored by column index, so they are applied only when the file describes the same
    // number of columns. Just the low 16 bits count: 65636 would become 100.
    if (count == columns) {
        for (std::size_t i = 0; i < n; ++i)
            list_->columns[i].width =
                static_cast<std::uint16_t>(Word(body.data() + 4 * i) & 0xFFFF);
    } else {
        lib::Report(SRCLOC, ReportLevel::Warning, "warning");
    }
    window_->MoveTo(left, top);
    window_->SetClientSize(width, height);
    if (!arrangement) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
    } else {
        // Fewer stored entries: the other columns follow in their present order.
        for (int o : list_->order)
            if (!named[static_cast<std::size_t>(o)])
                applied.push_back(o);
        // With four columns in order 0, 1, 2, 3 and stored entries 2, 0, applied is now 2, 0, 1,
        // 3.
        dialog::SetColumnOrder(*list_, applied);
    }
    UpdateHeaderTips();
    return true;
}

bool CDebugListWindow::SaveLayout() {
    lib::Report(SRCLOC, ReportLevel::Information, "debug window ini save.");
    if (layoutPath_.empty()) {
        lib::Report(SRCLOC, ReportLevel::Information, "no ini file name.");
        return false;
    }
    if (window_ == nullptr || list_ == nullptr)
        return false;
    const auto failed = [] {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        lib::Report(SRCLOC, ReportLevel::Error, "ini file save failed.");
        return false;
    };
    std::vector<std::uint8_t> bytes = {'D', 'B', 'L', 'W'};
    const dialog::Rect r = window_->WindowRect();
    PutWord(bytes, static_cast<std::uint32_t>(r.left));
    PutWord(bytes, static_cast<std::uint32_t>(r.top));
    PutWord(bytes, static_cast<std::uint32_t>(r.Width()));
    PutWord(bytes, static_cast<std::uint32_t>(r.Height()));
    PutWord(bytes, static_cast<std::uint32_t>(list_->columns.size()));
    std::uint16_t crc = 0;
    // Taken here, while bytes holds just the 24 header bytes; the widths and order appended below
    // stay out of it.
    const std::uint16_t sum = lib::Crc16Update(bytes.data(), bytes.size(), &crc);
    for (const dialog::ListColumn& c : list_->columns) {
        // A negative width stops the save before the file is opened, so an existing file stays as
        // it is.
        if (c.width < 0)
            return failed();
        PutWord(bytes, static_cast<std::uint32_t>(c.width));
    }
    for (int o : list_->order)
        PutWord(bytes, static_cast<std::uint32_t>(o));
    bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
    bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    lib::CRWFile file;
    if (Failed(file.Open(layoutPath_.c_str(), false, true, true))) {
        lib::Report(SRCLOC, ReportLevel::Error, "ini file open failed. : code=%u",
                    os::GetLastError());
        return false;
    }
    const bool ok = Succeeded(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    (void)file.Close();
    return ok || failed();
}

std::intptr_t CallPrevWindowProc(const dialog::ControlProc* previous, Control& control,
                                 std::uint32_t message, std::uint64_t wparam,
                                 std::intptr_t lparam) {
    if (previous == nullptr) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return 0;
    }
    return dialog::CallControlProc(*previous, control, message, wparam, lparam);
}

// Steps by whole characters, so a trail byte that equals the searched character is no match: the
// CP932 bytes 95 5C form one character although 5C alone is a backslash. The terminator is not
// searched, so looking for it gives null.
const char* FindLastChar(const char* text, char character) {
    if (text == nullptr)
        return nullptr;
    const char* found = nullptr;
    for (const char* p = text; *p != '\0'; p = text::NextChar(p))
        if (*p == character)
            found = p;
    return found;
}

const char* FindLastCharAlias(const char* text, char character) {
    return FindLastChar(text, character);
}

void DrawDebugTextLine() {}

}  // namespace talvenia::engine
