/*
 * Runs the configuration screen as two nested tasks. StartConfigScreen makes an outer root task
 * that freezes the scene, starts the screen task and waits for its end. The screen task is a state
 * machine: Step calls one state function per frame, and user input reaches it through
 * OnItemMessage, which locks the items and picks the next state. Three copies of the settings are
 * in play: backup as they stood on opening, edit as the working copy, and the live g_SystemInf,
 * which previews a few values. Closing applies edit or restores backup, then fades out.
 */
#include "engine/configmode/ConfigMode.h"

#include <algorithm>
#include <cmath>

#include "engine/dialog/InterruptBg.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/Load4ag.h"
#include "engine/save/SaveSlots.h"
#include "engine/scenario/SkipState.h"
#include "engine/settings/SettingsSheet.h"
#include "engine/sound/SndManager.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

using namespace configmode;
using dialogparts::RequestSound;

namespace {

constexpr const char* kArchive = "wnd.arc";
constexpr const char* kPicture = "Config.4ag";
// Indices of two confirmation switches whose live values are carried over when the whole settings
// are replaced on closing.
constexpr std::uint32_t kConfirmApply = 9;
constexpr std::uint32_t kConfirmDiscard = 10;
// Tab k stands at x = 34 + 70 k, so the four tabs begin at 34, 104, 174 and 244. Item and picture
// sizes differ: the atlas cell is 66 x 33.
constexpr std::int32_t kTabX = 34, kTabY = 529, kTabW = 70, kTabH = 34;
constexpr std::int32_t kHelpX = 439, kHelpY = 504, kHelpW = 324, kHelpH = 43;

const char* TabHelp(std::uint32_t page) {
    return page == 0 ? text::Cp932("基本的な設定を行います。")
                     : text::Cp932("キャラクターの音声に関する設定を行います。");
}

// The order is that of the ids from kDetailId up: details, defaults, apply and close, discard and
// close. j must be 0 to 3.
const char* ButtonHelp(std::uint32_t j) {
    static const char* const kHelp[4] = {
        text::Cp932("ゲームの詳細な設定を行います。"), text::Cp932("設定を初期状態に戻します。"),
        text::Cp932("設定を適用してコンフィグ画面を閉じます。"),
        text::Cp932("設定を変更前の状態に戻してコンフィグ画面を閉じます。")};
    return kHelp[j];
}

HRESULT CreatePageAt(std::uint32_t index, CConfigModePgae** out) {
    // Page 0 is the basic page, so its entry is a filler; pages 1 to 3 pass 0, 10 and 20 to the
    // voice page.
    static constexpr std::uint32_t kFirst[kPages] = {0, 0, 10, 20};
    return index == 0 ? CreateBasicPage(out) : CreateVoicePage(kFirst[index], out);
}

// The form procedure of the root panel, whose user pointer is the screen's work. Without one the
// message gets the default handling.
std::int32_t RootProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CTWork_ConfigMode*>(user);
    if (work == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    return work->OnItemMessage(item, message, payload, user);
}

HRESULT ConfigNotify(CTaskInfo* task, std::uint32_t code, void*) {
    CTWork_ConfigMode* w = nullptr;
    if (const HRESULT hr = GetConfigModeWork(task, &w); Failed(hr))
        return hr;
    return w->OnNotify(code);
}

// False tells the caller that the work was not found or that the page could not be restored.
bool ConfigAfterReset(CTaskInfo* task) {
    CTWork_ConfigMode* w = nullptr;
    return Succeeded(GetConfigModeWork(task, &w)) && w->OnDeviceReset();
}

// Turns the art table into a nine-part window. Part 8 is the centre, hidden for a frame that must
// leave its inside open, as the focus frame does. The window starts at opacity 0, so whoever shows
// it has to set an opacity first.
HRESULT InitFrame(AdvWindow::CPolyWindow* window, const configart::SFrameArt& art,
                  CVTexture* texture) {
    AdvWindow::SPolyWindowDesc d{};
    std::copy(std::begin(art.frame), std::end(art.frame), d.frame);
    for (std::uint32_t i = 0; i < 9; ++i)
        d.parts[i] = {art.parts[i][0], art.parts[i][1],
                      i == 8 && !art.centre ? AdvWindow::kPolyPartHidden : 17u};
    d.texture = texture;
    if (const HRESULT hr = window->Initialize(&d); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    window->SetOpacity(0);
    return S_OK;
}

// 20 x pow of the phase position (or of what is left of it).
double Curve(std::uint32_t t, std::uint32_t length, double exponent, bool reverse) {
    // Runs from 0 to 20, or from 20 to 0 in reverse. The position must stay within 0 to 1, which
    // Advance ensures by clamping the time to the length: a negative base with a fractional
    // exponent would give NaN.
    const double p = static_cast<double>(t) / length;
    return std::pow(reverse ? 1.0 - p : p, exponent) * 20.0;
}

// Results truncate toward zero.
std::int32_t Truncate(double v) {
    return static_cast<std::int32_t>(v);
}

}  // namespace

// The outer task.

CTWork_ConfigInter::~CTWork_ConfigInter() {
    capture.End();
    EndTask(screen);
    EndTask(background);
}

// Prepares the outer task and asks for it as the new root. While another root switch is pending it
// answers HR_BUSY before anything is created. A failed capture releases the new task again, so the
// caller is left with nothing to clean up.
HRESULT StartConfigScreen(std::uint8_t* mouse) {
    if (GetPendingRootTask() != nullptr)
        return HR_BUSY;
    CTaskInfo* node = nullptr;
    auto* w =
        dialogparts::CreateTaskWithWork<CTWork_ConfigInter>(nullptr, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    node->SetMovePriority(0);
    node->SetDrawPriority(0);
    node->SetMoveFunc(ConfigInterLoad, nullptr);
    node->SetDrawFunc(NullDraw, nullptr);
    w->node = node;
    w->mouseMode = mouse != nullptr ? *mouse : 0;
    // The pointer is kept, not just its value: ConfigInterWait writes through it when the screen
    // has ended, so the caller's byte must live that long.
    w->callerMouse = mouse;
    (void)node->Enable();  // not linked: no parent to answer
    if (const HRESULT hr = w->capture.Begin(); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    TheFrameTimer().RequestSkip();
    (void)RequestRootTask(node);  // nothing is pending: checked above
    return S_OK;
}

HRESULT GetConfigInterWork(CTaskInfo* node, CTWork_ConfigInter** out) {
    return GetTaskWork(node, out);
}

HRESULT GetConfigModeWork(CTaskInfo* node, CTWork_ConfigMode** out) {
    return GetTaskWork(node, out);
}

// The outer task's first move function. Each step runs only if the one before succeeded, and a
// failure anywhere ends in FatalTask. The screen is created into w->screen, the slot that
// ConfigInterWait watches.
TaskResult ConfigInterLoad(CTaskInfo* task) {
    CTWork_ConfigInter* w = nullptr;
    HRESULT hr = GetConfigInterWork(task, &w);
    if (Succeeded(hr))
        hr = w->capture.ShowBackground(&w->background, task);
    CTaskInfo* screen = nullptr;
    CTWork_ConfigMode* s = nullptr;
    if (Succeeded(hr)) {
        s = dialogparts::CreateTaskWithWork<CTWork_ConfigMode>(&w->screen, ReleaseWorkCallback,
                                                               &screen);
        hr = s != nullptr ? S_OK : E_FAIL;
    }
    if (Succeeded(hr)) {
        screen->SetMovePriority(10);
        screen->SetDrawPriority(10);
        (void)screen->Enable();
        // The draw function is known before linking: only then is the
        // node drawn.
        hr = s->Init(screen, &w->mouseMode);
        // A screen whose Init failed was not linked under the outer task, so it is released here
        // by hand.
        if (Succeeded(hr))
            LinkTask(task, screen);
        else
            ReleaseTask(screen, SRCLOC);
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    task->SetMoveFunc(ConfigInterWait, nullptr);
    return TaskResult::Continue;
}

// Polls until the screen task is gone, which StateCloseEnd brings about by disabling it. The mouse
// mode returns in two hops: the screen writes it to w->mouseMode, and from there it goes to the
// caller's byte.
TaskResult ConfigInterWait(CTaskInfo* task) {
    CTWork_ConfigInter* w = nullptr;
    if (const HRESULT hr = GetConfigInterWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (IsTaskAlive(w->screen))
        return TaskResult::Continue;
    if (w->callerMouse != nullptr)
        *w->callerMouse = w->mouseMode;
    task->SetMoveFunc(AdvanceStep, ConfigInterFinish);
    return TaskResult::Continue;
}

TaskResult ConfigInterFinish(CTaskInfo* task) {
    (void)task->Disable();
    return TaskResult::Continue;
}

// Advances the state machine by the frame's time in milliseconds. An error code from a state
// function is fatal here, so states return one only when the screen cannot go on.
TaskResult ConfigMove(CTaskInfo* task) {
    CTWork_ConfigMode* w = nullptr;
    HRESULT hr = GetConfigModeWork(task, &w);
    if (Succeeded(hr))
        hr = w->Step(TheFrameTimer().GetFrameDelta());
    return Failed(hr) ? FatalTask(SRCLOC, hr, nullptr) : TaskResult::Continue;
}

TaskResult ConfigDraw(CTaskInfo* task) {
    CTWork_ConfigMode* w = nullptr;
    if (const HRESULT hr = GetConfigModeWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return dialogparts::DrawInScene([w] { return w->Draw(); });
}

// The screen task.

const CTWork_ConfigMode::StateFunc CTWork_ConfigMode::kStates[kStateCount] = {
    &CTWork_ConfigMode::StateNothing,      &CTWork_ConfigMode::StateLoad,
    &CTWork_ConfigMode::StateOpenFade,     &CTWork_ConfigMode::StateOpenDone,
    &CTWork_ConfigMode::StateOpenEnable,   &CTWork_ConfigMode::StateIdle,
    &CTWork_ConfigMode::StatePageStart,    &CTWork_ConfigMode::StatePageOut,
    &CTWork_ConfigMode::StatePageCreate,   &CTWork_ConfigMode::StatePageIn,
    &CTWork_ConfigMode::StatePageDone,     &CTWork_ConfigMode::StatePageStart,
    &CTWork_ConfigMode::StatePageOut,      &CTWork_ConfigMode::StatePageCreate,
    &CTWork_ConfigMode::StatePageIn,       &CTWork_ConfigMode::StatePageDone,
    &CTWork_ConfigMode::StatePageSwitched, &CTWork_ConfigMode::StateCloseStart,
    &CTWork_ConfigMode::StateCloseFade,    &CTWork_ConfigMode::StateCloseEnd,
    &CTWork_ConfigMode::StateNothing,      &CTWork_ConfigMode::StateDetailStart,
    &CTWork_ConfigMode::StateDetailSheet,  &CTWork_ConfigMode::StateDetailDone,
    &CTWork_ConfigMode::StateApplyAsk,     &CTWork_ConfigMode::StateApplyWait,
    &CTWork_ConfigMode::StateDiscardAsk,   &CTWork_ConfigMode::StateDiscardWait,
    &CTWork_ConfigMode::StateResetAsk,     &CTWork_ConfigMode::StateResetWait,
};

CTWork_ConfigMode::CTWork_ConfigMode() = default;

// The order matters. The page goes while the root its items hang from still exists, the help field
// is detached from the glyph textures before it is released, and the atlas is deleted before the
// picture attached to it as its system memory.
CTWork_ConfigMode::~CTWork_ConfigMode() {
    if (page != nullptr)
        (void)page->Release();
    page.reset();
    dialogparts::DestroyItem(&root);
    EndTask(dialog);
    glyphs.DetachAllFields();
    glyphs.ReleaseTextures();
    help.Release();
    if (atlas != nullptr)
        (void)g_Graphics.DeleteTexture(atlas);
    atlas = nullptr;
    picture.Term();
}

// Hooks the screen's callbacks into its task and arms state 1; the loading itself happens in the
// first Step. Drawing stays off until then because Draw needs the atlas. A null out means mouse
// mode 0 and nothing written back at the end.
HRESULT CTWork_ConfigMode::Init(CTaskInfo* own, std::uint8_t* out) {
    if (own == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    own->SetMoveFunc(ConfigMove, nullptr);
    own->SetDrawFunc(ConfigDraw, nullptr);
    own->SetNotifyFunc(ConfigNotify);
    own->SetResetDeviceFunc(ConfigAfterReset);
    DisableTaskDraw(own);
    node = own;
    mouseOut = out;
    mouseMode = out != nullptr ? static_cast<char>(*out) : '\0';
    if (const HRESULT hr = blur.SetLevel(5); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    pageIndex = 0;
    return SetState(1);
}

// Changes just the index, so the new state's function first runs in the next Step, one frame
// later. An index out of range leaves the state as it was.
HRESULT CTWork_ConfigMode::SetState(std::uint32_t index) {
    if (index >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state = index;
    return S_OK;
}

// The index selects the function: 1 to 5 open the screen and idle, 6 to 10 change to a higher
// page, 11 to 15 to a lower one, 16 ends both changes, 17 to 19 close, 21 to 23 show the details,
// and 24 to 29 ask and wait for apply, discard and reset.
HRESULT CTWork_ConfigMode::Step(std::uint32_t dt) {
    return (this->*kStates[state])(dt);
}

HRESULT CTWork_ConfigMode::StateNothing(std::uint32_t) {
    return S_OK;
}

// Builds everything the screen needs in one frame: atlas, items, help text, focus frame and the
// first page. The items must exist before the page, which is created under their root and linked
// to them.
HRESULT CTWork_ConfigMode::StateLoad(std::uint32_t) {
    // backup is what discarding returns to, edit is what the pages and the reset change. Neither
    // touches the live settings until they are pushed or applied.
    backup = g_SystemInf;
    edit = g_SystemInf;
    changed = onPageItem = locked = skip = 0;
    remembered = nullptr;
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, kPicture, nullptr);
    if (Succeeded(hr))
        hr = Load4agImage(&picture, nullptr, file.GetHandle(), 0, true, 0, 0, 0, kPicture, nullptr,
                          0);
    if (Succeeded(hr))
        hr = g_Graphics.CreateTexture(&atlas, picture.GetSize(), 1, 0, false, "config");
    if (Succeeded(hr))
        hr = atlas->AttachSystemTexture(&picture);
    // The picture is a member rather than a local because it stays attached to the atlas after
    // this upload.
    if (Succeeded(hr))
        hr = atlas->UpdateFromSystemTexture(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(hr = InitFrame(&background, configart::kBackgroundFrame, atlas)))
        return hr;
    background.SetPosition(0, 0);
    background.SetSize(kVirtualScreenWidth, kVirtualScreenHeight);
    if (Failed(hr = CreateItems()))
        return hr;
    const std::uint32_t side = 256;
    if (Succeeded(hr))
        hr = help.Initialize(&g_Graphics, nullptr, nullptr, 0);
    if (Succeeded(hr))
        hr = glyphs.CreateTextures(&g_Graphics, 1, &side);
    if (Succeeded(hr))
        hr = glyphs.AddField(&help);
    if (Succeeded(hr))
        hr = help.SetAreaSize(kHelpW, kHelpH);
    if (Succeeded(hr))
        hr = help.SetPosition(kHelpX, kHelpY);
    if (Succeeded(hr))
        hr = help.SetCharSpace(0);
    if (Succeeded(hr))
        hr = help.SetLineSpace(0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(hr = InitFrame(&focusFrame, configart::kFocusFrame, atlas)))
        return hr;
    if (Failed(hr = CreatePage(0)))
        return hr;
    // Built but transparent; the opening fade brings the page in.
    page->SetOpacity(0);
    page->SetOffset(0, 0);
    UpdateMarks();
    marksShown = marksPending;
    // Has to be matched by EndConfigurationMode, called when settings are applied or discarded,
    // around the details sheet, and when the window is destroyed.
    BeginConfigurationMode();
    time = 0;
    screenOpacity = 0;
    SetOpacityPreview(g_SystemInf.GetWindowOpacity());
    // The same values ApplyOpen yields at time 0, so the first drawn frame does not jump: the
    // header starts 10 pixels high and the lower frame 10 pixels low.
    headerY = -10;
    frameY = 10;
    TheFrameTimer().RequestSkip();
    // Init turned the drawing off; the task is enabled once all that Draw uses is in place.
    EnableTask(node);
    return SetState(2);
}

// Creates the root panel with the four tabs and four buttons. The root is left disabled, so no
// input arrives before StateOpenEnable. Up and down links stay empty here, since their targets
// belong to the page and CreatePage fills them in.
HRESULT CTWork_ConfigMode::CreateItems() {
    dialogparts::DestroyItem(&root);
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);  // none is always taken
    root = dialogparts::CreatePanel(kRootId, GsUIF::kDisabled, this, &RootProc);
    if (root == nullptr)
        return E_FAIL;
    root->SetUserData(this);
    root->SetLayer(static_cast<std::int32_t>(GetRootStackDepth()));
    root->SetEnable(false);
    // One left/right ring of eight: tabs 0-3, then buttons 1010-1013.
    const auto ring = [](std::uint32_t k) -> std::uint32_t {
        // k = 2 gives tab id 2, k = 5 gives kDetailId + 1. Tab ids equal page indices, which
        // Decide and CreatePage rely on.
        return k < 4 ? k : kDetailId + (k - 4);
    };
    for (std::uint32_t k = 0; k < 8; ++k) {
        const bool tab = k < 4;
        ConfigItemRecord& r = tab ? tabs[k] : buttons[k - 4];
        GsUIFItemDesc e{};
        e.id = static_cast<std::uint16_t>(ring(k));
        e.flags = 5;
        if (tab) {
            e.x = kTabX + kTabW * static_cast<std::int32_t>(k);
            e.y = kTabY;
            e.width = kTabW;
            e.height = kTabH;
        } else {
            const configart::SButtonArt& a = configart::kButtonArt[k - 4];
            e.x = a.x;
            e.y = a.y;
            e.width = a.w;
            e.height = a.h;
        }
        e.linkUp = e.linkDown = kLinkNone;
        // Adding 7 modulo 8 is one step back without going below zero: tab 0 leads left to the
        // last button, and that button leads right to tab 0.
        e.linkLeft = ring((k + 7) % 8);
        e.linkRight = ring((k + 1) % 8);
        // OnItemMessage gets its record back from this pointer. It refers to a member array, so
        // the items must not outlive this object.
        e.ownerData = &r;
        r = ConfigItemRecord{};
        r.item = GsUIF::g_UIControl.CreateItem(root, "Button", &e, nullptr);
        if (r.item == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // One cell per state: normal, focused, pressed, disabled. Draw indexes them with the
        // record's state.
        for (std::uint32_t s = 0; s < 4; ++s) {
            if (tab) {
                r.cells[s] = configart::TabCell(k, s);
            } else {
                const configart::SButtonArt& a = configart::kButtonArt[k - 4];
                r.cells[s] = {0, 0, a.sx, a.sy[s], a.w, a.h, 0};
            }
        }
        r.help = tab ? TabHelp(k) : ButtonHelp(k - 4);
    }
    return S_OK;
}

// Replaces the current page by page index and ties the new one into the keyboard links. The old
// page is released first, so a failure afterwards leaves no page or an incomplete one, and the
// error ends the screen.
HRESULT CTWork_ConfigMode::CreatePage(std::uint32_t index) {
    if (index >= kPages) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    if (page != nullptr)
        (void)page->Release();
    page.reset();
    CConfigModePgae* made = nullptr;
    HRESULT hr = CreatePageAt(index, &made);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    page.reset(made);
    if (Failed(hr = page->Create(&GsUIF::g_UIControl, root, this)))
        return ReportFailedCall(SRCLOC, hr);
    GsUIF::CItem* first = nullptr;
    GsUIF::CItem* last = nullptr;
    const std::uint16_t firstId = page->GetFirstItem(&first);
    const std::uint16_t lastId = page->GetLastItem(&last);
    // An id below kFirstPageItem means the page offers no item to link to; the vertical links are
    // then cleared rather than left on items of the old page.
    const bool any = firstId >= kFirstPageItem && lastId >= kFirstPageItem;
    // Down from a tab or button enters the page at its first item, up enters it at its last, so
    // the vertical movement forms a ring.
    for (ConfigItemRecord* r : {&tabs[0], &tabs[1], &tabs[2], &tabs[3], &buttons[0], &buttons[1],
                                &buttons[2], &buttons[3]}) {
        r->item->SetLinkUp(any ? lastId : kLinkNone);
        r->item->SetLinkDown(any ? firstId : kLinkNone);
    }
    if (any) {
        // The link target is an item id, and the id of a page's tab is the page index: leaving
        // page 2 at either end lands on tab 2.
        if (first != nullptr)
            first->SetLinkUp(index);
        if (last != nullptr)
            last->SetLinkDown(index);
    }
    return S_OK;
}

// Stores the edges of the current tab, not its size: w and h hold right and bottom. Tab 0 at 34,
// 529 with 70 x 34 gives 34, 529, 104, 563 under a root at the origin.
void CTWork_ConfigMode::UpdateMarks() {
    const GsUIF::CItem* t = tabs[pageIndex].item;
    if (t != nullptr)
        marksPending = {t->GetAbsoluteX(), t->GetAbsoluteY(), t->GetAbsoluteX() + t->GetWidth(),
                        t->GetAbsoluteY() + t->GetHeight()};
}

// Stops input while a page change, a question or the closing runs. The focus is noted and locked
// is set before the root is disabled, so a focus loss caused by disabling cannot clear remembered
// or hide the frame.
void CTWork_ConfigMode::Lock() {
    remembered = GsUIF::g_UIControl.GetFocusItem();
    locked = 1;
    root->SetEnable(false);
}

// The reverse of Lock. The root must be enabled and locked cleared before the focus returns, since
// OnItemMessage ignores focus changes while locked and would show neither frame nor help. With the
// mouse in use, or automatic selection off, nothing is focused.
void CTWork_ConfigMode::Unlock() {
    root->SetEnable(true);
    locked = 0;
    if (mouseMode == 0 && g_SystemInf.GetAutoSelectDefault() && remembered != nullptr)
        (void)remembered->SetFocus(false);
}

// Hides the frame and the help text without touching the item focus itself or onPageItem, which
// StatePageSwitched still needs.
void CTWork_ConfigMode::HideFocus() {
    focusFrame.SetOpacity(0);
    (void)SetHelp(nullptr);
}

// Shows a help line, or clears the field for null or empty text. After new text the glyph textures
// must be rebuilt, which is skipped if the text was refused. Decoration and antialiasing follow
// the live settings, not the edited ones.
HRESULT CTWork_ConfigMode::SetHelp(const char* text) {
    if (text == nullptr || *text == '\0') {
        const HRESULT hr = help.ClearText();
        return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
    }
    STextBlock b;
    b.text = text;
    b.faceId = 3;
    b.height = 18;
    b.weight = 0;
    b.style.colour = 0xFFFFFF;
    b.style.flags = g_SystemInf.GetTextDecoration() ? 0xB0000 : 0;
    b.style.level = g_SystemInf.GetTextAntialias();
    b.style.shadowX = 1;
    b.style.shadowY = 1;
    b.style.shadowColour = 0;
    b.style.shadowAlpha = 255;
    b.style.outlineX = 1;
    b.style.outlineY = 1;
    b.style.outlineColour = 0;
    b.style.outlineAlpha = 255;
    b.style.heightOverride = 0;
    b.layoutFlags = dialogparts::kAlignLeft;
    HRESULT hr = help.SetText(&b);
    if (Succeeded(hr))
        hr = glyphs.Rebuild();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Acts on a click or key decision, by id range. The buttons are tested before the page items
// because their ids also lie above kFirstPageItem. The sound plays for the tab already open too,
// though nothing else happens then.
void CTWork_ConfigMode::Decide(ConfigItemRecord& r) {
    const std::uint16_t id = r.item->GetId();
    if (id < kPages) {
        if (id != pageIndex) {
            const bool higher = id > pageIndex;
            // Set before the state changes, since StatePageCreate builds whatever page this names.
            pageIndex = id;
            Lock();
            (void)SetState(higher ? 6 : 11);
        }
    } else if (id >= kDetailId && id <= kDiscardId) {
        // In id order: details 21, reset 28, apply 24, discard 26.
        static constexpr std::uint32_t kNext[4] = {21, 28, 24, 26};
        Lock();
        (void)SetState(kNext[id - kDetailId]);
    } else if (id >= kFirstPageItem && page != nullptr) {
        // The check box is flipped before the page hears of the click, so the record already holds
        // the new value in OnClick.
        if (r.checkFlag != 0)
            r.checkValue = r.checkValue != 0 ? 0 : 1;
        page->OnClick(id);
    }
    RequestSound(1);
}

// Receives the notices of the root's items. A first block moves the focus frame and the help text,
// then the switch updates the item's picture state, the mouse mode and the page. Messages other
// than notices, or without a payload, get the default handling; notices without an item or a
// record are dropped.
std::int32_t CTWork_ConfigMode::OnItemMessage(GsUIF::CItem* item, std::uint32_t message,
                                              void* payload, void* user) {
    if (message != GsUIF::kMsgNotify || payload == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    const auto& n = *static_cast<const GsUIF::SNotify*>(payload);
    if (n.item == nullptr)
        return 0;
    auto* r = static_cast<ConfigItemRecord*>(n.item->GetOwnerData());
    if (r == nullptr)
        return 0;
    const std::uint16_t id = n.item->GetId();
    const bool pageItem = id >= kFirstPageItem && id < kDetailId;
    if (n.code == GsUIF::kNotifyGettingFocus && locked == 0) {
        // The frame stands 2 pixels outside the item on each side, hence 4 more in width and
        // height: an item at 34, 529 of 70 x 34 gets a frame at 32, 527 of 74 x 38.
        focusFrame.SetPosition(n.item->GetAbsoluteX() - 2, n.item->GetAbsoluteY() - 2);
        focusFrame.SetSize(n.item->GetWidth() + 4, n.item->GetHeight() + 4);
        focusFrame.SetOpacity(static_cast<std::uint16_t>(screenOpacity));
        remembered = n.item;
        // Tells a later page change whether the focused item will vanish with the old page.
        onPageItem = pageItem ? 1 : 0;
        (void)SetHelp(r->help);
    } else if (n.code == GsUIF::kNotifyLosingFocus && locked == 0) {
        focusFrame.SetOpacity(0);
        remembered = nullptr;
        onPageItem = 0;
        (void)SetHelp(nullptr);
    }
    // A lambda, so that the cast to the larger notice is made just in the cases whose codes carry
    // a part.
    const auto part = [&] { return static_cast<const GsUIF::SPartNotify&>(n); };
    const auto hover = [&](std::int32_t p) {
        r->state = 1;
        mouseMode = part().byPointer != 0 ? 1 : 0;
        // Moving within one part stays silent; the sound marks the change to another part.
        if (r->hovered != p) {
            r->hovered = p;
            RequestSound(0);
        }
    };
    switch (n.code) {
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            r->state = 1;
            mouseMode = n.code == GsUIF::kNotifyFocusByPointer ? 1 : 0;
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            // Scroll bars take their pressed state from the area notices below, which also tell
            // the part.
            if (r->kind != ConfigItemRecord::kScroll)
                r->state = 2;
            break;
        case GsUIF::kNotifyPointerOff:
            r->state = 0;
            break;
        case GsUIF::kNotifyFocusLost:
            r->state = 0;
            r->hovered = -1;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            // Buttons and check boxes decide here; scroll bars and radio choices have codes of
            // their own further down.
            if (r->kind <= ConfigItemRecord::kCheck) {
                r->state = 1;
                mouseMode = n.code == GsUIF::kNotifyClicked ? 1 : 0;
                Decide(*r);
            }
            break;
        case GsUIF::kNotifyAreaHighlighted:
            if (r->kind == ConfigItemRecord::kScroll)
                hover(part().part);
            break;
        case GsUIF::kNotifyAreaPressed:
            if (r->kind == ConfigItemRecord::kScroll) {
                r->state = 2;
                r->hovered = part().part;
                mouseMode = part().byPointer != 0 ? 1 : 0;
                RequestSound(1);
            }
            break;
        case GsUIF::kNotifyAreaLeft:
        case GsUIF::kNotifyAreaReleased:
            if (r->kind == ConfigItemRecord::kScroll) {
                r->state = 0;
                // After leaving an area hovered is kept, so coming back to the same part makes no
                // sound. A release forgets it.
                if (n.code == GsUIF::kNotifyAreaReleased)
                    r->hovered = -1;
            }
            break;
        case GsUIF::kNotifyPosition:
            // Comes with each new bar position, so the page can follow while the knob is being
            // dragged.
            if (r->kind == ConfigItemRecord::kScroll && pageItem && page != nullptr)
                page->OnScroll(id, GetScrollValue(r));
            break;
        case GsUIF::kNotifyChoiceHighlighted:
            if (r->kind == ConfigItemRecord::kRadio)
                hover(part().part);
            break;
        case GsUIF::kNotifyChoicePressed:
            if (r->kind == ConfigItemRecord::kRadio) {
                r->state = 2;
                r->hovered = part().part;
                mouseMode = part().byPointer != 0 ? 1 : 0;
            }
            break;
        case GsUIF::kNotifyChoiceLeft:
        case GsUIF::kNotifyChoiceReleased:
            if (r->kind == ConfigItemRecord::kRadio) {
                r->state = 0;
                if (n.code == GsUIF::kNotifyChoiceReleased)
                    r->hovered = -1;
            }
            break;
        case GsUIF::kNotifyChoiceCommitted:
        case GsUIF::kNotifyChoiceDecided:
            // Here the code itself tells pointer from keyboard: committed is the mouse, decided
            // the keys. The sound belongs to this step; pressing a choice is silent.
            if (r->kind == ConfigItemRecord::kRadio) {
                r->state = 1;
                mouseMode = n.code == GsUIF::kNotifyChoiceCommitted ? 1 : 0;
                RequestSound(1);
                if (pageItem && page != nullptr)
                    page->OnRadioSelect(id, part().part);
            }
            break;
        default:
            break;
    }
    return 0;
}

// Animations.

void CTWork_ConfigMode::CheckSkip(bool anyKey) {
    // Once set, skip holds for the rest of the transition; StateIdle and StatePageSwitched clear
    // it. The starting states pass anyKey as false, so the key press that began the transition
    // does not cut it short at once.
    ISkipStateHost& in = SkipStateHost();
    if (!g_SystemInf.IsUiAnimation() || in.IsHeld(kKeyFastForward) ||
        (anyKey && in.IsPressed(0xFFFFFFFFu)))
        skip = 1;
}

// Moves the phase clock and tells whether the phase is over. The time then equals length exactly,
// so the final frame gets the end values. With a length of 200 and time 190, a dt of 9 gives 199
// and goes on, a dt of 10 ends it.
bool CTWork_ConfigMode::Advance(std::uint32_t dt, std::uint32_t length) {
    if (skip != 0 || time + dt > length - 1) {
        time = length;
        return true;
    }
    time += dt;
    return false;
}

// Positions for the opening: the page slides from -20 to 0 while all parts fade in and header and
// frame close their 10 pixel gaps. At time 100 the opacity is 127, headerY -5 and frameY 5. The
// literal 200 has to agree with kOpenMs for the end values to be exact.
void CTWork_ConfigMode::ApplyOpen() {
    const auto t = static_cast<std::int32_t>(time);
    page->SetOffset(Truncate(Curve(time, kOpenMs, 0.8, false) - 20), 0);
    page->SetOpacity(static_cast<std::uint16_t>(t * 255 / 200));
    screenOpacity = t * 255 / 200;
    headerY = -10 + t * 10 / 200;
    frameY = 10 - t * 10 / 200;
}

// The opening backwards: the reversed curve starts at 20, so the page leaves from 0 to -20 while
// header and frame move out by 10 pixels again.
void CTWork_ConfigMode::ApplyClose() {
    const auto t = static_cast<std::int32_t>(time);
    screenOpacity = 255 - t * 255 / 200;
    page->SetOffset(Truncate(Curve(time, kOpenMs, 0.8, true) - 20), 0);
    page->SetOpacity(static_cast<std::uint16_t>(screenOpacity));
    headerY = -t * 10 / 200;
    frameY = t * 10 / 200;
}

// The phase is the state number. For a higher page the old one leaves to the left (7) and the new
// one enters from the right (9); 12 and 14 mirror this. Exponent 0.3 makes the entry fast at
// first: halfway through, the curve is at 16.2, so phase 9 stands at x = 3, with opacity 127 at 50
// of 100 ms.
void CTWork_ConfigMode::ApplyPage(std::uint32_t phase) {
    const auto t = static_cast<std::int32_t>(time);
    std::int32_t x = 0;
    bool in = false;
    switch (phase) {
        case 7:
            x = Truncate(-Curve(time, kPageMs, 0.8, false));
            break;
        case 9:
            x = Truncate(20 - Curve(time, kPageMs, 0.3, false));
            in = true;
            break;
        case 12:
            x = Truncate(Curve(time, kPageMs, 0.8, false));
            break;
        default:  // 14
            x = Truncate(Curve(time, kPageMs, 0.3, false) - 20);
            in = true;
            break;
    }
    page->SetOffset(x, 0);
    page->SetOpacity(static_cast<std::uint16_t>(in ? t * 255 / 100 : 255 - t * 255 / 100));
}

// States.

HRESULT CTWork_ConfigMode::StateOpenFade(std::uint32_t dt) {
    // The skip test comes before the clock, so a key pressed in this frame ends the fade in this
    // frame. The same order holds in the other fades.
    CheckSkip(true);
    const bool done = Advance(dt, kOpenMs);
    ApplyOpen();
    return done ? SetState(3) : S_OK;
}

HRESULT CTWork_ConfigMode::StateOpenDone(std::uint32_t) {
    return SetState(4);
}

HRESULT CTWork_ConfigMode::StateOpenEnable(std::uint32_t) {
    // Input is accepted from here on, after the fade, so no item can be chosen while the page is
    // still moving.
    root->SetEnable(true);
    return SetState(5);
}

HRESULT CTWork_ConfigMode::StateIdle(std::uint32_t) {
    // Cleared in each idle frame, so that a skipped transition does not carry over to the next
    // one.
    skip = 0;
    ISkipStateHost& in = SkipStateHost();
    // Right click, cancel and the settings key all lead to the discard question, not to apply.
    // They are tested first and so win over a page key in the same frame.
    if (in.IsPressed(kKeyRightClick | kKeyCancel | kKeySettings)) {
        mouseMode = in.IsPressed(kKeyRightClick) ? 1 : 0;
        Lock();
        return SetState(26);
    }
    // Page keys stop at the first and last page instead of wrapping. They take the same states as
    // a click on a tab: 11 for a lower page, 6 for a higher one.
    if (in.IsPressed(kKeyPageLeft) && pageIndex > 0) {
        --pageIndex;
        mouseMode = 0;
        Lock();
        RequestSound(1);
        return SetState(11);
    }
    if (in.IsPressed(kKeyPageRight) && pageIndex < kPages - 1) {
        ++pageIndex;
        mouseMode = 0;
        Lock();
        RequestSound(1);
        return SetState(6);
    }
    return S_OK;
}

// 6 and 11: the next page is higher for 6, lower for 11.
HRESULT CTWork_ConfigMode::StatePageStart(std::uint32_t) {
    const bool higher = state == 6;
    CheckSkip(false);
    // A focused page item is about to be destroyed, so its frame and help go now. A focused tab or
    // button stays and keeps them.
    if (onPageItem != 0)
        HideFocus();
    UpdateMarks();
    marksShown = marksPending;
    time = 0;
    if (!higher)
        locked = 1;
    // When skipping, the fade-out is left out and the new page is created next.
    return SetState(skip != 0 ? (higher ? 8 : 13) : (higher ? 7 : 12));
}

HRESULT CTWork_ConfigMode::StatePageOut(std::uint32_t dt) {
    // States 7 and 12 share this function; the number picks the direction in ApplyPage and, plus
    // one, the matching create state.
    const std::uint32_t phase = state;
    CheckSkip(true);
    const bool done = Advance(dt, kPageMs);
    ApplyPage(phase);
    return done ? SetState(phase + 1) : S_OK;
}

HRESULT CTWork_ConfigMode::StatePageCreate(std::uint32_t) {
    const std::uint32_t next = state + 1;
    if (const HRESULT hr = CreatePage(pageIndex); Failed(hr))
        return hr;
    // When skipping, the page is put in its final place at once and the fade-in state ends in its
    // first step. Otherwise it waits at opacity 0; the offset of 20 serves both directions because
    // ApplyPage sets the right one before the page becomes visible.
    if (skip != 0) {
        page->SetOffset(0, 0);
        page->SetOpacity(255);
    } else {
        page->SetOffset(20, 0);
        page->SetOpacity(0);
    }
    time = 0;
    TheFrameTimer().RequestSkip();
    return SetState(next);
}

HRESULT CTWork_ConfigMode::StatePageIn(std::uint32_t dt) {
    const std::uint32_t phase = state;
    CheckSkip(true);
    const bool done = Advance(dt, kPageMs);
    ApplyPage(phase);
    if (done) {
        // Sets the resting position outright, so it does not depend on the rounding of the curve.
        page->SetOffset(0, 0);
        page->SetOpacity(255);
    }
    return done ? SetState(phase + 1) : S_OK;
}

HRESULT CTWork_ConfigMode::StatePageDone(std::uint32_t) {
    return SetState(16);
}

HRESULT CTWork_ConfigMode::StatePageSwitched(std::uint32_t) {
    skip = 0;
    // Cleared before the root is enabled and focus is set, or the focus notice would be ignored.
    locked = 0;
    root->SetEnable(true);
    if (mouseMode == 0 && g_SystemInf.GetAutoSelectDefault()) {
        // If the focus was on a page item, remembered points into the page that is gone, so the
        // new page's first item is taken. A tab or button has survived the change and can be
        // focused again.
        if (onPageItem != 0)
            page->FocusFirstItem();
        else if (remembered != nullptr)
            (void)remembered->SetFocus(false);
    }
    return SetState(5);
}

HRESULT CTWork_ConfigMode::StateCloseStart(std::uint32_t) {
    CheckSkip(false);
    time = 0;
    // Draw leaves out a frame of opacity 0, so the focus frame disappears at once rather than
    // fading with the rest.
    focusFrame.SetOpacity(0);
    return SetState(18);
}

HRESULT CTWork_ConfigMode::StateCloseFade(std::uint32_t dt) {
    CheckSkip(true);
    const bool done = Advance(dt, kOpenMs);
    ApplyClose();
    return done ? SetState(19) : S_OK;
}

HRESULT CTWork_ConfigMode::StateCloseEnd(std::uint32_t) {
    // Written before the task is disabled, because the outer task reads this byte as soon as it
    // finds the screen gone.
    if (mouseOut != nullptr)
        *mouseOut = static_cast<std::uint8_t>(mouseMode);
    DisableTask(node);
    return SetState(20);
}

HRESULT CTWork_ConfigMode::StateDetailStart(std::uint32_t) {
    return SetState(22);
}

HRESULT CTWork_ConfigMode::StateDetailSheet(std::uint32_t) {
    // Configuration mode is left while the sheet is open and entered again afterwards, whatever
    // the sheet answers.
    EndConfigurationMode();
    // Accepted sheet values count as settled: they become the new backup, so a later discard
    // returns to them and not to the values at opening.
    if (ShowSettingsSheet(LocalSaveOwnerWindow(), &edit, &keys, false)) {
        changed = 0;
        backup = edit;
    }
    BeginConfigurationMode();
    if (const HRESULT hr = PushLiveSettings(); Failed(hr))
        return hr;
    return SetState(23);
}

HRESULT CTWork_ConfigMode::StateDetailDone(std::uint32_t) {
    // Counts as mouse use, so Unlock does not put the focus back.
    mouseMode = 1;
    Unlock();
    return SetState(5);
}

// Opens a yes or cancel question over the screen, 10 draw priorities above it; the matching wait
// state polls until it has gone. The dialog writes to the members answer and mouseMode, so both
// stay valid while it lives. S_FALSE is taken as a yes.
HRESULT CTWork_ConfigMode::Ask(const char* message) {
    answer = 0;
    const std::uint32_t flags =
        0x101u | (mouseMode == 0 && g_SystemInf.GetAutoSelectDefault() ? 0x20u : 0u);
    const HRESULT hr = CreateQueryDialogEs(&dialog, node, 0, node->GetDrawPriority() + 10, &answer,
                                           &mouseMode, message, text::Cp932("はい"),
                                           text::Cp932("キャンセル"), flags, kConfirmAlways);
    if (hr == S_FALSE) {
        answer = 1;
        return S_OK;
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

bool CTWork_ConfigMode::QuestionPending() {
    return IsTaskAlive(dialog);
}

// With nothing changed the question is left out and the answer preset to yes, so the wait state
// applies the settings in the next frame.
HRESULT CTWork_ConfigMode::StateApplyAsk(std::uint32_t) {
    if (changed == 0) {
        answer = 1;
    } else if (const HRESULT hr =
                   Ask(text::Cp932("設定内容が変更されています。\n"
                                   "変更した内容を適用してコンフィグ画面を閉じますか？"));
               Failed(hr)) {
        return hr;
    }
    return SetState(25);
}

HRESULT CTWork_ConfigMode::StateApplyWait(std::uint32_t) {
    if (QuestionPending())
        return S_OK;
    // Any answer but yes returns to the idle state with edit and the changed mark untouched.
    if (answer != 1) {
        Unlock();
        return SetState(5);
    }
    // Window mode and the confirmation switch keep their live values: the first is copied into
    // edit before applying, the second is read before and written back after.
    edit.SetWindowed(g_SystemInf.IsWindowed());
    const bool kind = g_SystemInf.IsConfirm(kConfirmApply);
    if (!ApplySystemInf(&edit, nullptr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    (void)g_SystemInf.SetConfirm(kConfirmApply, kind);
    // From here on OnNotify no longer restores the backup, which would undo what was just applied.
    EndConfigurationMode();
    return SetState(17);
}

// Mirrors StateApplyAsk. Even with nothing changed the wait state restores the backup.
HRESULT CTWork_ConfigMode::StateDiscardAsk(std::uint32_t) {
    if (changed == 0) {
        answer = 1;
    } else if (const HRESULT hr =
                   Ask(text::Cp932("設定内容が変更されています。\n"
                                   "変更した内容を破棄してコンフィグ画面を閉じますか？"));
               Failed(hr)) {
        return hr;
    }
    return SetState(27);
}

HRESULT CTWork_ConfigMode::StateDiscardWait(std::uint32_t) {
    if (QuestionPending())
        return S_OK;
    if (answer != 1) {
        Unlock();
        return SetState(5);
    }
    // Both live values are read before the backup overwrites them and are put back afterwards, so
    // discarding does not switch the window mode.
    const bool kind = g_SystemInf.IsConfirm(kConfirmDiscard);
    const bool windowed = g_SystemInf.IsWindowed();
    if (!RestoreSystemInf(&backup)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    (void)g_SystemInf.SetConfirm(kConfirmDiscard, kind);
    g_SystemInf.SetWindowed(windowed);
    EndConfigurationMode();
    return SetState(17);
}

// Asks whether or not something was changed, unlike the two closing questions.
HRESULT CTWork_ConfigMode::StateResetAsk(std::uint32_t) {
    if (const HRESULT hr = Ask(text::Cp932("設定を初期状態に戻します。よろしいですか？"));
        Failed(hr))
        return hr;
    return SetState(29);
}

HRESULT CTWork_ConfigMode::StateResetWait(std::uint32_t) {
    if (QuestionPending())
        return S_OK;
    if (answer == 1) {
        // The defaults go into edit alone; the push shows them on the page and makes opacity and
        // sound live. Backup is untouched, so the reset can still be discarded.
        SetDefaults(&edit);
        if (const HRESULT hr = PushLiveSettings(); Failed(hr))
            return hr;
    }
    Unlock();
    return SetState(5);
}

// Brings the page's items in line with edit and makes window opacity, sound flags and volumes
// live, so the user sees and hears them at once. The other settings wait for StateApplyWait.
HRESULT CTWork_ConfigMode::PushLiveSettings() {
    if (page != nullptr)
        if (const HRESULT hr = page->LoadValues(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    g_SystemInf.SetWindowOpacity(edit.GetWindowOpacity());
    SetOpacityPreview(edit.GetWindowOpacity());
    for (std::uint32_t i = 0; i < 4; ++i) {
        g_SystemInf.SetSoundFlag(i, edit.GetSoundFlag(i));
        g_SystemInf.SetVolume(i, static_cast<std::int32_t>(edit.GetVolume(i)));
    }
    (void)AdvSound::GetSoundManager().ApplyVolumeToAll();  // reported inside
    return S_OK;
}

// If the window is destroyed while the screen is open, unconfirmed previews must not remain in the
// live settings, so the backup is restored. A failure is just logged, and configuration mode ends
// either way.
HRESULT CTWork_ConfigMode::OnNotify(std::uint32_t code) {
    if (code != TaskMessage::WindowDestroying || !IsConfigurationMode())
        return S_OK;
    if (!RestoreSystemInf(&backup))
        Report(SRCLOC, ReportLevel::Error, "error");
    EndConfigurationMode();
    return S_OK;
}

bool CTWork_ConfigMode::OnDeviceReset() {
    // Before the first page exists there is nothing to restore, which counts as success.
    if (page == nullptr)
        return true;
    if (const HRESULT hr = page->OnDeviceRestored(); Failed(hr)) {
        (void)ReportFailedCall(SRCLOC, hr);
        return false;
    }
    return true;
}

// Drawing.

HRESULT CTWork_ConfigMode::DrawPiece(const configart::SConfigPiece& p, std::int32_t dy,
                                     std::uint16_t opacity) {
    // The source is given by its edges: the header, 66 high from y 337, is cut from 337 to 403. dy
    // shifts the target alone, for the sliding header and frame.
    const gpu::Rect source{p.sx, p.sy, p.sx + p.w, p.sy + p.h};
    return draw2d::DrawSprite(&g_Graphics, nullptr, p.x, p.y + dy, atlas, &source, 0.0f, 0.0f, 1.0f,
                              1.0f, 0.0f, 0xFFFFFF, opacity, 0);
}

// Draws back to front: background, blur, focus frame, fixed pieces, help, items, corner marks, and
// the page last. After a failure the remaining steps are skipped and the error is reported once at
// the end.
HRESULT CTWork_ConfigMode::Draw() {
    const auto a = static_cast<std::uint16_t>(std::clamp(screenOpacity, 0, 255));
    // Scales the fade by the previewed window opacity: a at 255 and preview at 128 give 127.
    background.SetOpacity(static_cast<std::uint16_t>(a * preview / 256));
    HRESULT hr = background.Draw(&g_Graphics, nullptr);
    if (Succeeded(hr))
        hr = blur.Render(1, static_cast<std::uint32_t>(a) * 256 / 255);
    if (Failed(hr) || a == 0)
        return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
    // The frame's opacity doubles as its visible mark: nonzero means shown, and the value is then
    // replaced by the current fade.
    if (focusFrame.GetOpacity() != 0) {
        focusFrame.SetOpacity(a);
        hr = focusFrame.Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr))
        hr = DrawPiece(configart::kHeader, headerY, a);
    for (const configart::SConfigPiece& p : configart::kFixedPieces)
        if (Succeeded(hr))
            hr = DrawPiece(p, 0, a);
    if (Succeeded(hr))
        hr = help.Draw(a);
    for (const configart::SConfigPiece& p : configart::kFramePieces)
        if (Succeeded(hr))
            hr = DrawPiece(p, frameY, a);
    for (std::uint32_t k = 0; Succeeded(hr) && k < 8; ++k) {
        const ConfigItemRecord& r = k < 4 ? tabs[k] : buttons[k - 4];
        if (r.item == nullptr)
            continue;
        const std::int32_t x = r.item->GetAbsoluteX(), y = r.item->GetAbsoluteY();
        // Tabs 1 to 3 get a separator 25 pixels to their left. It lies over the right part of the
        // previous tab, which has been drawn by then.
        if (k >= 1 && k < 4) {
            configart::SConfigPiece sep = configart::kSeparator;
            sep.x = x - 25;
            sep.y = y;
            hr = DrawPiece(sep, 0, a);
        }
        // Capped at the last of the four cells, so an unexpected state cannot read past the array.
        const SConfigCell& c = r.cells[std::min(r.state, 3u)];
        const gpu::Rect source{c.sx, c.sy, c.sx + c.w, c.sy + c.h};
        if (Succeeded(hr))
            hr = draw2d::DrawSprite(&g_Graphics, nullptr, x + c.dx, y + c.dy, atlas, &source, 0.0f,
                                    0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, a, 0);
    }
    configart::SConfigPiece mark = configart::kCornerMarkTopLeft;
    mark.x = marksShown.x - 4;
    mark.y = marksShown.y - 2;
    if (Succeeded(hr))
        hr = DrawPiece(mark, 0, a);
    mark = configart::kCornerMarkBottomRight;
    // w is the right edge here, as UpdateMarks stored it: for tab 0 the mark stands at 104 - 20 =
    // 84, 529 + 12 = 541.
    mark.x = marksShown.w - 20;
    mark.y = marksShown.y + 12;
    if (Succeeded(hr))
        hr = DrawPiece(mark, 0, a);
    if (Succeeded(hr) && page != nullptr)
        hr = page->Draw();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::engine
