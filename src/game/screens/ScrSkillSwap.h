#pragma once
// Screen 5, the skill swap screen: the current character's god-beast grid as
// nine skill windows under three type headers on the right, the learned
// skills of the selected cell's type that the grid does not hold on the
// left (eight at a time, with up and down buttons), and a swap button that
// writes the chosen candidate into the selected cell at once. A second
// activation of a cell or a candidate opens its card; both cards may be
// open to compare. The left panel's icons, tabs and arrows change the
// character or leave.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SkillPanel.h"
#include "game/screens/SkillSwapRules.h"

namespace talvenia::game {

class CScreenSkillSwapWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CScreenSkillSwapWork::*)(engine::CTaskInfo* node);
    static constexpr std::int32_t kCells = 9, kRows = 3, kShown = CSkillSwapList::kVisible;
    // Cursor zones of the main state.
    enum Zone : std::int32_t {
        kZoneIcons = 0,
        kZoneTabs = 1,
        kZoneCells = 2,
        kZoneListButtons = 3,
        kZoneSwap = 4,
        kZoneCandidates = 5,
        kZoneArrows = 6,
    };
    enum ListButton : std::int32_t { kButtonUp = 0, kButtonDown = 1 };
    enum CardRequest : std::int32_t { kNoCard = -1, kCellCard = 0, kCandidateCard = 1 };

    const char* GetClassName() const override { return "CScreenSkillSwapWork"; }
    ~CScreenSkillSwapWork() override { ReleaseResources(); }

    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void ReleaseResources();

    // What the tests look at.
    bool IsIdle() const { return state_ == &CScreenSkillSwapWork::StateIdle; }
    bool IsCellCardShown() const { return state_ == &CScreenSkillSwapWork::StateCellCard; }
    bool IsCandidateCardShown() const {
        return state_ == &CScreenSkillSwapWork::StateCandidateCard;
    }
    bool AreBothCardsShown() const { return state_ == &CScreenSkillSwapWork::StateBothCards; }
    bool IsLeaving() const { return requestedTab_ >= 0; }
    std::int32_t GetZone() const { return zone_; }
    std::int32_t GetItem() const { return item_; }
    const CKelSkillWindow& Cell(std::int32_t n) const { return cells_[n]; }
    const CKelSkillWindow& Candidate(std::int32_t i) const { return candidates_[i]; }
    const CSkillSwapList& List() const { return list_; }
    std::int32_t ListButtonState(std::int32_t b) const {
        return static_cast<std::int32_t>(listButtons_[b].GetState());
    }
    std::int32_t SwapButtonState() const { return static_cast<std::int32_t>(swap_.GetState()); }
    const CSkillInfoPanel* OpenCellCard() const { return openCell_; }
    const CSkillInfoPanel* OpenCandidateCard() const { return openCandidate_; }
    std::int32_t MarkerRight() const { return marker_.GetSourceRect().right; }
    std::int32_t MarkerTop() const { return marker_.GetSourceRect().top; }

