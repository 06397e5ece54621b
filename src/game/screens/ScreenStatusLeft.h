#pragma once
// The status left panel, the common frame of screens 0, 1, 2, 3 and 5: the
// current character's numbers and gauges with their labels, the title plate
// of the open screen, a row of up to fourteen character icons with scroll
// arrows, and the six screen tabs. It opens in steps (frames and labels,
// gauges, icons and tabs, numbers), then stands still until a screen's
// transition code fades it (code 3 out and end, 4 the upper part out, 5 and
// 6 the upper part in).
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumberRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenWork.h"

namespace talvenia::game {

class CExclScreenCall;
class CStatusCharaLoad;

// A character's icon: dimmed in state 0, bright when hovered (1) or
// selected (2, drawn 3 pixels higher); nothing without a character.
class CExclCharaIconRender : public engine::CKelTLSquareRender {
public:
    enum State : std::int32_t { kNormal = 0, kHovered = 1, kSelected = 2 };
    HRESULT DrawQuad(gpu::Device* device) override;
    HRESULT Render(gpu::Device* device) override;
    void SetChara(CCharaInfo* chara) { chara_ = chara; }
    CCharaInfo* GetChara() const { return chara_; }
    void SetState(std::int32_t s) { state_ = s; }
    std::int32_t GetState() const { return state_; }

private:
    CCharaInfo* chara_ = nullptr;
    std::int32_t state_ = kNormal;
};

// The icon cell of character number n on the icon sheet (15 cells of 33 x 34
// to a row); false for a number without a cell on a sheet of that side.
bool StatusIconCell(std::uint32_t number, std::uint32_t sheetSide, engine::SKelRect* cell);
// The colour row of the HP gauge: 0 above 80 %, 1 above 30 %, else 2 (and 2
// without a maximum).
std::int32_t StatusGaugeRow(std::int32_t current, std::int32_t maximum);
// The right edge of the HP bar: hp / maxHp of the row's width from its left
// (the row's left without a maximum). A saved HP far outside the maximum
// saturates at the int range instead of wrapping.
std::int32_t StatusHpBarRight(const engine::SKelRect& row, std::int32_t hp, std::int32_t maxHp,
                              float growth);
// The width of a stat bar: value / 999 of 230 pixels, not clamped.
std::int32_t StatusStatBarWidth(std::int32_t value, float growth);

class CScreenStatusLeftWork : public CExclScreenTaskWork {
public:
    using State = HRESULT (CScreenStatusLeftWork::*)(engine::CTaskInfo* node);
    static constexpr std::int32_t kIcons = 14, kTabs = 6, kNumbers = 11, kGauges = 5, kLabels = 10;
    enum TabState : std::int32_t { kTabOff = 0, kTabNormal = 1, kTabHover = 2, kTabSelected = 3 };

    ~CScreenStatusLeftWork() override;
    HRESULT Move(engine::CTaskInfo* node);
    void Draw();

    // Also steers the portrait loader.
    void SetMode(std::int32_t code);
    bool IsReady() const;
    void HoverTab(std::int32_t i);
    void SelectTab(std::int32_t i);
    // Tab i back to its normal state (a tab that was off becomes usable).
    void EnableTab(std::int32_t i);
    void HoverIcon(std::int32_t i);
    CCharaInfo* SelectIcon(std::int32_t i);
    void HoverArrow(std::int32_t i);
    CCharaInfo* GetIconChara(std::int32_t i) const;
    bool CanScrollLeft() const;
    bool CanScrollRight() const;
    void ScrollLeft();
    void ScrollRight();
    void ChangeChara();
    std::int32_t ShownIcons() const;

