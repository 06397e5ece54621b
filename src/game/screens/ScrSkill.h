#pragma once
// Screen 1, the skill screen: the current character's god-beast grid as nine
// skill windows (three rows, one per skill type), the card of a decided
// skill with its description pages, and the left panel's icons and tabs to
// change the character or leave. In learning mode (the request's value is a
// sorvane number) the skill that sorvane gives is shown on a second card and
// learned into a window of its row the player picks.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/data/GodBeastInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SkillPanel.h"

namespace talvenia::game {

class CSkillShowWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CSkillShowWork::*)(engine::CTaskInfo* node);
    static constexpr std::int32_t kWindows = 9, kRows = 3;
    // Focus areas of the grid, and of the detail view in learning mode.
    enum Area : std::int32_t {
        kAreaWindows = 0,
        kAreaIcons = 1,
        kAreaTabs = 2,
        kAreaArrows = 3,
        kAreaNewPages = 4
    };
    enum DetailArea : std::int32_t { kDetailPages = 0, kDetailNewPages = 1, kDetailBar = 2 };

    const char* GetClassName() const override { return "CSkillShowWork"; }
    ~CSkillShowWork() override { ReleaseResources(); }

    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void ReleaseResources();

    // What the tests look at.
    bool IsLearning() const;
    bool IsIdle() const { return state_ == &CSkillShowWork::StateGridIdle; }
    bool IsDetailShown() const { return state_ == &CSkillShowWork::StateDetail; }
    bool IsAsking() const { return dialog_ != nullptr; }
    engine::CTaskInfo* GetDialogNode() const { return dialog_; }
    std::int32_t GetArea() const { return area_; }
    std::int32_t GetIndex() const { return index_; }
    std::int32_t GetDetailArea() const { return detailArea_; }
    std::int32_t GetDetailIndex() const { return detailIndex_; }
    const CKelSkillWindow& Window(std::int32_t n) const { return windows_[n]; }
    const CSkillInfoPanel& Detail() const { return detail_; }
    const CSkillInfoPanel& NewCard() const { return newCard_; }
    const engine::CKelMsgBox& Hint() const { return hint_; }
    const CSkillLearnBar& Bar() const { return bar_; }
    std::int32_t HeaderRight(std::int32_t r) const { return headers_[r].GetSourceRect().right; }
    // Whether the current character's grid may be edited.
    bool MayEdit() const;

private:
    HRESULT StateGridLoad(engine::CTaskInfo* node);
    HRESULT StateGridWaitLoad(engine::CTaskInfo* node);
    HRESULT StateGridSlideIn(engine::CTaskInfo* node);
    HRESULT StateGridIdle(engine::CTaskInfo* node);
    HRESULT StatePageTurn(engine::CTaskInfo* node);
    HRESULT StateLearnPrepare(engine::CTaskInfo* node);
    HRESULT StateLearnCardLoad(engine::CTaskInfo* node);
    HRESULT StateLearnCardGrow(engine::CTaskInfo* node);
    HRESULT StateLearnCharaChange(engine::CTaskInfo* node);
    HRESULT StateLearnAskAnswer(engine::CTaskInfo* node);
    HRESULT StateLearnDrop(engine::CTaskInfo* node);
    HRESULT StateLearnApply(engine::CTaskInfo* node);
    HRESULT StateLearnHintClose(engine::CTaskInfo* node);
    HRESULT StateDetailLoad(engine::CTaskInfo* node);
    HRESULT StateDetailOpen(engine::CTaskInfo* node);
    HRESULT StateDetailBarOpen(engine::CTaskInfo* node);
    HRESULT StateDetail(engine::CTaskInfo* node);
    HRESULT StateDetailPageTurn(engine::CTaskInfo* node);
    HRESULT StateOverwriteAnswer(engine::CTaskInfo* node);
    HRESULT StateDetailClose(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    HRESULT StateLeaveFade(engine::CTaskInfo* node);
    HRESULT StateLeaveWait(engine::CTaskInfo* node);

    void SetUp();
    void FillWindows();
    bool Selectable(std::int32_t n) const;
    std::int32_t FirstSelectable() const;
    std::int32_t LastSelectable() const;
    void ResetWindowStates();
    void ClearHovers();
    void SetGridAlpha(std::uint8_t alpha);
    void OpeningPose();
    void ClosingPose();
    void OpenDetail(std::int32_t n);
    void Select(std::int32_t row, std::int32_t column);
    // The learn or overwrite question; false when it could not be asked.
    bool Ask(engine::CTaskInfo* node, const char* message);
    void BeginDrop();
    void EndLearning();
    std::uint32_t Step() const;

    // The grid's input: area, index (-1: nothing) and whether decided.
    std::int32_t ReadInput(bool* decided);
    bool HitTest(std::int32_t* area, std::int32_t* index, bool* decided);
    std::int32_t Navigate(std::uint32_t keys, bool* decided);
    void Act(std::int32_t area, std::int32_t index, bool decided, bool sound);
    bool TabEnabled(std::int32_t tab) const;
    bool TabRefused(std::int32_t tab) const;
    // The detail view's input; true when the view is to close.
    bool DetailInput();
    void NavigateDetail(std::uint32_t keys, bool* decided);
    bool ActDetail(std::int32_t area, std::int32_t index, bool decided);
    void TurnCard(CSkillInfoPanel* card, std::int32_t button);

    State state_ = &CSkillShowWork::StateGridLoad;
    bool drawGrid_ = false;
    bool drawDetail_ = false;
    engine::CVoskMulTextureLoader list_;
    engine::CAccelMotion slides_[kWindows];
    CKelSkillWindow windows_[kWindows];
    engine::CKelTLSquareRender headers_[kRows];
    engine::CAccelMotion headerWipe_;
    engine::CKelNumTexResouce glyphs_[3];
    CGodBeastInfo* beast_ = nullptr;
    std::int32_t area_ = kAreaWindows;
    std::int32_t index_ = -1;
    CSkillInfoPanel detail_;
    engine::CAccelMotion detailMotion_;
    std::int32_t detailRequest_ = -1;
    std::int32_t chosen_ = -1, chosenRow_ = -1, chosenColumn_ = -1;
    engine::CAccelMotion leaveFade_;
    std::int32_t leaveTarget_ = -1;
    bool pageTurn_ = false, charaChanged_ = false, learnConfirmed_ = false;
    CCursorSeTracker tracker_;
    engine::CAccelMotion newCardMotion_;
    CSkillInfoPanel newCard_;
    engine::CKelMsgBox hint_;
    engine::CAccelMotion hintMotion_;
    CSkillRef pseudo_;
    std::int32_t newRow_ = -1;
    CSkillLearnBar bar_;
    engine::CAccelMotion barMotion_;
    std::int32_t detailArea_ = kDetailBar, detailIndex_ = 0;
    CSkillInfoPanel* paging_ = nullptr;
    bool ask_ = false;
    engine::CTaskInfo* dialog_ = nullptr;
    std::int32_t answer_ = 0;
    char answerMouse_ = 0;
};

HRESULT TMakeSkillShow(engine::CTaskInfo** slot, CExclScreenManager* manager,
                       engine::CTaskInfo* parent);

}  // namespace talvenia::game
