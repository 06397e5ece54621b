/*
 * Runs two overlays of the map: a warning with one text band at the top and one at the bottom of
 * the screen, and a turning wait icon with a blinking label. Both are tasks whose current state is
 * their move function, with counters for alpha and position that the move steps advance and the
 * draw steps read. The warning is laid out in full when it is made, then steps until it is killed.
 * The wait task goes from loading to idle, and from there through showing and fading out back to
 * idle, driven by AnySLGWaitFlag.
 */
#include "game/slg/display/SlgWarning.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/random/Random15.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kGlyphPage[2] = {256, 256};
// Counter lengths, used up by the frame milliseconds that the move steps pass to Step.
constexpr int kWaitFadeSteps = 200;
constexpr int kLabelBlinkSteps = 800;

CWork_Warning* WarningWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_Warning*>(node->GetWork()) : nullptr;
}

CWork_SLGWait* WaitWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_SLGWait*>(node->GetWork()) : nullptr;
}

// Lays out and measures one line. m_text must be filled before the call, and m_width is valid only
// after it succeeds, since the ticker path is worked out from it.
HRESULT SetUpLine(CWork_Warning& work, int line) {
    engine::CTalvTextOut& out = work.m_out[line];
    if (const HRESULT hr = out.Startup(&g_Graphics, 1, kGlyphPage); Failed(hr))
        return hr;
    engine::STextBlock& h = out.Header();
    h.faceId = 2;
    h.height = line == 0 ? 24 : 18;
    h.weight = 400;
    // Clears bit 0x20000 and sets 0x10000; the other style bits keep their values.
    h.style.flags = (h.style.flags & ~0x20000u) | 0x10000u;
    h.style.shadowX = 1;
    h.style.shadowY = 1;
    h.style.shadowAlpha = 255;
    h.style.shadowColour = 0;
    if (const HRESULT hr = out.Field().SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
        Failed(hr))
        return hr;
    const std::uint32_t white = 0xFFFFFF;
    if (const HRESULT hr = out.SetTextAndColour(work.m_text[line], &white); Failed(hr))
        return hr;
    gpu::Rect area{};
    if (const HRESULT hr = out.Field().GetBoundingRect(&area, false); Failed(hr))
        return hr;
    work.m_width[line] = area.right - area.left;
    work.m_height[line] = area.bottom - area.top;
    return S_OK;
}

TaskResult TMvWarning(CTaskInfo* node) {
    CWork_Warning* work = WarningWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const int ms = static_cast<int>(DisplayFrameMsFast());
    (void)work->m_fade.Step(ms);
    (void)work->m_x[0].Step(ms);
    // A finished run starts again from the right, so a long second line scrolls for as long as the
    // warning stands. For a line that fits, the restart sets the same resting x and nothing moves.
    // The first line is not restarted and stays at x 2.
    if (work->m_x[1].Step(ms) == 0)
        StartWarningLine2(work->m_x[1], work->m_width[1]);
    return TaskResult::Continue;
}

TaskResult TMvWarning_FadeOut(CTaskInfo* node) {
    CWork_Warning* work = WarningWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    (void)TMvWarning(node);
    return work->m_fade.IsRunning() ? TaskResult::Continue : SlgTaskClose(node);
}

