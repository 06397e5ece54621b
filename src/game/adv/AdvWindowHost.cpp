// The story's message window, quick-menu tray and wait icon.
#include "engine/advwindow/AdvWindow.h"
#include "engine/advwindow/WindowSkins.h"
#include "engine/save/SystemInf.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/tray/SystemTray.h"
#include "engine/tray/WaitIcon.h"
#include "engine/ui/UIFControl.h"
#include "game/adv/AdvMenuStyle.h"
#include "game/adv/AdvWork.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kWindowMovePriority = 10;
// The draw priorities rise from the window (0x6002738) through the tray (0x6002774) to the wait
// icon (0x60027D8). Keep that order when changing one of them.
constexpr std::uint32_t kWindowDrawPriority = 0x6002738;
constexpr std::uint32_t kWindowLineCapacity = 4;
constexpr std::uint32_t kWindowTextureSide = 1024;
constexpr std::uint16_t kWindowItemId = 200;
constexpr std::uint32_t kTrayMovePriority = 10110;
constexpr std::uint32_t kTrayDrawPriority = 0x6002774;
constexpr std::uint16_t kTrayPanelId = 1000;
constexpr std::uint32_t kWaitIconPriorities[2] = {20, 0x60027D8};
// Lies above kLastIconType, so it can't be taken for a real icon type. PlaceWaitIcon has to test
// for it before its range check, which would refuse 8.
constexpr std::uint32_t kHiddenIcon = 8;
constexpr std::uint32_t kLastIconType = 6;
constexpr AdvWindow::SSkinPoint kWindowPosition = {100, 300};

