/*
 * Runs the battle's skill card pop-up as a chain of task states that share one work object. Each
 * state is a move function that does its step and, once finished, hands over with SetMoveFunc:
 * request the sheets, build the card, wait for its pages, spin open, read input, spin shut,
 * release. Input and page turning alternate through the pageTurning flag. Drawing is a separate
 * callback, installed only after the pages have loaded and replaced by the null one at the end.
 */
#include "game/screens/SkillPanelTask.h"

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::TaskResult;
using namespace skill_card_layout;

namespace {

constexpr std::uint32_t kRightClick = 0x2, kLeft = 0x20, kRight = 0x40, kCancel = 0x100;
// SetUp relies on this order: the two card textures first, then the digit sheets in step with
// kDigitSizes.
constexpr std::int32_t kSheets[5] = {kSkillMemberCard, kSkillMemberLabels, 0, 1, 2};
constexpr std::int32_t kDigitSizes[3] = {16, 20, 24};
constexpr std::int32_t kDigitColour = 2;

CBattleSkillShowWork* Work(CTaskInfo* node) {
    CBattleSkillShowWork* w = nullptr;
    return Succeeded(engine::GetTaskWork(node, &w)) ? w : nullptr;
}

}  // namespace

HRESULT CBattleSkillShowWork::RequestPictures() {
    // The last argument is true for members 9 and 10 and false for digit members 0-2, the same
    // split SetUp makes between entry.video and entry.system.
    for (const std::int32_t member : kSheets)
        if (const HRESULT hr = pictures.Add(kExclArchive, member, member >= kSkillMemberCard);
            Failed(hr))
            return hr;
    return pictures.LoadAll();
}

// Call only once ArePicturesLoaded is true. The digit sets are loaded before the panel receives
// pointers to them, and SetCell then queues the description pages, which is why another waiting
// state follows.
HRESULT CBattleSkillShowWork::SetUp() {
    engine::CKelNumTexResouce* digits[3] = {&digits16, &digits20, &digits24};
    engine::SKelTextureRequest* loaded[5] = {};
    for (std::int32_t i = 0; i < 5; ++i) {
        loaded[i] = pictures.Find(kExclArchive, kSheets[i]);
        // A sheet that did not load gives the card nothing to be built from.
        if (!loaded[i] || !loaded[i]->done || (i < 2 && !loaded[i]->entry.video))
            return lib::ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error : member %d",
                                 kSheets[i]);
    }
    // Pairs by position: loaded[2], member 0, gives size 16, loaded[3] gives 20 and loaded[4]
    // gives 24.
    for (std::int32_t i = 0; i < 3; ++i)
        if (const HRESULT hr =
                digits[i]->LoadSize(loaded[2 + i]->entry.system, kDigitSizes[i], kDigitColour);
            Failed(hr))
            return hr;
    panel.Init(loaded[0]->entry.video, loaded[1]->entry.video, &digits24, &digits20, &digits16);
    panel.SetCell(character, skill);
    return S_OK;
}

// A null character takes kOtherX, like one without the flag. The starting pose is set here as well
// as the motion, so a frame drawn before the first StepOpenClose already shows the right scale and
// angle.
void CBattleSkillShowWork::StartOpenClose(bool opening) {
    const bool flagged = character && character->TestFlagsA(1) != 0;
    panel.SetPosition(flagged ? kFlaggedX : kOtherX, kY);
    if (opening) {
        openMotion.StartMs(kSpinMs, 0.0f, 1.0f, 0);
        panel.SetScale(0.0f, 0.0f);
        panel.SetAngle(kStartAngle);
    } else {
        openMotion.StartMs(kSpinMs, 1.0f, 0.0f, 0);
        panel.SetAngle(0.0f);
        panel.SetScale(1.0f, 1.0f);
    }
}

int CBattleSkillShowWork::StepOpenClose() {
    const int running = StepScreenMotion(&openMotion, lib::TheFrameTimer().GetFrameDelta());
    const float v = openMotion.GetValue();
    panel.SetScale(v, v);
    // The angle falls as the scale grows: v = 0 gives kStartAngle, v = 0.25 three quarters of it,
    // v = 1 upright. Closing runs v from 1 to 0 and so retraces the same path.
    panel.SetAngle(kStartAngle - kStartAngle * v);
    return running;
}

int CBattleSkillShowWork::StepPageTurn() {
    return panel.StepPageWipe(lib::TheFrameTimer().GetFrameDelta());
}

void CBattleSkillShowWork::ShowFirstPage() {
    panel.ShowPages();
}

// Returns the arrow to act on, or -1. Pages count from 1, so next needs page < count and previous
// needs page >= 2. A key always commits; only the pointer can produce a plain hover.
std::int32_t CBattleSkillShowWork::ReadKeys(bool* commit) {
    *commit = false;
    const std::int32_t page = panel.GetPage(), count = panel.GetPageCount();
    if (count <= 1)
        return -1;
    const lib::CInputPlus& in = lib::GlobalInput();
    std::int32_t index = -1;
    if (in.TestButtonMask(kRight) && page < count) {
        index = CSkillInfoPanel::kNext;
        *commit = true;
    }
    // Tested second, so previous wins when both keys are down: on page 2 of 3 the result is
    // kPrevious, on page 1 it stays kNext.
    if (in.TestButtonMask(kLeft) && page >= 2) {
        index = CSkillInfoPanel::kPrevious;
        *commit = true;
    }
    return index;
}

std::int32_t CBattleSkillShowWork::ReadPointer(bool* commit) {
    return panel.HitPageButtons(commit);
}