TaskResult TDrWarning(CTaskInfo* node) {
    CWork_Warning* work = WarningWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    // One alpha serves bands and text. The clamp comes before the narrowing cast, which would turn
    // 256 into 0.
    const auto f = static_cast<std::uint8_t>(std::clamp(work->m_fade.GetValue(), 0, 255));
    engine::SLGDrawItem bands[2];
    for (engine::SLGDrawItem& band : bands) {
        band.rgb = 0;
        band.alpha = f;
    }
    bands[0].source = {0, 0, kVirtualScreenWidth, 28};
    bands[1].source = {0, 0, kVirtualScreenWidth, 28};
    // 572 plus the band height of 28 puts the lower edge at 600.
    bands[1].y = 572;
    HRESULT hr = engine::DrawSLGItemsB(2, bands, 0);
    const std::int32_t ys[2] = {2, 580};
    for (int line = 0; line < 2 && Succeeded(hr); ++line) {
        // An empty line is skipped but its band is still drawn. IsStarted covers a line that
        // ResetLines released and SetUpLine has not started again.
        if (work->m_text[line][0] == '\0' || !work->m_out[line].IsStarted())
            continue;
        engine::CTextField& field = work->m_out[line].Field();
        hr = field.SetPosition(work->m_x[line].GetValue(), ys[line]);
        if (Succeeded(hr))
            hr = field.Draw(f);
    }
    // The scene is ended before hr is looked at, so a failed draw does not leave it open. The
    // draw's own error is reported first.
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

// The wait display: loading, idle, showing, fading out.
TaskResult TMvWait_Idle(CTaskInfo* node);

TaskResult StepAngle(CWork_SLGWait& work) {
    // Half a turn plus a small random step, so the icon flips each frame while its axis drifts.
    // From 0, a remainder of 3 gives 183; a remainder of 2 then gives 365 % 360 = 5.
    work.m_angle = (work.m_angle + 180 + lib::TheRandom().Next() % 5) % 360;
    return TaskResult::Continue;
}

TaskResult TDrWait(CTaskInfo* node) {
    CWork_SLGWait* work = WaitWork(node);
    // The texture is null until loading ends and again after SuspendWait; nothing is drawn then.
    if (work == nullptr || work->m_texture == nullptr)
        return TaskResult::Continue;
    engine::SLGDrawItem items[2];
    items[0].texture = items[1].texture = work->m_texture;
    items[0].x = items[1].x = 758;
    items[0].y = 576;
    items[1].y = 592;
    items[0].source = {0, 0, 32, 32};
    items[1].source = {0, 48, 64, 64};
    // Both quads come from one texture, but just the icon turns; the label gets its own alpha so
    // that it can blink.
    items[0].degrees = work->m_angle;
    items[0].alpha = static_cast<std::uint8_t>(std::clamp(work->m_icon.GetValue(), 0, 255));
    items[1].alpha = static_cast<std::uint8_t>(std::clamp(work->m_label.GetValue(), 0, 255));
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    (void)engine::SLGSetLinerFiler(g_Graphics.GetDevicePointer(), true, true);
    const HRESULT hr = engine::DrawSLGItemsA(2, items, 0);
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

TaskResult TMvWait_FadeOut(CTaskInfo* node) {
    CWork_SLGWait* work = WaitWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const int ms = static_cast<int>(DisplayFrameMs());
    const bool iconRunning = work->m_icon.Step(ms) != 0;
    // The short circuit leaves the label unstepped while the icon still runs, so the label fades
    // after the icon and the way out takes about two fade lengths. A wait flag raised meanwhile is
    // not looked at here; TMvWait_Idle picks it up afterwards.
    const bool labelRunning = iconRunning || work->m_label.Step(ms) != 0;
    if (!iconRunning && !labelRunning) {
        node->SetMoveFunc(&TMvWait_Idle, nullptr);
        node->SetDrawFunc(&engine::NullDraw, nullptr);
    }
    return StepAngle(*work);
}

TaskResult TMvWait_Showing(CTaskInfo* node) {
    CWork_SLGWait* work = WaitWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const int ms = static_cast<int>(DisplayFrameMs());
    (void)work->m_icon.Step(ms);
    // Each finished run starts the opposite one. After the 200 step fade-in the label stands at
    // 255, so it goes down to 0 over 800 steps, then up to 255 over 800, and so on.
    if (work->m_label.Step(ms) == 0) {
        const int v = work->m_label.GetValue();
        if (v >= 1)
            work->m_label.Start(kLabelBlinkSteps, v, 0);
        else
            work->m_label.Start(kLabelBlinkSteps, 0, 255);
    }
    (void)StepAngle(*work);
    // Both fades begin at the current values, so a label caught at 120 in its blink goes from 120
    // to 0 without a jump. They replace a blink run that may have been started just above.
    if (!AnySLGWaitFlag()) {
        work->m_icon.Start(kWaitFadeSteps, work->m_icon.GetValue(), 0);
        work->m_label.Start(kWaitFadeSteps, work->m_label.GetValue(), 0);
        node->SetMoveFunc(&TMvWait_FadeOut, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvWait_Idle(CTaskInfo* node) {
    CWork_SLGWait* work = WaitWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The counters and the angle are set before the draw function is installed, so the first
    // picture starts from alpha 0 and not from values of the last showing.
    if (AnySLGWaitFlag()) {
        work->m_angle = 0;
        work->m_icon.Start(kWaitFadeSteps, 0, 255);
        work->m_label.Start(kWaitFadeSteps, 0, 255);
        node->SetMoveFunc(&TMvWait_Showing, nullptr);
        node->SetDrawFunc(&TDrWait, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TMvWait_Loading(CTaskInfo* node) {
    CWork_SLGWait* work = WaitWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    HRESULT error = S_OK;
    // Polled once per move step. An unfinished load without an error just waits; an error is fatal
    // whether or not the load counts as finished, hence the second test below.
    if (!work->m_textures.IsLoadingFinished(&error)) {
        if (Failed(error))
            return FatalTask(SRCLOC, error,
                             text::Cp932("テクスチャのロード中にエラーが発生しました。"),
                             NameLine::Yes);
        return TaskResult::Continue;
    }
    if (Failed(error))
        return FatalTask(SRCLOC, error, text::Cp932("テクスチャのロード中にエラーが発生しました。"),
                         NameLine::Yes);
    if (const HRESULT hr = work->m_textures.UpdateAll(); Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("テクスチャのロード中にエラーが発生しました。"),
                         NameLine::Yes);
    work->m_texture = work->m_textures.GetTexture(0);
    node->SetMoveFunc(&TMvWait_Idle, nullptr);
    return TaskResult::Continue;
}

// Fetches the texture pointer again, as SuspendWait cleared it. A failed update returns false
// without reaching the common restore hook.
bool RestoreWait(CTaskInfo* node) {
    if (CWork_SLGWait* work = WaitWork(node); work != nullptr) {
        if (Failed(work->m_textures.UpdateAll()))
            return false;
        work->m_texture = work->m_textures.GetTexture(0);
    }
    return engine::SLGTaskRestoreHook(node);
}

bool SuspendWait(CTaskInfo* node) {
    if (CWork_SLGWait* work = WaitWork(node); work != nullptr) {
        // Cleared before the video textures are released, so that TDrWait cannot draw with a stale
        // pointer.
        work->m_texture = nullptr;
        (void)work->m_textures.ReleaseVideoTextures();
    }
    return engine::SLGTaskSuspendHook(node);
}

}  // namespace

// Brings a work that is used again back to empty lines. It has to run before the new texts are
// copied: a null text leaves its line untouched, and the old words would otherwise stay.
void CWork_Warning::ResetLines() {
    for (int line = 0; line < 2; ++line) {
        m_text[line][0] = '\0';
        m_out[line].Release();
        m_width[line] = m_height[line] = 0;
        m_x[line].Start(0, 0, 0);
    }
}

// A line that fits is set against the right edge with a run of length 0: one 100 narrower than the
// screen rests at x 100. A wider one runs from kWarningTickerFrom until its right end is 250
// beyond the left edge, since x is then -(width + 250).
void StartWarningLine2(engine::CLinearCounter& x, std::int32_t width) {
    if (width <= kVirtualScreenWidth)
        x.Start(0, kVirtualScreenWidth - width, kVirtualScreenWidth - width);
    else
        x.Start(kWarningTickerSteps, kWarningTickerFrom, -(width + 250));
}

HRESULT TMakeSLGWarningString(CTaskInfo* parent, CTaskInfo** slot, const char* text1,
                              const char* text2, bool fadeIn) {
    if (parent == nullptr) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "),
               "TMakeSLGWarningString");
        return E_INVALIDARG;
    }
    CWork_Warning* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kWarningMovePriority, &TMvWarning,
                                                  kWarningMovePriority + 10, &TDrWarning},
                                     &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // A new task needs enabling. With any other success code the move function is set back to
    // TMvWarning, so a task that was fading out or about to close shows the new text instead.
    if (made == S_OK)
        engine::EnableTask(*slot);
    else
        (*slot)->SetMoveFunc(&TMvWarning, nullptr);
    work->ResetLines();
    work->m_fade.Start(kWarningFadeSteps, 0, 255);
    // Without a fade-in the counter is brought to its end at once, and the first picture has full
    // alpha.
    if (!fadeIn)
        work->m_fade.Finish();
    const char* texts[2] = {text1, text2};
    for (int line = 0; line < 2; ++line) {
        if (texts[line] != nullptr) {
            // n can equal kWarningTextBytes, so each m_text row needs one byte more than that for
            // the terminator.
            const std::size_t n = strnlen(texts[line], kWarningTextBytes);
            std::memcpy(work->m_text[line], texts[line], n);
            work->m_text[line][n] = '\0';
        }
    }
    for (int line = 0; line < 2; ++line) {
        if (const HRESULT hr = SetUpLine(*work, line); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("SetRenderState() に失敗"));
            ReportHResultError(SRCLOC, hr);
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
    }
    // The positions come last because m_width[1] is measured in SetUpLine.
    work->m_x[0].Start(0, 2, 2);
    StartWarningLine2(work->m_x[1], work->m_width[1]);
    return S_OK;
}

HRESULT TCtrlChild_SLGWarningStringKill(CTaskInfo* node, bool fadeOut) {
    CWork_Warning* work = WarningWork(node);
    if (work == nullptr)
        return S_OK;
    // Fast forward skips the fade. Either way the task is not closed here but by its move
    // function, and a null node or one with other work counts as already gone.
    if (fadeOut && !IsDisplayFastForward()) {
        work->m_fade.Start(kWarningFadeSteps, 255, 0);
        node->SetMoveFunc(&TMvWarning_FadeOut, nullptr);
    } else {
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    }
    return S_OK;
}

bool AnySLGWaitFlag() {
    for (std::int32_t i = 0; i < kSlgChildSlots; ++i)
        if (GetSLGChildValue(i) != 0)
            return true;
    return false;
}

HRESULT TMakeWaitDraw(CTaskInfo* parent, CTaskInfo** slot) {
    if (parent == nullptr || slot == nullptr)
        return ReportBadParent(SRCLOC);
    // An existing task is kept as it is, so the call can be repeated.
    if (*slot != nullptr)
        return S_OK;
    CWork_SLGWait* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kWaitDrawMovePriority, &TMvWait_Loading,
                                                  kWaitDrawMovePriority + 10, nullptr},
                                     &work);
    if (Failed(made) || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("タスクのメモリ確保に失敗"));
        return E_OUTOFMEMORY;
    }
    (*slot)->SetLostDeviceFunc(&SuspendWait);
    (*slot)->SetResetDeviceFunc(&RestoreWait);
    engine::EnableTask(*slot);
    const std::string folder = lib::HdDataFolder();
    // The load is started here and TMvWait_Loading waits for it. The conditions run in order and
    // stop at the first failure: the single texture slot, its picture, then the archive. Each
    // failure gives E_OUTOFMEMORY, with the task already in the slot.
    if (Failed(work->m_textures.Startup(1)) ||
        Failed(work->m_textures.SetTextureParam(0, kWaitIconPicture, nullptr)) ||
        Failed(work->m_textures.LoadTextureAS((folder + kSlgSceneArchive).c_str(),
                                              (folder + "WED\\SIt.4ag").c_str())))
        return E_OUTOFMEMORY;
    return S_OK;
}

// True in every state but idle, so loading and fading out count as showing, and so does a null
// node.
bool IsSLGWaitShowing(CTaskInfo* node) {
    if (node == nullptr)
        return true;
    return node->GetMoveFunc() != &TMvWait_Idle;
}

}  // namespace talvenia::game::slg