// Gathers the pieces of the "Normal" skin into one parameter record, applies it to the window and
// then gives the window a provisional layout. CreateMessageWindows replaces that layout right
// afterwards.
HRESULT ApplyNormalSkin(CTaskInfo* window) {
    const AdvWindow::CSkinInfo* skin = AdvWindow::FindWindowSkin("Normal");
    if (skin == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    AdvWindow::SSkinTextInfo font{};
    // Serves as a check: a skin whose message part can't give its text info is refused before the
    // window is touched.
    if (Failed(skin->GetMessageWindow().GetTextInfo(&font)))
        return ReportErrorHr(SRCLOC, E_FAIL);
    AdvWindow::SAdvWindowSkinParam param;
    // The record points into the skin instead of copying its parts, so the skin has to outlive the
    // SetSkin call.
    param.messagePart = &skin->GetMessageWindow();
    param.namePart = &skin->GetNameWindow();
    (void)skin->GetNamePosition(&param.nameHorizontal, &param.nameVertical);
    param.nameLeftMargin = skin->GetNameLeftMargin();
    param.nameRightMargin = skin->GetNameRightMargin();
    param.nameWidthMin = skin->GetNameWidthMin();
    param.nameWidthMax = skin->GetNameWidthMax();
    param.nameHeight = skin->GetNameHeight();
    param.waitIcons = skin->GetWaitIcons();
    param.hiddenWaitIcons = skin->GetHiddenWaitIcons();
    param.imageList = AdvWindow::GetSkinImageList(skin->GetImageSetName());
    if (const HRESULT hr = AdvWindow::SetSkin(window, 0, &param); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const AdvWindow::SSkinSize byDefault{-1, -1};
    return AdvWindow::SetLayoutChecked(window, &kWindowPosition, &byDefault);
}

// Align(a, b, {mode, offset}): the left (top) edge, the centre or the right
// (bottom) edge on the anchor.
std::int32_t Align(std::int32_t a, std::int32_t b, const AdvWindow::SSkinOriginPos& rule) {
    // PlaceWaitIcon passes the anchor as a and the anchor minus the picture's size as b, so b is
    // normally the smaller. For an anchor of 640 and a width of 32, a is 640 and b is 608: origin
    // 0 gives 640, origin 1 gives 640 + (-32) / 2 = 624 and origin 2 gives 608, each plus the
    // offset.
    switch (rule.origin) {
        case 0:
            return a + rule.offset;
        case 1:
            return a + (b - a) / 2 + rule.offset;
        case 2:
            return b + rule.offset;
        default:
            // An unknown origin is reported but still yields the position of origin 0, so a bad
            // skin value doesn't stop the icon from being placed.
            Report(SRCLOC, ReportLevel::Error, "error");
            return a + rule.offset;
    }
}

}  // namespace

// Needs a current text info pack and fails before creating anything if there is none. A failure
// after Create leaves the window in its slot, where TearDownScene ends it.
HRESULT CTWork_Adventure::CreateMessageWindows() {
    CAdvTextInfoPack* pack = GetCurrentAdvTextInfo();
    if (pack == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    AdvWindow::SAdvWindowCreateParam p;
    p.movePriority = kWindowMovePriority;
    p.drawPriority = kWindowDrawPriority;
    p.textureCount = 1;
    // One texture is asked for, so the address of a single constant does as the list of sizes.
    // Raising textureCount needs a real array here.
    p.textureSizes = &kWindowTextureSide;
    p.control = &GsUIF::g_UIControl;
    p.itemId = kWindowItemId;
    p.textFlag = 0;
    p.lineCapacity = kWindowLineCapacity;
    p.infoPack = pack;
    if (const HRESULT hr = AdvWindow::Create(&m_pMessageWindow[0], m_pTask, &p); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = ApplyNormalSkin(m_pMessageWindow[0]); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The pack's rectangle has to follow the skin, because ApplyNormalSkin ends by setting a
    // layout of its own and would overwrite it.
    const AdvWindow::SSkinPoint at{pack->windowX, pack->windowY};
    const AdvWindow::SSkinSize size{pack->windowWidth, pack->windowHeight};
    if (const HRESULT hr = AdvWindow::SetLayout(m_pMessageWindow[0], &at, &size); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return SetCurrentWindow(0);
}

// The tray starts without input. AdvWaitStartFade or AdvResumeAfterStart enables it once the story
// is ready to run.
HRESULT CTWork_Adventure::CreateTray() {
    SSystemTrayParam p{};
    p.movePriority = kTrayMovePriority;
    p.drawPriority = kTrayDrawPriority;
    p.control = &GsUIF::g_UIControl;
    p.panelId = kTrayPanelId;
    p.saveLoad = AdvMenuStyleOfMode(m_bSceneReplay != 0);
    if (const HRESULT hr = CreateSystemTray(&m_pTrayTask, m_pTask, &p); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    (void)SetSystemTrayEnabled(m_pTrayTask, false);
    // A WithholdTray call made before the tray existed takes effect here through the flag.
    if (m_bTrayAllowed == 0)
        DisableTaskDraw(m_pTrayTask);
    return S_OK;
}

HRESULT CTWork_Adventure::CreateWaitIcon() {
    // The engine:: prefix is needed: inside the class the plain name would find this method, not
    // the function.
    if (const HRESULT hr = engine::CreateWaitIcon(&m_pWaitIconTask, m_pTask, kWaitIconPriorities);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

CTaskInfo* CTWork_Adventure::GetWindow(std::int32_t index) {
    // There is a single window, so -1 is refused here too, unlike in ClearWindowMessages. For
    // index 0 the result can still be null, for instance after TearDownScene, so check it before
    // use.
    if (index != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return m_pMessageWindow[0];
}

HRESULT CTWork_Adventure::SetCurrentWindow(std::int32_t index) {
    if (index != 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    m_nCurrentWindow = 0;
    return S_OK;
}

// Accepts 0 to 4 and just stores the value. The icon follows at the next RefreshWaitIcon, which
// AdvRunning calls; modes 0 and 2 have no icon of their own there.
HRESULT CTWork_Adventure::SetWindowMode(std::uint32_t mode) {
    if (mode >= 5)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    m_nWindowMode = mode;
    return S_OK;
}

void CTWork_Adventure::FinishWindowMotions() {
    if (IsTaskAlive(m_pMessageWindow[0]))
        AdvWindow::FinishMotion(m_pMessageWindow[0]);
}

// A missing window counts as being at rest, so a caller waiting for the motion to end isn't held
// up by it.
bool CTWork_Adventure::IsAnyWindowInMotion() {
    return IsTaskAlive(m_pMessageWindow[0]) && AdvWindow::IsMotionRunning(m_pMessageWindow[0]);
}

HRESULT CTWork_Adventure::OpenWindows(bool animated) {
    CTaskInfo* window = m_pMessageWindow[0];
    // A window that is missing or already open is a success, and an open one doesn't start its
    // opening motion again. CloseWindows mirrors this.
    if (!IsTaskAlive(window) || AdvWindow::IsShown(window))
        return S_OK;
    return AdvWindow::Show(window, animated);
}

HRESULT CTWork_Adventure::CloseWindows(bool animated) {
    CTaskInfo* window = m_pMessageWindow[0];
    if (!IsTaskAlive(window) || !AdvWindow::IsShown(window))
        return S_OK;
    return AdvWindow::Hide(window, animated);
}

HRESULT CTWork_Adventure::ClearWindowMessages(std::int32_t index) {
    // -1 is accepted beside 0 and has the same effect, as there is one window. This clears the
    // window's text but leaves the text info alone, which ClearMessageWindows also clears.
    if (index != 0 && index != -1)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (!IsTaskAlive(m_pMessageWindow[0]))
        return S_OK;
    return AdvWindow::ClearText(m_pMessageWindow[0]);
}

HRESULT CTWork_Adventure::ClearMessageWindows() {
    // Comes before the window test, so the text info is cleared even when no window exists.
    // ShowStoredMessage comes last so that the window picks up the state after the clearing.
    ClearAdvTextInfo(-1);
    CTaskInfo* window = m_pMessageWindow[0];
    if (!IsTaskAlive(window))
        return S_OK;
    if (const HRESULT hr = AdvWindow::ClearText(window); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return AdvWindow::ShowStoredMessage(window);
}

std::int32_t CTWork_Adventure::GetMessageProgress() {
    // A missing window, a dead one or a failed query gives 0, which leaves StartAutoTimer with the
    // base wait alone.
    CTaskInfo* window = m_nCurrentWindow == 0 ? m_pMessageWindow[0] : nullptr;
    std::int32_t shown = 0;
    if (!IsTaskAlive(window) || Failed(AdvWindow::GetMessageProgress(window, &shown)))
        return 0;
    return shown;
}

HRESULT CTWork_Adventure::StartAutoTimer() {
    // The wait grows with the length of the message: with a base of 1000 ms, 50 ms per character
    // and a progress of 20 it is 1000 + 20 * 50 = 2000 ms. The progress must not be negative,
    // since the cast would turn it into a huge wait.
    const std::uint32_t ms =
        g_SystemInf.GetPageWaitBase() +
        static_cast<std::uint32_t>(GetMessageProgress()) * g_SystemInf.GetPageWaitPerChar();
    return SetSystemTrayCountdown(m_pTrayTask, ms);
}

void CTWork_Adventure::SetSimpleDisplay(bool on) {
    // The setting is asked only when switching on. Switching off goes through regardless, so plain
    // text can be left even if the setting was turned off in the meantime.
    if (on && !g_SystemInf.GetSimpleTextWhenSkipping())
        return;
    if (IsTaskAlive(m_pMessageWindow[0]))
        (void)AdvWindow::SetPlainText(m_pMessageWindow[0], on, false);  // reported by the window
}

// Passes SettingsApplied on to the window. AdvNotify calls this and answers S_OK in any case, so a
// failure of the window is reported here and goes no further.
void CTWork_Adventure::OnDeviceNotify() {
    if (IsTaskAlive(m_pMessageWindow[0])) {
        if (const HRESULT hr = m_pMessageWindow[0]->Notify(TaskMessage::SettingsApplied, nullptr);
            Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
}

void CTWork_Adventure::WithholdTray() {
    // The flag outlasts the present tray: one that CreateTray makes later starts undrawn as well.
    m_bTrayAllowed = 0;
    if (m_pTrayTask != nullptr)
        DisableTaskDraw(m_pTrayTask);
}

HRESULT CTWork_Adventure::GetTrayAction(std::uint32_t argument, std::int32_t* code) {
    if (code == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *code = 0;
    // The code has been set to 0 by now, so without a tray the caller reads "no action" together
    // with a success.
    if (!IsTaskAlive(m_pTrayTask))
        return S_OK;
    return GetSystemTrayAction(m_pTrayTask, code, argument != 0);
}

HRESULT CTWork_Adventure::IsTrayInputPending(bool* pending) {
    std::int32_t code = 0;
    const HRESULT hr = GetTrayAction(0, &code);
    // A failed query counts as nothing pending. The out pointer may be null when just the result
    // code matters.
    if (pending != nullptr)
        *pending = Succeeded(hr) && code != 0;
    return hr;
}

HRESULT CTWork_Adventure::RefreshWaitIcon(bool autoMode, bool skipMode, bool fastForward) {
    // The first match wins: auto, skip, fast-forward, window mode, then the forced icon. Auto mode
    // with window mode 1 gives type 3, not 6. With no match the type stays kHiddenIcon and the
    // icon is switched off.
    std::uint32_t type = kHiddenIcon;
    if (autoMode)
        type = 3;
    else if (skipMode)
        type = 4;
    else if (fastForward)
        type = 5;
    else if (m_nWindowMode == 1)
        type = 6;
    else if (m_nWindowMode == 3)
        type = 1;
    else if (m_nWindowMode == 4)
        type = 2;
    else if (m_bForceWaitIcon != 0)
        type = 0;
    return SetWaitIcon(type, true);
}

HRESULT CTWork_Adventure::SetWaitIcon(std::uint32_t type, bool show) {
    if (const HRESULT hr = PlaceWaitIcon(m_nCurrentWindow, type, show); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::PlaceWaitIcon(std::int32_t index, std::uint32_t type, bool show) {
    // Hiding needs neither a window nor a valid index, so it works even after the window has gone.
    // The -1 and kHiddenIcon recorded here mark that no icon is placed.
    if (type == kHiddenIcon) {
        if (m_pWaitIconTask != nullptr)
            DisableTaskDraw(m_pWaitIconTask);
        m_nWaitIconWindow = -1;
        m_nWaitIconType = kHiddenIcon;
        return S_OK;
    }
    CTaskInfo* window = nullptr;
    // Index -1 stands for no window: window stays null, the type isn't range-checked and the icon
    // is looked up as for a closed window.
    if (index != -1) {
        if (index != 0 || type > kLastIconType)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        window = m_pMessageWindow[0];
        if (!IsTaskAlive(window))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    // Both conditions count: SetUiHidden turns the drawing off without closing the window, and the
    // icon must then be chosen as for a closed one.
    const bool open = window != nullptr && window->IsDrawEnabled() && AdvWindow::IsShown(window);
    AdvWindow::SSkinWaitIcon icon{};
    AdvWindow::CSkinVTextureList* textures = nullptr;
    if (const HRESULT hr = AdvWindow::GetWaitIcon(window, &icon, &textures, open, type); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The low 12 bits hold three 4-bit fields that are compared without shifting. 0x211 means kind
    // 1, vertical 0x10 and horizontal 0x200; for a window at (100, 300) sized 800 by 200 the
    // anchor becomes (900, 400).
    const std::uint32_t kind = icon.option & 0xF;
    const std::uint32_t vertical = icon.option & 0xF0;
    const std::uint32_t horizontal = icon.option & 0xF00;
    // Each direction has three steps: near edge, middle and far edge. Larger values would put a
    // screen anchor beyond the far edge.
    if (vertical > 0x20 || horizontal > 0x200)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::int32_t x = 0, y = 0;
    switch (kind) {
        // Anchored to the virtual screen: the steps 0, 1 and 2 are multiplied by half the screen's
        // size.
        case 0:
            x = static_cast<std::int32_t>(horizontal >> 8) * (kVirtualScreenWidth / 2);
            y = static_cast<std::int32_t>(vertical >> 4) * (kVirtualScreenHeight / 2);
            break;
        case 1: {
            AdvWindow::SSkinPoint at{};
            AdvWindow::SSkinSize size{};
            if (const HRESULT hr = AdvWindow::GetRect(window, &at, &size); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            x = at.x + (horizontal == 0x100   ? size.width >> 1
                        : horizontal == 0x200 ? size.width
                                              : 0);
            y = at.y + (vertical == 0x10 ? size.height >> 1 : vertical == 0x20 ? size.height : 0);
            break;
        }
        // Anchored to the text rectangle. The horizontal field is ignored and x is the right edge;
        // with top 320 and bottom 360, vertical 0x10 gives y = 340.
        case 2: {
            gpu::Rect rect{};
            if (const HRESULT hr = AdvWindow::GetTextRect(window, &rect); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            x = rect.right;
            y = vertical == 0x00   ? rect.top
                : vertical == 0x10 ? rect.top + ((rect.bottom - rect.top) >> 1)
                                   : rect.bottom;
            break;
        }
        default:
            // Kinds 3 to 15 stop here, before the icon task or the recorded window and type have
            // been changed.
            return ReportErrorHr(SRCLOC, E_FAIL);
    }
    // Turns the anchor into the picture's top left corner. With x = 900, a width of 32 and a
    // margin of origin 2 and offset -4, x becomes 868 - 4 = 864.
    x = Align(x, x - icon.image.width, icon.margin[0]);
    y = Align(y, y - icon.image.height, icon.margin[1]);
    // The record is handed over every time: the same type on the same
    // window takes the hidden record once the window closes (a choice
    // reached under fast-forward), and an unchanged record keeps its
    // animation running.
    if (const HRESULT hr = engine::SetWaitIcon(m_pWaitIconTask, &icon, textures, x, y); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // With show false the drawing state stays as it was; it doesn't hide the icon. With show true
    // this undoes the hiding done for kHiddenIcon.
    if (show && m_pWaitIconTask != nullptr)
        EnableTask(m_pWaitIconTask);
    // Recorded last, so a failed placement leaves the previous window and type in place.
    m_nWaitIconWindow = index;
    m_nWaitIconType = type;
    return S_OK;
}

}  // namespace talvenia::AdvPart