// A commit only starts the turn and raises pageTurning; SkillShowInput sees the flag on its next
// call and changes state.
void CBattleSkillShowWork::ApplyArrow(std::int32_t index, bool commit) {
    if (commit) {
        panel.ClearButtons();
        panel.PressButton(index);
        pageTurning = 1;
        panel.TurnPage(index == CSkillInfoPanel::kNext ? 1 : -1);
        RequestScreenSe(kScreenSeAccept);
        return;
    }
    panel.HoverButton(index);
    arrowSound.Set(0, index);
    arrowSound.Play(kScreenSeHover);
}

// Returns 1 to close the card, 0 to stay. Cancel is tested before the arrows, so a frame with both
// closes without turning a page.
int CBattleSkillShowWork::HandleInput() {
    if (lib::GlobalInput().TestButtonMask(kCancel | kRightClick)) {
        RequestScreenSe(kScreenSeRefuse);
        return 1;
    }
    // Cleared on each call so that a hover disappears once the pointer has left the arrow.
    panel.ClearButtons();
    bool commit = false;
    const std::int32_t index = KelIsMouseMode() ? ReadPointer(&commit) : ReadKeys(&commit);
    if (index >= 0)
        ApplyArrow(index, commit);
    return 0;
}

// Reached from both SkillShowEnd and SkillShowRelease, so every release here has to tolerate a
// second call. The panel was built from textures held by pictures and must not be drawn
// afterwards.
void CBattleSkillShowWork::ReleaseResources() {
    panel.ReleasePages();
    pictures.Release();
    digits16.Release();
    digits20.Release();
    digits24.Release();
}

TaskResult SkillShowFirstState(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    // A row without a skill has no card to show.
    if (!w->HasSkill()) {
        // Nothing has been requested yet and the draw callback is still the null one, so the task
        // can end without cleanup.
        engine::EndTask(node);
        return TaskResult::Continue;
    }
    if (const HRESULT hr = w->RequestPictures(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&SkillShowWaitPictures, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowWaitPictures(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    if (!w->ArePicturesLoaded())
        return TaskResult::Continue;
    if (const HRESULT hr = w->SetUp(); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    node->SetMoveFunc(&SkillShowWaitPages, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowWaitPages(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    if (!w->ArePagesLoaded())
        return TaskResult::Continue;
    w->ShowFirstPage();
    // The opening pose is in place before the draw callback is installed, so the card first
    // appears at scale 0 instead of flashing at full size.
    w->StartOpenClose(true);
    node->SetMoveFunc(&SkillShowOpening, nullptr);
    node->SetDrawFunc(&SkillShowDraw, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowOpening(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    if (w->StepOpenClose() == 0)
        node->SetMoveFunc(&SkillShowInput, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowInput(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    // While the flag is set no input is read, so a second turn or a cancel cannot interrupt a
    // running wipe.
    if (w->pageTurning != 0)
        node->SetMoveFunc(&SkillShowPageTurn, nullptr);
    else if (w->HandleInput() == 1)
        node->SetMoveFunc(&SkillShowClose, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowPageTurn(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    if (w->StepPageTurn() == 0) {
        // Must be reset before going back, or SkillShowInput would return straight to this state.
        w->pageTurning = 0;
        node->SetMoveFunc(&SkillShowInput, nullptr);
    }
    return TaskResult::Continue;
}

// A separate one-shot state, because restarting the motion on every call would keep it from ever
// finishing.
TaskResult SkillShowClose(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    w->StartOpenClose(false);
    node->SetMoveFunc(&SkillShowClosing, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowClosing(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    if (w->StepOpenClose() == 0)
        node->SetMoveFunc(&SkillShowEnd, nullptr);
    return TaskResult::Continue;
}

TaskResult SkillShowEnd(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (!w)
        return FatalTask(SRCLOC, E_FAIL, nullptr);
    w->ReleaseResources();
    // Replaced in the same call as the release, so SkillShowDraw does not render a card whose
    // textures are gone.
    node->SetDrawFunc(&engine::NullDraw, nullptr);
    engine::EndTask(node);
    return TaskResult::Continue;
}

// Missing work is not fatal here, unlike in the move states; the frame is just skipped. EndScene
// is called only after a successful BeginScene.
TaskResult SkillShowDraw(CTaskInfo* node) {
    CBattleSkillShowWork* w = Work(node);
    if (w && Succeeded(engine::g_Graphics.BeginScene())) {
        engine::g_Graphics.ResetViewport();
        engine::g_Graphics.ApplyDefaultStateBlock();
        (void)w->panel.Render(&engine::g_Graphics);
        (void)engine::g_Graphics.EndScene();  // a lost scene shows next frame
    }
    return TaskResult::Continue;
}

// Covers a task that ends from a state other than SkillShowEnd, when the pictures may still be
// held.
TaskResult SkillShowRelease(CTaskInfo* node) {
    if (CBattleSkillShowWork* w = Work(node))
        w->ReleaseResources();
    return engine::ReleaseWorkCallback(node);
}

// Stores both pointers without copying, so the character and the skill must outlive the task. They
// are set after the node is made, and SkillShowFirstState depends on the skill being there when it
// first runs.
HRESULT TMakeBattleSkillShow(CTaskInfo** slot, CTaskInfo* parent, CCharaInfo* character,
                             const CSkillRef* skill, std::uint32_t drawPriority) {
    auto* w = MakeTaskNodeWith<CBattleSkillShowWork>(slot, parent, &SkillShowFirstState,
                                                     &engine::NullDraw, &SkillShowRelease,
                                                     kMovePriority, drawPriority);
    if (!w)
        return E_FAIL;
    w->character = character;
    w->skill = skill;
    return S_OK;
}

}  // namespace talvenia::game
