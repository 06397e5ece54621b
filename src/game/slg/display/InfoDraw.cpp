/*
 * Drives the announcement task as a chain of move functions, where the function now set is the
 * state. TMakeSLGInfoDraw() stores the text and starts the chain at TMvInfo_SetText(), which
 * measures the text and installs the draw function; fade-in, hold and fade-out follow, and
 * TMvInfo_End() closes the task. TMvInfo_FadeStep() is the shared waiting step: it runs m_alpha to
 * its end, then switches to the function queued in the node. The draw side reads m_alpha and the
 * measured size without changing them. A replacement text or a kill steers the chain by setting
 * another move function.
 */
#include "game/slg/display/InfoDraw.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kGlyphPage[2] = {256, 256};
constexpr std::int32_t kCentreX = 400;
constexpr std::int32_t kTextY = 120;
constexpr std::int32_t kBandY = 118;
constexpr std::int32_t kBandMinWidth = 300;
constexpr std::int32_t kBandEndWidth = 32;

// Gives null for a null node as well as for a node whose work is of another class, so callers test
// one result for both.
CWork_InfoDraw* InfoWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_InfoDraw*>(node->GetWork()) : nullptr;
}

TaskResult TMvInfo_End(CTaskInfo* node) {
    return SlgTaskClose(node);
}

TaskResult TDrInfo_Text(CTaskInfo* node);
TaskResult TMvInfo_FadeIn(CTaskInfo* node);

// Entry step of a new task, and the step reached again once an old text has faded out. m_text goes
// to m_out here and not in SetString(), so replacing it during a fade leaves the glyphs on screen
// as they are.
TaskResult TMvInfo_SetText(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    gpu::Rect area{};
    HRESULT hr = work->m_out.SetTextAndColour(work->m_text, nullptr);
    if (Succeeded(hr))
        hr = work->m_out.Field().GetBoundingRect(&area, false);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("CWork_InfoDraw::SetText() の実行に失敗"),
                         NameLine::Yes);
    // The size has to be stored before the draw function is installed below, because the centring
    // and the band are computed from it.
    work->m_width = area.right - area.left;
    work->m_height = area.bottom - area.top;
    work->m_alpha.Start(kInfoFadeSteps, 0, 255);
    node->SetMoveFunc(&TMvInfo_FadeIn, nullptr);
    node->SetDrawFunc(&TDrInfo_Text, nullptr);
    return TaskResult::Continue;
}

// Runs the alpha on (at once while fast-forward is held), then hands over
// to the queued function.
TaskResult TMvInfo_FadeStep(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsDisplayFastForward())
        work->m_alpha.Finish();
    // A result of 0 means the alpha has arrived. The queued function takes over with nothing
    // queued behind it, so whoever switches to this step must supply one.
    if (work->m_alpha.Step(static_cast<int>(DisplayFrameMs())) == 0)
        node->SetMoveFunc(node->GetNextMoveFunc(), nullptr);
    return TaskResult::Continue;
}

// From the current alpha down to 0, then next.
void FadeOutThen(CTaskInfo* node, CWork_InfoDraw& work, engine::TaskFunc next) {
    // A running alpha is left alone, so a fade-out under way is not restarted. It also means a
    // fade-in has to reach 255 before this is called: a rising alpha would finish its rise and go
    // on to next without fading.
    if (!work.m_alpha.IsRunning())
        work.m_alpha.Start(kInfoFadeSteps, work.m_alpha.GetValue(), 0);
    node->SetMoveFunc(&TMvInfo_FadeStep, next);
}

TaskResult TMvInfo_FadeOut(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    FadeOutThen(node, *work, &TMvInfo_End);
    return TaskResult::Continue;
}

TaskResult TMvInfo_FadeOutBeforeText(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    FadeOutThen(node, *work, &TMvInfo_SetText);
    return TaskResult::Continue;
}

// The text was replaced while fading in: the fade-in runs on to 255 first.
TaskResult TMvInfo_FadeInCompletion(CTaskInfo* node) {
    node->SetMoveFunc(&TMvInfo_FadeStep, &TMvInfo_FadeOutBeforeText);
    return TaskResult::Continue;
}