    // What the input part hit-tests.
    const CExclCharaIconRender& Icon(std::int32_t i) const { return icons_[i]; }
    const engine::CScreenNameJumpRender& Tab(std::int32_t i) const { return tabs_[i]; }
    const engine::CKelButtonRender<long>& Arrow(std::int32_t i) const { return arrows_[i]; }
    std::int32_t TabState(std::int32_t i) const { return tabStates_[i]; }
    const engine::CKelNumberRender& Number(std::int32_t i) const { return numbers_[i]; }
    const engine::CKelNumberDigitRender& Separator() const { return separator_; }
    const engine::CKelTLSquareRender& Bar(std::int32_t i) const { return bars_[i]; }
    std::int32_t GetScrollOffset() const { return offset_; }
    const engine::CKelTLSquareRender& NamePlate() const { return plate_; }
    bool IsQuickOpening() const { return quick_; }
    CStatusCharaLoad* Portrait() const;

private:
    HRESULT StateStart(engine::CTaskInfo* node);
    HRESULT StateWaitReady(engine::CTaskInfo* node);
    HRESULT StateReload(engine::CTaskInfo* node);
    HRESULT StateOpening(engine::CTaskInfo* node);
    HRESULT StateIdle(engine::CTaskInfo* node);
    HRESULT StateTransition(engine::CTaskInfo* node);
    HRESULT Setup();
    void FillNumbers();
    void SetBars(float growth);
    void FillIcons();
    void SetTabState(std::int32_t i, std::int32_t state);
    void PlaceArrows();
    void SetUpperAlpha(std::uint32_t alpha);
    void SetLowerAlpha(std::uint32_t alpha);
    void ReleaseAll();
    HRESULT LoadNamePlate(CCharaInfo* chara);
    void SetUpNamePlate();
    void UnrollNamePlate(float d);
    void OpenQuick(std::uint32_t ms);
    void StartIconFades();
    bool StepIconFades(std::uint32_t ms);
    void SetUpSeparator();
    void SetSeparator(float scale, std::uint32_t alpha);

    State state_ = &CScreenStatusLeftWork::StateStart;
    bool drawing_ = false;
    bool opened_ = false;
    CExclScreenCall* request_ = nullptr;
    engine::CKelNumTexResouce digits_;
    engine::CKelNumberRender numbers_[kNumbers];
    // Between the current and the maximum value; it follows number 1.
    engine::CKelNumberDigitRender separator_;
    engine::CKelTLSquareRender title_;
    engine::CKelTLSquareRender frames_[kGauges];
    engine::CKelTLSquareRender bars_[kGauges];
    engine::CKelTLSquareRender labels_[kLabels];
    CExclCharaIconRender icons_[kIcons];
    engine::CScreenNameJumpRender tabs_[kTabs];
    std::int32_t tabStates_[kTabs] = {};
    engine::CKelButtonRender<long> arrows_[2];
    std::int32_t offset_ = 0;
    std::uint32_t iconSheetSide_ = 0;
    engine::CLinearCounter frameCounter_;
    engine::CAccelMotion gaugeMotion_;
    engine::CAccelMotion tabMotion_;
    engine::CAccelMotion numberMotions_[kNumbers];
    engine::CLinearCounter titleCounter_;
    // The shown icons' alphas while the panel opens.
    engine::CLinearCounter iconCounters_[kIcons];
    engine::CAccelMotion transitionMotion_;
    // The name plate's and the first tab's alpha when the transition began.
    std::uint32_t plateSnapshot_ = 255, tabSnapshot_ = 255;
    std::int32_t transition_ = 0;
    std::int32_t runningTransition_ = 0;
    engine::CTaskInfo* loader_ = nullptr;
    engine::CVoskMulTextureLoader plateList_;
    engine::CKelTLSquareRender plate_;
    engine::CAccelMotion plateMotion_;
    char plateName_[64] = {};
    std::int32_t plateW_ = 0, plateH_ = 0;
    bool plateDrawn_ = true;
    bool quick_ = false;
};

HRESULT TMakeScreenStatusLeft(engine::CTaskInfo** slot, CExclScreenManager* manager,
                              engine::CTaskInfo* parent);

}  // namespace talvenia::game
