/*
 * Shows pages of scene thumbnails and replays the chosen scene as a child story task. Item
 * notifications and task messages mostly record what is wanted, in state_, chosen_ and
 * pendingTitle_; RunStep then acts on the state, and RunState applies the title after it. A replay
 * passes through fade out, start, replaying, ended and fade in before input returns. Building a
 * page fills buttons_ and sets pageRecord_ last, and the drawing and mark code rely on that
 * pointer to know that the buttons are complete.
 */
#include "game/extras/AppendixRm.h"

#include <algorithm>

#include "engine/advobject/Manager.h"
#include "engine/effect/Fade.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/AutoSave.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SystemInf.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundStack.h"
#include "engine/text/AdvTextInfoPack.h"
#include "game/extras/AppendixPartWork.h"
#include "game/extras/AppendixScreen.h"
#include "game/extras/AppendixStory.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/util/GridMove.h"

namespace talvenia::game {

namespace {

constexpr std::int32_t kColumns = 5;
constexpr std::uint32_t kSceneFlagLimit = 64;
constexpr std::uint32_t kFadeMs = 1000;
constexpr std::uint32_t kStoryMovePriority = 100;
constexpr gpu::Rect kBackground{1, 1, 801, 601};
// Rectangles are left, top, right, bottom with the far edges excluded. The frame is 108 by 84, so
// drawn 4 pixels up and left of a 100 by 75 button it overlaps every side.
constexpr gpu::Rect kFrame{905, 1, 1013, 84};
constexpr gpu::Rect kFocus{803, 1, 903, 76};
constexpr gpu::Rect kPressed{803, 78, 903, 153};
constexpr gpu::Rect kBadge{905, 86, 921, 92};
constexpr std::uint32_t kCancelMask = 0x102;
constexpr std::uint32_t kSwitchLeft = 0x400;
constexpr std::uint32_t kSwitchRight = 0x800;

// Accepts 0 to 63. The callers test this first, so an id of 64 or more never reaches the scene
// flags: it reads as locked and not viewed, and marking it does nothing but report.
bool InRange(std::uint32_t id) {
    if (id < kSceneFlagLimit)
        return true;
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

// A fade that a skip input cuts short; true while it still runs.
bool FadeRunning(CTaskInfo** fade) {
    if (*fade && IsAdvanceInput())
        EndTask(*fade);
    // An empty slot counts as finished, so the steps that wait for a fade pass straight through
    // when none was made.
    return *fade && IsFadeTaskRunning(*fade);
}

}  // namespace

bool IsRecollectionUnlocked(std::uint32_t id) {
    return InRange(id) && IsSceneUnlocked(id);
}

bool IsRecollectionViewed(std::uint32_t id) {
    return InRange(id) && IsSceneViewed(id);
}

void SetRecollectionViewed(std::uint32_t id) {
    if (InRange(id))
        SetSceneViewed(id);
}

CTWork_AppendixRm::~CTWork_AppendixRm() {
    // The child tasks end before the resources go, and the title leaves the glyph cache before it
    // is released, with the cache's textures last.
    EndTask(storySlot_);
    EndTask(fadeSlot_);
    video_.Reset();
    (void)glyphCache_.RemoveField(&title_);  // 0 also when not attached
    title_.Release();
    glyphCache_.ReleaseTextures();
}

HRESULT CTWork_AppendixRm::SetUp(CTaskInfo* node, CAppendixCommonRes* res) {
    HRESULT hr = InitScreen(node, res, 1, &RmMove, &RmDraw, &RmNotify);
    // The page buttons must exist before ShowPage, which marks the current one and sets the
    // vertical links of the shared buttons.
    if (Succeeded(hr))
        hr = items_.CreatePageButtons(4, 50, -93);
    if (Succeeded(hr))
        hr = LoadAtlas(&system_, &video_, "ApxRm.4ag", 0);
    if (Succeeded(hr))
        hr = ShowPage();
    if (Succeeded(hr)) {
        const std::uint32_t side = 256;
        hr = glyphCache_.CreateTextures(&g_Graphics, 1, &side);
    }
    if (Succeeded(hr))
        hr = title_.Initialize(&g_Graphics, nullptr, nullptr, 0);
    if (Succeeded(hr))
        hr = glyphCache_.AddField(&title_);
    if (Succeeded(hr))
        hr = title_.SetAreaSize(550, 50);
    if (Succeeded(hr))
        hr = title_.SetPosition(123, 468);
    if (Succeeded(hr))
        hr = sprite_.Create(CGsSprite::kMaxQuads);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    pendingTitle_ = nullptr;
    titleChanged_ = false;
    nextMode_ = kAppendixModeLeave;
    // The screen starts moving and drawing now, but kAwaitFade holds back input until the hub's
    // cross-fade is over.
    EnableTask(node);
    state_ = kAwaitFade;
    return S_OK;
}

HRESULT CTWork_AppendixRm::ShowPage() {
    const SRmTable* table = GetRecollectionTable(0);
    if (page_ > 3 || !table || page_ >= table->pageCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Clears the whole array and not just the new page's count, since the page before may have had
    // more scenes. Each item is destroyed before its entry is reset, because the reset drops the
    // pointer to it.
    for (SRmButton& button : buttons_) {
        DestroyOwnItem(&button.item);
        button = SRmButton{};
    }
    // Stays null until BuildPage has finished. If building fails halfway, DrawFrame draws no scene
    // buttons and so never touches a missing item.
    pageRecord_ = nullptr;
    const SRmPage* page = &table->pages[page_];
    if (const HRESULT hr = BuildPage(page); Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return hr;
    }
    items_.SetVerticalLinks(static_cast<std::int32_t>(page->count) + 6, kAppendixFirstOwnId);
    return S_OK;
}

HRESULT CTWork_AppendixRm::BuildPage(const SRmPage* page) {
    // An empty page is refused, so a set pageRecord_ means at least one button. FocusDefault
    // depends on this: it computes count - 1 unsigned, which would wrap at 0.
    if (!page || page->count == 0 || page->count > kMaxButtons) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const auto n = static_cast<std::int32_t>(page->count);
    for (std::int32_t i = 0; i < n; ++i) {
        SRmButton& button = buttons_[static_cast<std::size_t>(i)];
        const SRmScene& scene = page->scenes[i];
        button.unlocked = IsRecollectionUnlocked(scene.id);
        button.isNew = button.unlocked && !IsRecollectionViewed(scene.id);
        button.visual = 0;
        button.scene = &scene;
        bool wrapped = false;
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(i + kAppendixFirstOwnId);
        desc.flags = GsUIF::kFocusable;
        // Cells are 130 apart across and 100 down. Index 7 is column 2, row 1, which gives x = 2 *
        // 130 + 91 = 351 and y = 100 + 99 = 199.
        desc.x = (i % kColumns) * 130 + 91;
        desc.y = (i / kColumns) * 100 + 99;
        desc.width = 100;
        desc.height = 75;
        // Up and down leave the grid for the shared buttons when the move wraps; left and right
        // use the wrapped cell and stay inside. Grid indices become item ids by adding 7, so a
        // move to index 2 links to id 9.
        const std::int32_t up = lib::GridMoveUpEx(n, kColumns, 0, i, &wrapped);
        desc.linkUp = wrapped ? items_.FirstLinkAbove() : up + kAppendixFirstOwnId;
        const std::int32_t down = lib::GridMoveDownEx(n, kColumns, 0, i, &wrapped);
        desc.linkDown = wrapped ? items_.FirstLinkBelow() : down + kAppendixFirstOwnId;
        desc.linkLeft = lib::GridMoveLeftEx(n, kColumns, 0, i, &wrapped) + kAppendixFirstOwnId;
        desc.linkRight = lib::GridMoveRightEx(n, kColumns, 0, i, &wrapped) + kAppendixFirstOwnId;
        // The item keeps a pointer into buttons_, which the notification handlers read back, so an
        // entry may not be reused while its item exists.
        desc.ownerData = &button;
        button.item = control_->CreateItem(root_, "Button", &desc, nullptr);
        if (!button.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // The thumbnail is found by scene id and not by place on the page: ten to a row, 102 by 77
        // apart. Id 23 gives x = 1 + 102 * 3 = 307 and y = 603 + 77 * 2 = 757.
        const std::int32_t x = 1 + 102 * static_cast<std::int32_t>(scene.id % 10);
        const std::int32_t y = 603 + 77 * static_cast<std::int32_t>(scene.id / 10);
        button.thumb = {x, y, x + 100, y + 75};
    }
    if (Failed(items_.SetCurrentPage(page_)))
        Report(SRCLOC, ReportLevel::Error, "error");
    // Up from the shared buttons leads to the last scene and down to the first. With 10 scenes the
    // ids run from 7 to 16, and n + 6 is 16.
    items_.SetVerticalLinks(n + 6, kAppendixFirstOwnId);
    pageRecord_ = page;
    return S_OK;
}

HRESULT CTWork_AppendixRm::RefreshMarks() {
    if (!pageRecord_) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        return S_OK;
    }
    // Updates the flags in place, so the items and their focus survive a replay that viewed or
    // unlocked scenes.
    for (std::uint32_t i = 0; i < pageRecord_->count; ++i) {
        SRmButton& button = buttons_[i];
        button.unlocked = IsRecollectionUnlocked(button.scene->id);
        button.isNew = button.unlocked && !IsRecollectionViewed(button.scene->id);
    }
    return S_OK;
}

HRESULT CTWork_AppendixRm::ApplyTitle() {
    // Focus handlers just set the flag, so several focus changes between two steps cost one text
    // layout and the last one wins. The flag is cleared after success alone, which leaves a failed
    // title pending.
    if (!titleChanged_)
        return S_OK;
    HRESULT hr = S_OK;
    if (!pendingTitle_) {
        hr = title_.ClearText();
    } else {
        STextBlock block;
        block.text = pendingTitle_;
        block.faceId = 3;
        block.height = 28;
        block.weight = 0;
        block.style.colour = 0xFFFFFF;
        block.style.flags = 0x10000;
        block.style.level = g_SystemInf.GetTextAntialias();
        block.style.shadowX = block.style.shadowY = 1;
        block.style.shadowColour = 0;
        block.style.shadowAlpha = 255;
        block.style.outlineX = block.style.outlineY = 1;
        block.style.outlineColour = 0;
        block.style.outlineAlpha = 255;
        block.style.heightOverride = 0;
        block.layoutFlags = 57;
        hr = title_.SetText(&block);
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    titleChanged_ = false;
    return S_OK;
}

void CTWork_AppendixRm::OnFocus(GsUIF::CItem* item) {
    auto* button = static_cast<SRmButton*>(item->GetOwnerData());
    button->visual = 1;
    // A locked scene passes null, which clears the title line instead of giving the name away.
    pendingTitle_ = button->unlocked ? button->scene->title : nullptr;
    titleChanged_ = true;
    RequestSound(0);
}

void CTWork_AppendixRm::OnActivate(GsUIF::CItem* item) {
    auto* button = static_cast<SRmButton*>(item->GetOwnerData());
    button->visual = 1;
    // A locked button still shows focus and makes the sound, but no scene is chosen and the state
    // stays as it is.
    if (button->unlocked) {
        chosen_ = button->scene;
        state_ = kFadeOut;
    }
    RequestSound(1);
}

void CTWork_AppendixRm::FocusDefault() {
    if (!g_SystemInf.GetAutoSelectDefault() || res_->pointerInput)
        return;
    const std::uint16_t id = focusMemory_.HasIndex()
                                 ? focusMemory_.GetIndex()
                                 : static_cast<std::uint16_t>(kAppendixFirstOwnId);
    // The remembered id can belong to a shared button, such as a page button that was just used;
    // those are focused through items_.
    if (id < kAppendixFirstOwnId || id >= kAppendixFirstOwnId + kMaxButtons || !pageRecord_) {
        items_.FocusItem(id);
        return;
    }
    // The new page may be shorter than the one the id came from. Id 12 on a page of 4 scenes gives
    // min(5, 3) = 3, the last button.
    const std::uint32_t i =
        std::min<std::uint32_t>(id - kAppendixFirstOwnId, pageRecord_->count - 1);
    (void)buttons_[i].item->SetFocus(false);  // false for an item that cannot take it now
}

bool CTWork_AppendixRm::IsScreenEffects() const {
    return g_SystemInf.GetScreenEffects(false) != 0;
}

HRESULT CTWork_AppendixRm::FadeOutStep() {
    if (IsScreenEffects()) {
        if (const HRESULT hr = CreateFadeTask(&fadeSlot_, node_, kFadeMs, 0, 0, 0, 0, 0xFFFFFFFF);
            Failed(hr))
            ReportHResultError(SRCLOC, hr);  // the replay goes on without the fade
    }
    return SetState(kStartReplay);
}

HRESULT CTWork_AppendixRm::StartReplay() {
    // The state stays kStartReplay while the fade runs, so this method is entered again on later
    // steps until the fade ends or a skip input cuts it.
    if (FadeRunning(&fadeSlot_))
        return S_OK;
    EndTask(fadeSlot_);
    if (!chosen_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Marked at the start, so a replay that is broken off counts as viewed too; RefreshMarks takes
    // the badge away afterwards.
    SetRecollectionViewed(chosen_->id);
    // Every replay starts from a fresh story state, as a new game does.
    ResetAutoSaveState();
    ResetSceneState();
    TextHistory().Clear();
    AdvObject::GetObjectManager().DeleteAllObjects();
    AdvObject::GetObjectManager().DeleteAllPresets();
    AdvSound::GetSoundManager().DeleteAllObjects();
    AdvSound::GetSoundManager().DeleteAllPresets();
    AdvSound::GetSoundStack().Clear();
    ClearAdvTextInfo(-1);
    if (const HRESULT hr = TaskLocalSaveDefault(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const SAdventureStart start{chosen_->scenario, chosen_->label};
    if (const HRESULT hr =
            CreateAdventureTask(&storySlot_, node_, kStoryMovePriority, nullptr, start);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Only drawing and the items are switched off. The node must keep moving, because kReplaying
    // watches the story task from the move step.
    DisableTaskDraw(node_);
    root_->SetEnable(false);
    return SetState(kReplaying);
}

HRESULT CTWork_AppendixRm::ReplayEnded() {
    // After a report from the story its task can still exist, since Notify does no more than
    // change the state; it is ended here.
    EndTask(storySlot_);
    if (const HRESULT hr = RefreshMarks(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (IsScreenEffects()) {
        if (const HRESULT hr = CreateFadeTask(&fadeSlot_, node_, kFadeMs, 0, 1, 0, 0, 0xFFFFFFFF);
            Failed(hr))
            ReportHResultError(SRCLOC, hr);  // the screen comes back without the fade
    }
    // Drawing returns now, under the fade, while the root item stays disabled until FadeInStep has
    // seen the fade end.
    EnableTask(node_);
    return SetState(kFadeIn);
}

HRESULT CTWork_AppendixRm::FadeInStep() {
    if (FadeRunning(&fadeSlot_))
        return S_OK;
    EndTask(fadeSlot_);
    (void)AppendixRequestBgm(node_, 0);  // always answered 0
    if (GsUIF::CItem* top = control_->GetRootItem())
        top->SetEnable(true);
    root_->SetEnable(true);
    return SetState(kInput);
}

HRESULT CTWork_AppendixRm::RunState(const STitleInput& input, std::uint32_t ms) {
    if (const HRESULT hr = RunStep(input, ms); Failed(hr))
        return hr;
    return ApplyTitle();
}

HRESULT CTWork_AppendixRm::RunStep(const STitleInput& input, std::uint32_t) {
    switch (state_) {
        case kIdle:
            return S_OK;
        case kAwaitFade:
            // The hub is asked again on each step; the root item is not enabled before it answers
            // that the cross-fade is over.
            if (AppendixIsFading(node_))
                return S_OK;
            return SetState(kEnableInput);
        case kEnableInput:
            root_->SetEnable(true);
            if (g_SystemInf.GetAutoSelectDefault() && !res_->pointerInput && pageRecord_)
                (void)buttons_[0].item->SetFocus(false);  // false when it cannot take it now
            return SetState(kInput);
        case kInput: {
            if ((input.pressed & kCancelMask) != 0) {
                root_->SetEnable(false);
                nextMode_ = kAppendixModeLeave;
                RequestSound(2);
                return SetState(kLeave);
            }
            const bool left = (input.pressed & kSwitchLeft) != 0 && page_ > 0;
            // Left wins when both are pressed, except on page 0, where left cannot act and right
            // still goes to page 1.
            const bool right = !left && (input.pressed & kSwitchRight) != 0 && page_ < 3;
            if (!left && !right)
                return S_OK;
            page_ = left ? page_ - 1 : page_ + 1;
            // Held over the rebuild and released after FocusDefault, which needs the index
            // remembered from the old page.
            focusMemory_.Lock();
            root_->SetEnable(false);
            RequestSound(1);
            return SetState(kShowPage);
        }
        case kFadeOut:
            return FadeOutStep();
        case kStartReplay:
            return StartReplay();
        case kReplaying:
            // A story part that ended without its report ends the replay too.
            if (!IsTaskAlive(storySlot_))
                return SetState(kReplayEnded);
            return S_OK;
        case kReplayEnded:
            return ReplayEnded();
        case kFadeIn:
            return FadeInStep();
        case kLeave:
        case kRequestMode:
            return RunLeaveStates(input);
        case kShowPage:
        // An unexpected state value also rebuilds the page and returns to input.
        default:
            if (const HRESULT hr = ShowPage(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            // Enabled ahead of FocusDefault, as SetFocus refuses an item that cannot take the
            // focus at that moment.
            root_->SetEnable(true);
            FocusDefault();
            focusMemory_.Unlock();
            return SetState(kInput);
    }
}

HRESULT CTWork_AppendixRm::DrawFrame() {
    HRESULT hr = DrawPlainSprite(&g_Graphics, 0, 0, video_.Get(), &kBackground, 255, 0);
    if (Succeeded(hr) && pageRecord_) {
        // Every quad of the loop comes from the one atlas texture, so they are gathered and drawn
        // in a single call. The order of adding is the stacking order: thumbnail, frame, focus or
        // pressed mark, badge.
        hr = sprite_.SetBlendMode(0);
        if (Succeeded(hr))
            hr = sprite_.SetTexture(video_.Get());
        for (std::uint32_t i = 0; Succeeded(hr) && i < pageRecord_->count; ++i) {
            const SRmButton& button = buttons_[i];
            const std::int32_t x = button.item->GetAbsoluteX(), y = button.item->GetAbsoluteY();
            // A locked scene gets its frame and marks but no thumbnail, so the background shows
            // through.
            if (button.unlocked)
                hr = sprite_.AddQuad(x, y, &button.thumb, 255);
            if (Succeeded(hr))
                hr = sprite_.AddQuad(x - 4, y - 4, &kFrame, 255);
            if (Succeeded(hr) && button.visual == 1)
                hr = sprite_.AddQuad(x, y, &kFocus, 255);
            else if (Succeeded(hr) && button.visual == 2)
                hr = sprite_.AddQuad(x, y, &kPressed, 255);
            if (Succeeded(hr) && button.isNew)
                hr = sprite_.AddQuad(x + 82, y + 68, &kBadge, 255);
        }
        if (Succeeded(hr)) {
            hr = sprite_.Draw(&g_Graphics, nullptr);
            // Folded into S_OK so that it does not count as a failure or travel further as a
            // result.
            if (hr == S_FALSE)
                hr = S_OK;
        }
        (void)sprite_.SetTexture(nullptr);  // unbinding cannot fail
    }
    if (Succeeded(hr))
        hr = title_.Draw(255);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return items_.Draw(true, 0, 0);
}

HRESULT CTWork_AppendixRm::Notify(std::uint32_t code, void* payload) {
    if (code != TaskMessage::ChildReport || !payload)
        return S_OK;
    const auto* report = static_cast<const TaskReport*>(payload);
    // The sender is tested for null first, because a null sender would otherwise equal an empty
    // storySlot_. The story is the caller here, so it is not ended until ReplayEnded runs.
    if (report->sender && report->sender == storySlot_ && report->kind == 1)
        state_ = kReplayEnded;
    return S_OK;
}

HRESULT TMakeAppendixRm(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res) {
    return MakeWorkTask<CTWork_AppendixRm>(slot, hubNode, 10, 10, res);
}

TaskResult RmMove(CTaskInfo* node) {
    return MoveAppendixScreen<CTWork_AppendixRm>(node, SRCLOC);
}

TaskResult RmDraw(CTaskInfo* node) {
    return DrawAppendixScreen<CTWork_AppendixRm>(
        node, SRCLOC, [](CTWork_AppendixRm& work) { return work.DrawFrame(); });
}

HRESULT RmNotify(CTaskInfo* node, std::uint32_t code, void* payload) {
    if (code != TaskMessage::ChildReport)
        return S_OK;
    CTWork_AppendixRm* work = nullptr;
    if (Failed(GetTaskWork(node, &work)))
        return S_OK;  // reported by the lookup
    return work->Notify(code, payload);
}

void CTWork_AppendixRm::OnPageResult(std::uint32_t page) {
    page_ = page;
    // Called for a shared page button; the rebuild waits for the next step, outside the item's own
    // handling.
    state_ = kShowPage;
}

void CTWork_AppendixRm::OnOwnNotify(std::int32_t code, GsUIF::CItem* item) {
    auto* button = static_cast<SRmButton*>(item->GetOwnerData());
    if (!button)
        return;
    switch (code) {
        case 1:
            button->visual = 0;
            break;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            res_->pointerInput = false;
            OnFocus(item);
            break;
        case GsUIF::kNotifyPressed:
            button->visual = 2;
            break;
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            button->visual = 0;
            // Losing the focus clears the title, but a new button focused before the next step
            // replaces the null with its own title.
            pendingTitle_ = nullptr;
            titleChanged_ = true;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            // Remembers whether a click or a decide input made the choice, because FocusDefault
            // sets no focus for pointer users.
            res_->pointerInput = code == GsUIF::kNotifyClicked;
            OnActivate(item);
            break;
        default:
            break;
    }
}

}  // namespace talvenia::game