TaskResult TMvInfo_Hold(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The hold runs on the work's own counter, because m_alpha has to stay at 255 for the draw.
    if (work->StepOwnedCounter(static_cast<int>(DisplayFrameMsFast())) == 0)
        node->SetMoveFunc(&TMvInfo_FadeOut, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvInfo_FadeIn(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsDisplayFastForward())
        work->m_alpha.Finish();
    if (work->m_alpha.Step(static_cast<int>(DisplayFrameMs())) != 0)
        return TaskResult::Continue;
    // With kInfoHoldForever no counter is started and the task idles until a kill or a replacement
    // text sets another move function.
    if (work->m_displayTime == kInfoHoldForever) {
        node->SetMoveFunc(&engine::NullMove, nullptr);
    } else {
        work->StartOwnedCounter(work->m_displayTime, 0, 255);
        node->SetMoveFunc(&TMvInfo_Hold, nullptr);
    }
    return TaskResult::Continue;
}

// Draws the band as three untextured black quads side by side. For a bandLeft of 250 and a
// bandWidth of 300 they cover x 218 to 250, 250 to 550 and 550 to 582; the outer two run between
// alpha 0 and the band's alpha, which gives the soft ends.
HRESULT DrawBand(const SInfoTextLayout& l) {
    engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
    const std::uint32_t b = std::uint32_t{l.bandAlpha} << 24;
    // Vertex alphas: top left, top right, bottom left, bottom right.
    const struct {
        std::int32_t x, w;
        std::uint32_t v[4];
    } quads[] = {
        {l.bandLeft - kBandEndWidth, kBandEndWidth, {0, b, 0, b}},
        {l.bandLeft, l.bandWidth, {b, b, b, b}},
        {l.bandLeft + l.bandWidth, kBandEndWidth, {b, 0, b, 0}},
    };
    HRESULT hr = S_OK;
    for (const auto& q : quads) {
        for (std::uint32_t v = 0; v < 4; ++v)
            plane.SetVertexDiffuse(v, q.v[v]);
        const gpu::Rect source{0, 0, q.w, l.bandHeight};
        hr = plane.BuildAndDrawQuad(static_cast<float>(q.x), static_cast<float>(l.bandTop), nullptr,
                                    &source, 1, 1, 0);
        if (Failed(hr))
            break;
    }
    // The plane is shared with other drawing, so its vertices go back to opaque white even after a
    // failed quad.
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    return hr;
}

TaskResult TDrInfo_Text(CTaskInfo* node) {
    CWork_InfoDraw* work = InfoWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    const int a = std::clamp(work->m_alpha.GetValue(), 0, 255);
    const SInfoTextLayout l = InfoTextLayout(work->m_width, work->m_height, a);
    if (Failed(engine::SLGBeginScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    (void)engine::SLGSetLinerFiler(device, true, true);
    HRESULT hr = DrawBand(l);
    (void)engine::SLGSetLinerFiler(device, false, true);
    if (Succeeded(hr))
        hr = work->m_out.DrawText(l.textX, l.textY, nullptr, a, 0xFFFFFF);
    // The scene is closed before hr is looked at, so a failed draw does not leave it open.
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

}  // namespace

char* CWork_InfoDraw::SetString(const char* text) {
    const char* end = text;
    // The limit leaves one byte for the terminator. After 2046 single bytes a double-byte
    // character would end at 2048, past the limit of 2047, and is dropped whole.
    const char* const limit = text + (kInfoTextBytes - 1);
    while (*end != '\0') {
        const char* next = text::NextChar(end);
        if (next > limit)
            break;
        end = next;
    }
    const auto n = static_cast<std::size_t>(end - text);
    // memmove also copes with a text that points into m_text itself.
    std::memmove(m_text, text, n);
    m_text[n] = '\0';
    return m_text;
}

// For w 200, h 20 and a 255: textX is 300, the band is widened to 300 and starts at 250, its
// height is 24 and its alpha 127. A text 420 wide gets a band of its own width, both starting at
// 190.
SInfoTextLayout InfoTextLayout(std::int32_t w, std::int32_t h, std::int32_t a) {
    SInfoTextLayout l;
    l.textX = kCentreX - (w >> 1);
    l.textY = kTextY;
    l.bandWidth = std::max(w, kBandMinWidth);
    l.bandLeft = kCentreX - (l.bandWidth >> 1);
    l.bandTop = kBandY;
    l.bandHeight = h + 4;
    l.bandAlpha = static_cast<std::uint8_t>((a >> 1) & 0x7F);
    return l;
}

HRESULT TMakeSLGInfoDraw(CTaskInfo* parent, CTaskInfo** slot, const char* text, std::int32_t ms) {
    if (parent == nullptr || text == nullptr)
        return ReportBadParent(SRCLOC);
    CWork_InfoDraw* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kInfoDrawMovePriority, &TMvInfo_SetText,
                                                  kInfoDrawMovePriority + 10, nullptr},
                                     &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // S_OK is taken as a newly made task, which still has to be enabled; other success codes skip
    // this.
    if (made == S_OK)
        engine::EnableTask(*slot);
    (void)work->SetString(text);
    work->m_displayTime = ms;
    // A started m_out means this work has been set up before, so its old text must leave the
    // screen first. During TMvInfo_FadeIn() that goes through the completion step, since
    // FadeOutThen() does not turn a rising alpha round.
    if (work->m_out.IsStarted()) {
        if ((*slot)->GetMoveFunc() == &TMvInfo_FadeIn)
            (*slot)->SetMoveFunc(&TMvInfo_FadeInCompletion, nullptr);
        else
            (*slot)->SetMoveFunc(&TMvInfo_FadeOutBeforeText, nullptr);
        return S_OK;
    }
    if (const HRESULT hr = work->m_out.Startup(&g_Graphics, 1, kGlyphPage); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CTalvTextOut::Startup() の実行に失敗しました。"));
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("CWork_InfoDraw::Startup() の実行に失敗"));
        return hr;
    }
    return S_OK;
}

// A null node or one with another kind of work counts as already gone and gives S_OK.
HRESULT TCtrlChild_InfoDrawKill(CTaskInfo* node, bool atOnce) {
    if (InfoWork(node) == nullptr)
        return S_OK;
    if (atOnce)
        node->SetMoveFunc(&TMvInfo_End, nullptr);
    else if (node->GetMoveFunc() == &TMvInfo_FadeIn)
        node->SetMoveFunc(&TMvInfo_FadeStep, &TMvInfo_FadeOut);
    else
        node->SetMoveFunc(&TMvInfo_FadeOut, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
