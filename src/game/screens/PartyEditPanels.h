#pragma once
// The visual parts of the party edit screen: the six unit panels with their
// three character cards, the reserve rows (the same card in a compact
// form), the page toggle and the scroll arrows. Images come from members 11
// (frames, markers, arrows, toggle, row backgrounds) and 12 (card
// backgrounds, faces, name plates, page labels, gauges) of "SG000.vosk".
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "engine/kelpori/KelNumberRender.h"

namespace talvenia::game {

namespace slg {
class CSLGCharacter;
class CSLGUnit;
}  // namespace slg

enum PartyCardState : std::int32_t {
    kCardNormal = 0,
    kCardHover = 1,
    kCardPicked = 2,
    kCardRefused = 4,
};

// The cells a character's face index (1-19) and card row take; false for
// an index without one.
bool PartyFaceCell(std::int32_t face, engine::SKelRect* cell);
bool PartyNamePlateCell(std::int32_t face, engine::SKelRect* cell);
// The gauge's back bar of card row r (1-6) in either form, and its fill at
// ratio (clamped to 0-1).
bool PartyGaugeCell(std::int32_t row, bool rowForm, engine::SKelRect* cell);
engine::SKelRect PartyGaugeFill(bool rowForm, float ratio);
// Progress over goal, 0 for a goal of 0 or below, clamped to 0-1.
float PartyGaugeRatio(std::int32_t value, std::int32_t limit);

class CPartyEditCharaCard {
public:
    static constexpr std::int32_t kNumbers = 9;
    static constexpr std::uint32_t kPulseMs = 600;

    void Reset();
    void Build(engine::CVTexture* texture12, engine::CKelNumTexResouce* digits,
               engine::CVTexture* texture11, bool rowForm);
    void SetState(std::int32_t state);
    std::int32_t GetState() const { return state_; }
    void StartPulse();
    void StepPulse(std::uint32_t milliseconds);
    float GetPulse() const { return pulse_.GetValue(); }
    void SetChara(slg::CSLGCharacter* chara);
    slg::CSLGCharacter* GetChara() const { return chara_; }
    void SetPage(std::int32_t page) { page_ = page; }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetOrigin(std::int32_t x, std::int32_t y) {
        originX_ = x;
        originY_ = y;
    }
    void SetScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    void SetAlpha(std::uint8_t alpha) { alpha_ = alpha; }
    // Grey with white instead of the alpha's white (a disabled panel).
    void SetTint(std::uint8_t grey) { tint_ = grey; }
    bool Hit() const;
    HRESULT Render(gpu::Device* device);
    // What the last SetChara chose, for the tests.
    bool ShowsFace() const { return face_.IsVisible(); }
    bool ShowsGauge() const { return gaugeShown_; }
    float GetGaugeRatio() const { return ratio_; }

private:
    void Place(engine::CKelTLSquareRender& quad, std::int32_t ax, std::int32_t ay,
               std::uint32_t colour);

    std::int32_t state_ = kCardNormal;
    std::int32_t page_ = 0;
    engine::CKelTLSquareRender face_, back_, plate_, label_, lock_;
    engine::CKelNumberRender numbers_[kNumbers];
    engine::CAccelMotion pulse_;
    engine::CKelTLSquareRender gaugeBack_, gaugeFill_;
    bool rowForm_ = false;
    slg::CSLGCharacter* chara_ = nullptr;
    std::int32_t x_ = 0, y_ = 0, originX_ = 0, originY_ = 0;
    std::uint8_t alpha_ = 255, tint_ = 255;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool gaugeShown_ = false;
    float ratio_ = 0;
};

class CPartyEditUnitPanel {
public:
    static constexpr std::int32_t kRoles = 3;

    void Reset();
    void Build(engine::CVTexture* texture11, engine::CVTexture* texture12,
               engine::CKelNumTexResouce* digits);
    void SetOffset(std::int32_t x, std::int32_t y);
    void SetAlpha(std::uint8_t alpha) { alpha_ = alpha; }
    void SetUnit(slg::CSLGUnit* unit);
    slg::CSLGUnit* GetUnit() const { return unit_; }
    void SetRoleChara(std::int32_t role, slg::CSLGCharacter* chara);
    void TogglePage();
    void SetHighlight(bool on) { highlight_ = on; }
    bool GetHighlight() const { return highlight_; }
    void SetCardState(std::int32_t role, std::int32_t state);
    std::int32_t GetCardState(std::int32_t role) const;
    slg::CSLGCharacter* GetCardChara(std::int32_t role) const;
    CPartyEditCharaCard& Card(std::int32_t role) { return cards_[role]; }
    // Whether the mouse is over the role's card; in all-rounder mode only
    // the unit's one card counts.
    bool HitCard(std::int32_t role);
    bool HitHeader() const;
    std::int32_t GetNumber() const { return number_.GetNumber(); }
    void StepPulses(std::uint32_t milliseconds);
    HRESULT Render(gpu::Device* device);

private:
    void PlaceCards();

    std::int32_t page_ = 0;
    engine::CKelTLSquareRender frame_, digit_, highlightFrame_, allRounder_, lock_;
    engine::CKelNumberRender number_;
    CPartyEditCharaCard cards_[kRoles];
    std::int32_t x_ = 0, y_ = 0;
    std::uint8_t alpha_ = 0;
    slg::CSLGUnit* unit_ = nullptr;
    bool highlight_ = false;
};

// The page toggle: a button of two faces.
class CPartyEditPMWindow : public engine::CKelTLSquareRender {
public:
    void Init(engine::CVTexture* texture11);
    void SetPage(std::int32_t page);
    std::int32_t GetPage() const { return page_; }
    void TogglePage() { SetPage(page_ ^ 1); }
    void SetState(std::int32_t state) { button_.SetState(state); }
    std::int32_t GetState() const { return static_cast<std::int32_t>(button_.GetState()); }
    bool Hit() const;
    HRESULT Render(gpu::Device* device) override;

private:
    engine::CKelButtonRender<long> button_;
    std::int32_t page_ = 0;
};

// A scroll arrow: hidden below state 0, glowing in states 1 and 2.
class CAllowRender : public engine::CKelTLSquareRender {
public:
    void SetState(std::int32_t state) { state_ = state; }
    std::int32_t GetState() const { return state_; }
    HRESULT Render(gpu::Device* device) override;

private:
    std::int32_t state_ = 0;
};

}  // namespace talvenia::game