private:
    HRESULT StateLoad(engine::CTaskInfo* node);
    HRESULT StateWaitLoad(engine::CTaskInfo* node);
    HRESULT StateSlideIn(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StateApply(engine::CTaskInfo* node);
    HRESULT StateCardOpen(engine::CTaskInfo* node);
    HRESULT StateCardSpinIn(engine::CTaskInfo* node);
    HRESULT StateCellCard(engine::CTaskInfo* node);
    HRESULT StateCandidateCard(engine::CTaskInfo* node);
    HRESULT StateSecondCardOpen(engine::CTaskInfo* node);
    HRESULT StateSecondCardSpinIn(engine::CTaskInfo* node);
    HRESULT StateBothCards(engine::CTaskInfo* node);
    HRESULT StateSecondCardClose(engine::CTaskInfo* node);
    HRESULT StateCardClose(engine::CTaskInfo* node);
    HRESULT StatePageTurn(engine::CTaskInfo* node);
    HRESULT StateLeave(engine::CTaskInfo* node);
    HRESULT StateLeaveFade(engine::CTaskInfo* node);
    HRESULT StateLeaveWait(engine::CTaskInfo* node);

    HRESULT Build();
    CCharaInfo* Chara() const;
    void FillCells();
    void FillCandidates();
    void SelectRow(std::int32_t row, bool force);
    void SelectCell(std::int32_t n);
    void SelectCandidate(std::int32_t r);
    void PoseMarker();
    void UpdateButtons();
    void SetAllAlpha(std::uint8_t alpha);
    bool CellSelectable(std::int32_t n) const;
    bool RowSelectable(std::int32_t r) const;
    std::int32_t NextCell(std::int32_t from) const;
    std::int32_t PreviousCell(std::int32_t from) const;
    std::int32_t NextRow(std::int32_t from) const;
    std::int32_t PreviousRow(std::int32_t from) const;
    bool ListScrolls() const;
    bool ButtonEnabled(std::int32_t b) const;
    bool SwapEnabled() const;
    void ClearHovers();
    void Scroll(std::int32_t button);
    void RequestCard(std::int32_t which, const CSkillRef* content);
    CSkillInfoPanel& CardOf(std::int32_t which) {
        return which == kCellCard ? cellCard_ : candidateCard_;
    }
    void SpinCards(float v);
    bool Cancelled() const;
    void TurnCard(CSkillInfoPanel* card, std::int32_t arrow);
    static bool CanTurn(const CSkillInfoPanel& card, std::int32_t arrow);

    // Main input: the item (-1: nothing) and whether confirmed.
    std::int32_t ReadMain(bool* confirm);
    bool HitMain(bool* confirm);
    bool WheelOverList(bool* confirm);
    void KeysMain(std::uint32_t keys, bool* confirm);
    void KeysListButtons(std::uint32_t keys, bool* confirm, bool cardOpen);
    void ActMain(std::int32_t zone, std::int32_t item, bool confirm, bool sound);
    // A one-card state's page turn, second card or cancel; false: none.
    bool LeaveOneCard(State self, std::int32_t second);
    // The card states' input and actions.
    void InputCellCard();
    void InputCandidateCard();
    void InputBothCards();
    void HoverOrTurn(CSkillInfoPanel* card, std::int32_t arrow, bool confirm, std::int32_t zone);

    State state_ = &CScreenSkillSwapWork::StateLoad;
    bool drawMain_ = false;
    engine::CVoskMulTextureLoader textures_;
    engine::CAccelMotion fade_;
    CKelSkillWindow cells_[kCells];
    engine::CAccelMotion slides_[kCells];
    engine::CKelNumTexResouce glyphs_[3];
    engine::CKelTLSquareRender headers_[kRows];
    engine::CAccelMotion headerWipe_;
    CKelSkillWindow candidates_[kShown];
    engine::CAccelMotion candidateMotions_[kShown];
    engine::CKelTLSquareRender marker_;
    engine::CAccelMotion markerMotion_;
    CSkillSwapList list_;
    engine::CKelButtonRender<long> listButtons_[2];
    engine::CKelTLSquareRender swapBase_;
    engine::CKelButtonRender<long> swap_;
    std::int32_t zone_ = kZoneIcons, item_ = 0;
    std::int32_t savedZone_ = kZoneIcons, savedItem_ = 0;
    std::int32_t cardZone_ = 0, cardItem_ = 0;
    std::int32_t requestedTab_ = -1;
    engine::CAccelMotion cardMotion_;
    CSkillInfoPanel cellCard_, candidateCard_;
    CSkillInfoPanel* openCell_ = nullptr;
    CSkillInfoPanel* openCandidate_ = nullptr;
    std::int32_t cardRequest_ = kNoCard;
    // The card opened second spins alone; the one-card state it came from.
    CSkillInfoPanel* secondCard_ = nullptr;
    State oneCardState_ = nullptr;
    State pageReturn_ = nullptr;
    CSkillInfoPanel* turning_ = nullptr;
    CCursorSeTracker tracker_;
    bool swapRequest_ = false;
    std::int32_t leaveCode_ = -1;
};

HRESULT TMakeSkillSwap(engine::CTaskInfo** slot, CExclScreenManager* manager,
                       engine::CTaskInfo* parent);

}  // namespace talvenia::game
