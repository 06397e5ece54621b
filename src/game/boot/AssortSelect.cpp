/*
 * Runs a full-screen choice between three picture panels as a task whose current step is its move
 * callback. The steps load the pictures, fade in from black, slide the panels into place, let the
 * player pick one, show its explanation and fade out; backing out of an explanation returns to the
 * choice. Steps share state through the work object: they set positions, alphas, focus and choice,
 * and Render draws whatever those fields hold. Timed steps measure from stamp_, so the step before
 * a ramp must set it.
 */
#include "game/boot/AssortSelect.h"

#include <algorithm>
#include <cstdio>

#include "engine/draw2d/KelRenderState.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PaintD3D.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskServices.h"
#include "game/boot/FileHelpers.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::game {

namespace {

namespace cmd {
constexpr std::uint32_t LeftClick = 0x1, RightClick = 0x2, Up = 0x8, Down = 0x10, Decide = 0x80,
                        Cancel = 0x100;
}  // namespace cmd

struct SPanelLayout {
    float x, y, fromX;
    std::uint32_t delayMs;
};
// Rest position, start x and wait of parts 1 to 3. Parts 1 and 3 come in from the right and part 2
// from the left, starting 400 ms apart.
constexpr SPanelLayout kPanels[kAssortPartCount] = {
    {232, 24, 800, 100},
    {147, 216, -512, 500},
    {50, 409, 800, 900},
};
// Rows of a story picture.
constexpr std::int32_t kRowNormal = 8, kRowFocused = 175, kRowChosen = 342;

void ProgramInput(SAssortInput* out) {
    const CInputPlus& input = GlobalInput();
    out->pressed = input.TriggeredKeys();
    out->repeat = input.TestButtonMask(~0u);
    std::int32_t x = input.MouseX(), y = input.MouseY();
    // A cursor that cannot be mapped becomes (-1, -1), which lies left of and above the three
    // panels, so no panel reports containing it.
    if (!CVFS::WindowToScreen(&x, &y))
        x = y = -1;
    out->mouseX = x;
    out->mouseY = y;
    // A click counts as mouse activity even when the cursor has not moved since the last frame.
    out->mouseActive = input.MouseMoved() || (out->pressed & (cmd::LeftClick | cmd::RightClick));
}

AssortInputSource g_input = &ProgramInput;

std::uint32_t Now() {
    return TheFrameTimer().GetTotalTime();
}

using Step = HRESULT (TWork_CAssortSelect::*)(CTaskInfo*);

// Adapts a member step to the task's move callback. The step is a template argument, so one
// instance exists for each step and no pointer to it has to be stored. A failing step is reported
// as fatal and ends in TaskResult::Error.
template <Step S>
TaskResult Move(CTaskInfo* node) {
    TWork_CAssortSelect* work = nullptr;
    HRESULT hr = GetTaskWork(node, &work);
    if (Succeeded(hr))
        hr = (work->*S)(node);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// Replaces the callback for the next move; the step that calls it still runs to its end. The fades
// rely on this, because they write their last alpha after calling it.
template <Step S>
void Next(CTaskInfo* node) {
    node->SetMoveFunc(&Move<S>, nullptr);
}

TaskResult Draw(CTaskInfo* node) {
    return RunTaskWork<TWork_CAssortSelect>(node, SRCLOC,
                                            [](TWork_CAssortSelect& w) { return w.Render(); });
}

// The strip quad with the alpha of all four corners settable.
class CAssortQuad : public CVertex2D {
public:
    void SetColour(std::uint32_t argb) {
        for (CTransformVertex& v : m_Quad)
            v.diffuse = argb;
    }
};

// A picture of the loader with its texture, or null.
SKelTextureRequest* FindPicture(CVoskMulTextureLoader& pictures, const char* name) {
    // A picture that is not done or has no video texture counts as missing, so callers may use
    // entry.video of a non-null result without a further test.
    SKelTextureRequest* r = pictures.FindByName(kAssortArchive, name);
    return r && r->done && r->entry.video ? r : nullptr;
}

// The array reference keeps the buffer's size known to sizeof. Parts count from 1 here: part 2
// gives "Assort2Story.png".
void PanelName(char (&out)[32], const char* format, std::uint32_t part) {
    std::snprintf(out, sizeof out, format, static_cast<int>(part));
}

constexpr const char kStoryName[] = "Assort%dStory.png";
constexpr const char kExplanationName[] = "Assort%dExp.png";
constexpr const char kBackgroundName[] = "AssortSelectBG.png";

// The panel logged is the index from 0, one less than the number in the picture's name.
HRESULT ReportPanel(HRESULT hr, const CSourceLocation& where, std::uint32_t panel) {
    return ReportHr(hr, where, ReportLevel::Error, "error : param=0x%08X, (0n%d)",
                    static_cast<unsigned>(hr), static_cast<int>(panel));
}

}  // namespace

// Passing null puts the program's own input back, so g_input can be called without a null test.
void SetAssortSelectInput(AssortInputSource source) {
    g_input = source ? source : &ProgramInput;
}

void SAssortSlide::Begin(std::uint32_t now, std::uint32_t waitMs) {
    phase = kWaiting;
    start = now;
    delay = waitMs;
    x = from;
}

// Moves the slide on to time now and returns true once it has arrived. Unsigned subtraction keeps
// the elapsed time right even when the millisecond counter wraps. Begin must have set start and
// delay first.
bool SAssortSlide::Step(std::uint32_t now) {
    switch (phase) {
        case kWaiting:
            x = from;
            if (now - start >= delay) {
                // The move is timed from the frame that noticed the end of the wait, so a late
                // frame does not shorten it. From here delay holds the length of the move instead
                // of the wait.
                start = now;
                delay = kAssortSlideMs;
                phase = kMoving;
            }
            return false;
        case kMoving: {
            const std::uint32_t t = std::min(now - start, delay);
            // Linear between from and to. Part 1 goes from 800 to 232: at half the time x is 800 -
            // 568 / 2 = 516. Capping t at delay keeps a late frame from overshooting.
            x = from + (to - from) * static_cast<float>(t) / static_cast<float>(delay);
            if (t >= delay)
                phase = kDone;
            return phase == kDone;
        }
        case kDone:
            return true;
    }
    return true;
}

// background_, stories_ and explanations_ point to requests found in pictures_, so they must not
// be used after this release.
TWork_CAssortSelect::~TWork_CAssortSelect() {
    pictures_.Release();
    shader_.reset();
}

// Gives the time since stamp_ and returns true when the ramp is over. At the end t is set to
// exactly duration, so the callers' alpha formulas finish on 0 or 255 however late the frame is.
// The duration must be at least 1, since it is reduced by one here and divided by in the callers.
bool TWork_CAssortSelect::Ramp(std::uint32_t duration, std::uint32_t* t) const {
    *t = Now() - stamp_;
    if (*t <= duration - 1)
        return false;
    *t = duration;
    return true;
}

// Queues the background and two pictures for each part before LoadAll starts them together;
// WaitLoading then polls for the end.
HRESULT TWork_CAssortSelect::Load(CTaskInfo* node) {
    pictures_.SetStatus(0);
    if (const HRESULT hr = pictures_.AddByName(kAssortArchive, kBackgroundName, true); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    for (std::uint32_t n = 1; n <= kAssortPartCount; ++n) {
        char name[32];
        for (const char* format : {kStoryName, kExplanationName}) {
            PanelName(name, format, n);
            if (const HRESULT hr = pictures_.AddByName(kAssortArchive, name, true); Failed(hr))
                return ReportPanel(hr, SRCLOC, n - 1);
        }
    }
    if (const HRESULT hr = pictures_.LoadAll(); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    Next<&TWork_CAssortSelect::WaitLoading>(node);
    return S_OK;
}

HRESULT TWork_CAssortSelect::WaitLoading(CTaskInfo* node) {
    if (pictures_.Poll() == 0)
        return S_OK;
    // SetUp is called in the same move, and on success it replaces this callback with FadeIn.
    Next<&TWork_CAssortSelect::SetUp>(node);
    return SetUp(node);
}

// Resolves the loaded pictures once, so Render needs no lookup by name. One missing picture fails
// the whole step. The slides are put at their start positions now, because the panels are already
// drawn during the fade, before Begin is called.
HRESULT TWork_CAssortSelect::SetUp(CTaskInfo* node) {
    background_ = FindPicture(pictures_, kBackgroundName);
    if (!background_)
        return ReportHr(HR_NOT_FOUND, SRCLOC, ReportLevel::Error, "error");
    for (std::uint32_t i = 0; i < kAssortPartCount; ++i) {
        char name[32];
        PanelName(name, kStoryName, i + 1);
        stories_[i] = FindPicture(pictures_, name);
        PanelName(name, kExplanationName, i + 1);
        explanations_[i] = FindPicture(pictures_, name);
        if (!stories_[i] || !explanations_[i])
            return ReportPanel(HR_NOT_FOUND, SRCLOC, i);
        slides_[i].from = slides_[i].x = kPanels[i].fromX;
        slides_[i].to = kPanels[i].x;
    }
    // Taken after loading, so the time spent on the files does not eat into the fade.
    stamp_ = Now();
    EnableTask(node);
    Next<&TWork_CAssortSelect::FadeIn>(node);
    return S_OK;
}

HRESULT TWork_CAssortSelect::FadeIn(CTaskInfo* node) {
    std::uint32_t t = 0;
    if (Ramp(kAssortFadeMs, &t))
        Next<&TWork_CAssortSelect::StartSlides>(node);
    // The black overlay goes from 255 at t = 0 to 0 at t = kAssortFadeMs, where Render stops
    // drawing it.
    overlayAlpha_ = 255 - t * 255 / kAssortFadeMs;
    return S_OK;
}

HRESULT TWork_CAssortSelect::StartSlides(CTaskInfo* node) {
    // One time for the three slides, so their waits of 100, 500 and 900 ms count from the same
    // moment.
    const std::uint32_t now = Now();
    for (std::uint32_t i = 0; i < kAssortPartCount; ++i)
        slides_[i].Begin(now, kPanels[i].delayMs);
    Next<&TWork_CAssortSelect::Slides>(node);
    return S_OK;
}

HRESULT TWork_CAssortSelect::Slides(CTaskInfo* node) {
    const std::uint32_t now = Now();
    bool all = true;
    // Step stands before && so that it runs for every panel. The other way round, one panel still
    // on its way would keep the later ones from moving in that frame.
    for (SAssortSlide& s : slides_)
        all = s.Step(now) && all;
    if (all)
        Next<&TWork_CAssortSelect::Selection>(node);
    return S_OK;
}

// Reads the input once, then lets UpdateFocus drive the choice by putting its questions and events
// to Answer. The node is kept in node_ because Answer needs it to change the step and is not given
// the task.
HRESULT TWork_CAssortSelect::Selection(CTaskInfo* node) {
    node_ = node;
    input_ = SAssortInput{};
    g_input(&input_);
    lib::FocusContext context{this, &TWork_CAssortSelect::Answer};
    (void)lib::UpdateFocus(&context, &selection_);  // always 0
    return S_OK;
}

// Plain function for the focus code; context->user is the work object that Selection put there.
int TWork_CAssortSelect::Answer(std::uint32_t op, std::uint32_t node, lib::FocusContext* context) {
    return static_cast<TWork_CAssortSelect*>(context->user)->Answer(op, node);
}

// Returns the node id of the next unlocked part, or 0 if none is unlocked. With three parts, up
// from 1 tries 3, 2, 1 and down from 1 tries 2, 3, 1. Adding twice the part count keeps the
// unsigned sum from dropping below zero: the smallest case, from = 1 and k = 3, gives 1 + 6 - 3 -
// 1 = 3.
std::uint32_t TWork_CAssortSelect::KeyTarget(std::uint32_t from, bool up) const {
    // From the part beside `from` on, wrapping, back to `from` itself.
    for (std::uint32_t k = 1; k <= kAssortPartCount; ++k) {
        const std::uint32_t part = up ? (from + kAssortPartCount * 2 - k - 1) % kAssortPartCount + 1
                                      : (from + k - 1) % kAssortPartCount + 1;
        if (IsUnlocked(part))
            return kAssortGroupId + part;
    }
    return 0;
}

// Answers one focus question or carries out one focus event. A part's node id has 1 in its upper
// 16 bits and the part number, from 1, in its lower 16; 0 stands for no node. Moving uses the
// repeat keys, while deciding and cancelling use newly pressed ones.
int TWork_CAssortSelect::Answer(std::uint32_t op, std::uint32_t node) {
    const std::uint32_t index = node & 0xFFFF;
    const bool isPart = (node >> 16) == 1 && index >= 1 && index <= kAssortPartCount;
    const std::uint32_t keys = input_.repeat & (cmd::Up | cmd::Down);
    switch (op) {
        case lib::focusop::CancelPressed:
            return (input_.pressed & (cmd::Cancel | cmd::RightClick)) != 0;
        case lib::focusop::DecidePressed:
            return (input_.pressed & (cmd::Decide | cmd::LeftClick)) != 0;
        case lib::focusop::MouseActive:
            return input_.mouseActive;
        case lib::focusop::FirstKeyTarget:
            // Up looks from part 3 downwards, down from part 1 upwards.
            if (keys == 0)
                return 0;
            return static_cast<int>(
                KeyTarget((keys & cmd::Up) ? 1 : kAssortPartCount, (keys & cmd::Up) != 0));
        case lib::focusop::NextKeyTarget:
            if (keys == 0 || !isPart)
                return 0;
            // With up and down held together, up wins.
            return static_cast<int>(KeyTarget(index, (keys & cmd::Up) != 0));
        case lib::focusop::IsItem:
            return isPart;
        case lib::focusop::ContainsMouse: {
            if (!isPart || !IsUnlocked(index))
                return 0;
            // Tests against the rest position rather than the slide's x; the two agree because
            // Selection starts after the slides have ended. Left and top edges belong to the
            // panel, right and bottom ones do not: part 1 starts at x = 232 and ends before 232 +
            // kAssortPanelWidth.
            const SPanelLayout& p = kPanels[index - 1];
            const std::int32_t x = input_.mouseX - static_cast<std::int32_t>(p.x);
            const std::int32_t y = input_.mouseY - static_cast<std::int32_t>(p.y);
            return x >= 0 && x < kAssortPanelWidth && y >= 0 && y < kAssortPanelHeight;
        }
        case lib::focusop::FirstChild:
            // The tree has two levels: a root below the group id, the group, and its parts as a
            // chain from 1 to 3. Locked parts stay in the chain and are left out by KeyTarget and
            // the mouse test.
            if (node < kAssortGroupId)
                return static_cast<int>(kAssortGroupId);
            return node == kAssortGroupId ? static_cast<int>(kAssortGroupId + 1) : 0;
        case lib::focusop::NextSibling:
            return isPart && index < kAssortPartCount ? static_cast<int>(node + 1) : 0;
        case lib::focusop::GetFocus:
            focused_ = index;
            (void)RequestSystemSe(0);  // one sound a frame; a second request is dropped
            return 0;
        case lib::focusop::LoseFocus:
            focused_ = 0;
            return 0;
        case lib::focusop::Activate:
            (void)RequestSystemSe(1);  // false only when one is queued this frame
            // Takes the part stored by GetFocus, not the node passed with this event.
            chosen_ = focused_;
            Next<&TWork_CAssortSelect::Decide>(node_);
            return 0;
        case lib::focusop::Cancel:
            (void)RequestSystemSe(2);  // false only when one is queued this frame
            // chosen_ is left alone: ExplanationIn has cleared it after an earlier choice, so
            // Decide finds 0 and closes.
            focused_ = 0;
            Next<&TWork_CAssortSelect::Decide>(node_);
            return 0;
        default:
            return 0;
    }
}

// Writes the result at each decision, so a later choice replaces an earlier one and cancelling
// stores 0. After backing out of an explanation, the earlier part stays in the result until the
// next decision.
HRESULT TWork_CAssortSelect::Decide(CTaskInfo* node) {
    if (result_)
        *result_ = static_cast<std::int32_t>(chosen_);
    if (chosen_ == 0) {
        Next<&TWork_CAssortSelect::Close>(node);
        return S_OK;
    }
    // shown_ keeps the part for the explanation's whole life, since chosen_ is cleared as soon as
    // the explanation is fully in.
    shown_ = chosen_;
    explanationAlpha_ = 0;
    stamp_ = Now();
    selection_ = 0;
    Next<&TWork_CAssortSelect::ExplanationIn>(node);
    return S_OK;
}

HRESULT TWork_CAssortSelect::ExplanationIn(CTaskInfo* node) {
    std::uint32_t t = 0;
    if (Ramp(kAssortExplanationFadeMs, &t)) {
        // The chosen panel keeps its highlight until the explanation has reached full alpha, so
        // the change back does not show during the fade.
        focused_ = chosen_ = 0;
        Next<&TWork_CAssortSelect::ExplanationShown>(node);
    }
    explanationAlpha_ = t * 255 / kAssortExplanationFadeMs;
    return S_OK;
}

// Confirming closes the screen and keeps the stored part; cancelling leads back to the choice.
// Confirm is tested first and wins if both arrive in one frame.
HRESULT TWork_CAssortSelect::ExplanationShown(CTaskInfo* node) {
    input_ = SAssortInput{};
    g_input(&input_);
    const std::uint32_t pressed = input_.pressed;
    if ((pressed & (cmd::LeftClick | cmd::Decide)) != 0) {
        Next<&TWork_CAssortSelect::Close>(node);
    } else if ((pressed & (cmd::RightClick | cmd::Cancel)) != 0) {
        stamp_ = Now();
        Next<&TWork_CAssortSelect::ExplanationOut>(node);
    }
    return S_OK;
}

HRESULT TWork_CAssortSelect::ExplanationOut(CTaskInfo* node) {
    std::uint32_t t = 0;
    if (Ramp(kAssortExplanationFadeMs, &t))
        Next<&TWork_CAssortSelect::Selection>(node);
    // Ends at 0, which makes Render skip the explanation; shown_ may then keep its old value.
    explanationAlpha_ = 255 - t * 255 / kAssortExplanationFadeMs;
    return S_OK;
}

HRESULT TWork_CAssortSelect::Close(CTaskInfo* node) {
    // Close exists to restart the clock, as FadeOut would otherwise measure from an older stamp_.
    stamp_ = Now();
    Next<&TWork_CAssortSelect::FadeOut>(node);
    return S_OK;
}

HRESULT TWork_CAssortSelect::FadeOut(CTaskInfo* node) {
    std::uint32_t t = 0;
    if (Ramp(kAssortFadeMs, &t))
        Next<&TWork_CAssortSelect::End>(node);
    overlayAlpha_ = t * 255 / kAssortFadeMs;
    return S_OK;
}

HRESULT TWork_CAssortSelect::End(CTaskInfo* node) {
    EndTask(node);
    return S_OK;
}

// Draws a width by height cut of the texture, starting at row sourceY, at (x, y). Alpha must be 0
// to 255: it is shifted into the top byte over white, so 128 gives 0x80FFFFFF.
HRESULT TWork_CAssortSelect::DrawPicture(gpu::Device* device, const SKelTextureRequest* picture,
                                         float x, float y, std::int32_t sourceY, std::int32_t width,
                                         std::int32_t height, std::uint32_t alpha, bool grey) {
    CVTexture* texture = picture->entry.video;
    const auto side = static_cast<std::int32_t>(texture->GetSize());
    const SStripRect source{0, sourceY, width, height};
    CAssortQuad quad;
    quad.SetQuad(side, side, x, y, 0, 0, 0, 1, 1, 0, &source);
    quad.SetColour(alpha << 24 | 0xFFFFFF);
    const std::int32_t mode = kKelBlendAlpha;
    device->SetFVF(kTransformVertexFvf);
    KelRenderStateBlend(device, texture->GetD3DTexture(), &mode);
    if (grey)
        device->SetPixelShader(shader_);
    const HRESULT hr = quad.Draw(texture);
    // Takes the grey shader off again even if the draw failed, or the pictures drawn after a
    // locked panel would turn grey too.
    if (grey)
        device->SetPixelShader(nullptr);
    return hr;
}

HRESULT TWork_CAssortSelect::DrawOverlay(gpu::Device* device) {
    CAssortQuad quad;
    quad.SetPositions(kVirtualScreenWidth, kVirtualScreenHeight, 0, 0, 0, 0, 0, 1, 1, 0);
    // Colour bits of zero make this black: alpha 128 gives 0x80000000, a half-dark screen.
    const std::uint32_t colour = overlayAlpha_ << 24;
    quad.SetColour(colour);
    const std::int32_t mode = kKelBlendAlpha;
    device->SetFVF(kTransformVertexFvf);
    KelRenderStateBlend(device, nullptr, &mode);
    // No texture is bound, so both colour and alpha of stage 0 are taken from the texture factor.
    device->SetRenderState(gpu::rs::TextureFactor, colour);
    device->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::TFactor);
    device->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::TFactor);
    return quad.Draw(nullptr);
}

// Draws back to front: background, panels, explanation, black overlay. The first failure skips the
// rest and is returned.
HRESULT TWork_CAssortSelect::Render() {
    if (!background_)
        return S_OK;  // still loading
    CPaintD3D paint(&g_Graphics);
    if (Failed(paint.Begin()))
        return S_OK;                   // reported by the bracket; nothing drawn this frame
    (void)g_Graphics.ResetViewport();  // the whole screen: cannot be refused
    gpu::Device* device = g_Graphics.GetDevicePointer();
    HRESULT hr = DrawPicture(device, background_, 0, 0, 0, kVirtualScreenWidth,
                             kVirtualScreenHeight, 255, false);
    for (std::uint32_t i = 0; i < kAssortPartCount && Succeeded(hr); ++i) {
        const std::uint32_t part = i + 1;
        const bool locked = !IsUnlocked(part);
        // Locked comes first, so a locked panel shows its normal row whatever the focus. Chosen
        // comes before focused because a part just decided on is both.
        const std::int32_t row = locked             ? kRowNormal
                                 : chosen_ == part  ? kRowChosen
                                 : focused_ == part ? kRowFocused
                                                    : kRowNormal;
        hr = DrawPicture(device, stories_[i], slides_[i].x, kPanels[i].y, row, kAssortPanelWidth,
                         kAssortPanelHeight, 255, locked);
    }
    // The alpha test also guards the index: shown_ is at least 1 whenever the alpha is above 0, as
    // Decide sets it before the fade begins.
    if (Succeeded(hr) && explanationAlpha_ > 0)
        hr = DrawPicture(device, explanations_[shown_ - 1], 0, 0, 0, kVirtualScreenWidth,
                         kVirtualScreenHeight, explanationAlpha_, false);
    if (Succeeded(hr) && overlayAlpha_ > 0)
        hr = DrawOverlay(device);
    return hr;
}

// Builds the task and writes *out on success alone. A null result is allowed; otherwise it must
// outlive the task, because Decide writes through it.
HRESULT CreateAssortSelectTask(CTaskInfo** out, std::uint32_t unlocked, std::int32_t* result) {
    if (!out)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    CTaskInfo* node = CreateTask(nullptr, "");
    CTaskWorkAlloc<TWork_CAssortSelect> alloc;
    auto* work =
        node ? dynamic_cast<TWork_CAssortSelect*>(AttachWork(node, &DeleteWorkAndEnd, alloc))
             : nullptr;
    if (!node || !work) {
        ReleaseTask(node, SRCLOC);
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    // Loaded into the work, whose destructor lets go of it, and before the callbacks are set, so
    // Render can count on having it.
    if (const HRESULT hr =
            LoadPixelShader(g_Graphics.GetDevicePointer(), &work->shader_, kGreyShaderMember);
        Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    work->unlocked_ = unlocked;
    work->result_ = result;
    node->SetMovePriority(5);
    node->SetMoveFunc(&Move<&TWork_CAssortSelect::Load>, nullptr);
    node->SetDrawPriority(1000);
    node->SetDrawFunc(&Draw, nullptr);
    *out = node;
    return S_OK;
}

}  // namespace talvenia::game
