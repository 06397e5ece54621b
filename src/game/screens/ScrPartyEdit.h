#pragma once
// Screen 4, the party edit screen: the six player parties as panels of three
// role cards and a reserve list of every player character, eight rows at a
// time. A character picked in a role or row and dropped on another changes
// the strategy model at once (PartyEditRules); the close button checks the
// parties, the status button opens screen 0 on the picked character.
#include <cstdint>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/PartyEditPanels.h"
#include "game/screens/PartyEditRules.h"
#include "game/screens/ScreenHelpers.h"

namespace talvenia::game {

namespace slg {
class CSLGCharacter;
}  // namespace slg

enum PartyEditZone : std::int32_t {
    kZoneRole = 0,
    kZoneHeader = 1,
    kZoneToggle = 2,
    kZoneRow = 3,
    kZoneArrow = 4,
    kZoneButton = 5,
};

class CKelPartyEditWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CKelPartyEditWork::*)(engine::CTaskInfo* node);
    static constexpr std::int32_t kRows = 8;
    static constexpr std::int32_t kStatusButton = 0, kCloseButton = 5;
    enum Exit : std::int32_t { kRunning = 0, kExitClose = 1, kExitStatus = 2 };

    const char* GetClassName() const override { return "CKelPartyEditWork"; }
    ~CKelPartyEditWork() override { ReleaseResources(); }
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();
    void ReleaseResources();

    // What the tests look at.
    bool IsTakingInput() const { return state_ == &CKelPartyEditWork::StateInput; }
    bool IsBuilt() const { return built_; }
    std::int32_t GetZone() const { return zone_; }
    std::int32_t GetGroup() const { return group_; }
    std::int32_t GetItem() const { return item_; }
    std::int32_t GetPickSlot() const { return pickSlot_; }
    std::int32_t GetPickUnit() const { return pickUnit_; }
    std::int32_t GetExitCode() const { return exit_; }
    std::int32_t GetOffset() const { return offset_; }
    std::uint32_t GetReserveLength() const { return reserveLength_; }
    slg::CSLGCharacter* GetReserve(std::uint32_t i) const {
        return i < reserveLength_ ? reserve_[i] : nullptr;
    }
    HRESULT GetBuildResult() const { return buildResult_; }
    bool IsMessageOpen() const { return dialog_ != nullptr; }
    CPartyEditUnitPanel& Panel(std::int32_t g) { return panels_[g]; }
    CPartyEditCharaCard& Row(std::int32_t i) { return rows_[i]; }
    const CAllowRender& Arrow(std::int32_t i) const { return arrows_[i]; }
    const CPartyEditPMWindow& Toggle() const { return toggle_; }
    std::int32_t GetButtonState(std::int32_t i) const {
        return static_cast<std::int32_t>(buttons_[i].GetState());
    }
    // The cursor set by hand and its zone's action run.
    void Act(std::int32_t zone, std::int32_t group, std::int32_t item, bool confirm);
    // The key routine of the cursor's zone with these command bits.
    void Keys(std::uint32_t repeat, std::uint32_t pressed);

private:
    HRESULT StateLoad(engine::CTaskInfo* node);
    HRESULT StateWaitReady(engine::CTaskInfo* node);
    HRESULT StateOpening(engine::CTaskInfo* node);
    HRESULT StateInput(engine::CTaskInfo* node);
    HRESULT StateMessageWait(engine::CTaskInfo* node);
    HRESULT StateClosing(engine::CTaskInfo* node);
    HRESULT StateClosingFade(engine::CTaskInfo* node);
    HRESULT StateFinish(engine::CTaskInfo* node);

    void BuildReserve();
    HRESULT Build();
    HRESULT PlaceCursor();
    void FillRows();
    void RefreshPanels();
    int StepMotions(bool closing, std::uint32_t milliseconds);
    bool ListScrolls() const { return reserveLength_ > kRows; }
    std::int32_t VisibleRows() const;

    // Selectability and scans.
    slg::CSLGCharacter* SlotChara(std::int32_t g, std::int32_t r) const;
    bool PickActive() const { return pickSlot_ >= 0; }
    bool SlotSelectable(std::int32_t g, std::int32_t r) const;
    std::int32_t ScanUnit(std::int32_t g, std::int32_t from, bool forward) const;
    bool FindInUnits(const std::int32_t* units, std::int32_t n, std::int32_t firstRole,
                     bool forward, std::int32_t* g, std::int32_t* r) const;
    bool FindAnySlot(std::int32_t* g, std::int32_t* r) const;
    bool RowSelectable(std::int32_t row) const;
    std::int32_t ScanRows(std::int32_t from, bool forward) const;

    // Input.
    bool ReadPointer();
    bool ReadKeys();
    void ClearHover();
    void ClearMarks();
    void ClearPick();
    void MoveTo(std::int32_t zone, std::int32_t group, std::int32_t item);
    bool MoveToAnySlot();
    void KeysRole(std::uint32_t repeat, std::uint32_t pressed);
    void KeysToggle(std::uint32_t repeat);
    void KeysRow(std::uint32_t repeat);
    void KeysArrow(std::uint32_t repeat);
    void KeysButton(std::uint32_t repeat);

    // Actions.
    void ActRole(std::int32_t g, std::int32_t r, bool confirm);
    void ActHeader(std::int32_t g, bool confirm);
    void ActToggle(bool confirm);
    void ActRow(std::int32_t row, bool confirm);
    void ActArrow(std::int32_t arrow, bool confirm);
    void ActButton(std::int32_t button, bool confirm);
    void Pick(std::int32_t unit, std::int32_t slot, slg::CSLGCharacter* chara);
    void Drop(std::int32_t targetGroup, std::int32_t targetItem);
    void SetHover(CPartyEditCharaCard* card);
    // The hover mark on the card (null: none) and its sound.
    void HoverCard(CPartyEditCharaCard* card, std::int32_t zone, std::int32_t item);
    // With a pick: the drop, or the status request on the picked slot.
    bool DropOrStatus(std::int32_t group, std::int32_t item);

    State state_ = &CKelPartyEditWork::StateLoad;
    bool built_ = false;
    CPartyEditUnitPanel panels_[kPartyEditUnits];
    engine::CVoskMulTextureLoader list_;
    engine::CKelNumTexResouce digits_[2];
    engine::CAccelMotion fade_;
    std::int32_t pickSlot_ = -1, pickUnit_ = -1;
    slg::CSLGCharacter* pickChara_ = nullptr;
    CPartyEditPMWindow toggle_;
    std::vector<slg::CSLGCharacter*> reserve_;
    std::uint32_t reserveLength_ = 0;
    std::int32_t offset_ = 0;
    CPartyEditCharaCard rows_[kRows];
    engine::CAccelMotion rowMotion_[kRows];
    CAllowRender arrows_[2];
    engine::CAccelMotion arrowsFade_;
    engine::CKelButtonRender<long> buttons_[6];
    std::int32_t exit_ = kRunning;
    CCursorSeTracker tracker_;
    std::int32_t zone_ = 0, group_ = 0, item_ = 0;
    bool confirm_ = false;
    engine::CTaskInfo* dialog_ = nullptr;
    char dialogResult_ = 0;
    bool messageRequest_ = false;
    CPartyEditRules rules_;
    slg::CSLGCharacter* visible_[kRows] = {};
    HRESULT buildResult_ = S_OK;
};

// "CKelPartyEditWork" at move 9006, draw 8006.
HRESULT TMakePartyEdit(engine::CTaskInfo** slot, CExclScreenManager* manager,
                       engine::CTaskInfo* parent);

}  // namespace talvenia::game
