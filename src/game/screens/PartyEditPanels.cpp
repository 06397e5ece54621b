/*
 * Draws and hit-tests the character cards, unit panels, page toggle and scroll arrows of the party
 * edit screen. Build hands out textures and fixed cells, SetUnit and SetChara take over what a
 * character shows, and Render places, colours and draws it, so changed values appear only after
 * another SetChara. A card's images share the panel's position and carry their own offsets as
 * negative pivots. Hit tests use the same geometry as drawing, and drawing stops at the first
 * failure, which Render returns.
 */
#include "game/screens/PartyEditPanels.h"

#include <algorithm>
#include <array>

#include "engine/draw2d/KelRenderState.h"
#include "game/screens/PartyEditRules.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game {

using engine::SKelRect;

namespace {

struct SOffset {
    std::int32_t x, y;
};

constexpr std::int32_t kFaceW = 82, kFaceH = 51;
// Entry face - 1. The cells fill two columns of 8 and 6 and then two rows of 3 and 2, so no single
// step leads from one to the next.
constexpr SOffset kFaceCorners[19] = {{281, 0},   {281, 51},  {281, 102}, {281, 153}, {281, 204},
                                      {281, 255}, {281, 306}, {281, 357}, {363, 0},   {363, 51},
                                      {363, 102}, {363, 153}, {363, 204}, {363, 255}, {203, 408},
                                      {285, 408}, {367, 408}, {304, 459}, {386, 459}};
// Entry class - 1, as in the panel table below. Entry 0 is also the source of the fill for every
// class, so its width must agree with the one in PartyGaugeFill.
constexpr SKelRect kRowGauges[6] = {{427, 352, 505, 355}, {427, 357, 506, 361},
                                    {427, 363, 506, 367}, {427, 369, 506, 373},
                                    {427, 375, 506, 379}, {427, 381, 506, 385}};
constexpr SKelRect kPanelGauges[6] = {{372, 387, 506, 390}, {372, 392, 507, 397},
                                      {372, 399, 507, 404}, {372, 406, 507, 411},
                                      {372, 413, 507, 418}, {372, 420, 507, 425}};
constexpr SKelRect kLockCell = {486, 83, 505, 103};
constexpr SKelRect kPageLabels[2] = {{363, 306, 512, 336}, {363, 336, 512, 366}};
constexpr std::int32_t kPanelCardW = 281, kRowCardW = 171, kCardH = 59;

// Card offsets from its top-left corner, panel form and row form.
struct SCardLayout {
    SOffset face, back, plate, label, marker, gauge;
    // Indexed like CardValue: both orders must change together.
    SOffset numbers[CPartyEditCharaCard::kNumbers];
};
// Number 0 shows on both pages, 1 to 4 on page 0 and 5 to 8 on page 1. The two pages are not drawn
// together, so their places may overlap.
constexpr SCardLayout kPanelLayout = {{0, 3},
                                      {0, 0},
                                      {110, 2},
                                      {88, 23},
                                      {3, 3},
                                      {85, 18},
                                      {{253, 2},
                                       {88, 23},
                                       {120, 39},
                                       {238, 24},
                                       {238, 39},
                                       {139, 24},
                                       {139, 39},
                                       {229, 24},
                                       {229, 39}}};
// Only numbers 0 and 1 have a place here; the rest default to {0, 0}, and Render does not draw
// them in row form.
constexpr SCardLayout kRowLayout = {
    {0, 3}, {0, 0}, {77, 2}, {88, 23}, {3, 3}, {87, 18}, {{124, 27}, {115, 40}}};

constexpr SKelRect kFrameCell = {0, 0, 313, 201}, kAllRounderFrameCell = {0, 201, 313, 402};
constexpr SKelRect kHighlightCell = {485, 1, 511, 40}, kAllRounderCell = {485, 42, 511, 81};
constexpr SOffset kDigitAt = {3, 18}, kHighlightAt = {0, 50}, kLockAt = {5, 92};
// One place per role. A unit in all-rounder mode shows its single card at the middle place.
constexpr SOffset kCardsAt[3] = {{29, 4}, {28, 62}, {29, 122}};
constexpr SOffset kNumberAt = {257, 184};

constexpr SKelRect kToggleCells[2][3] = {
    {{1, 423, 112, 451}, {1, 453, 112, 481}, {1, 483, 112, 511}},
    {{114, 423, 225, 451}, {114, 453, 225, 481}, {114, 483, 225, 511}}};

// One grey level in all three colour channels: alpha 255 with grey 0x80 gives 0xFF808080. The
// values are widened first because an alpha of 128 or more shifted by 24 does not fit a signed
// int.
std::uint32_t Colour(std::uint8_t alpha, std::uint8_t grey) {
    const std::uint32_t g = grey;
    return std::uint32_t{alpha} << 24 | g << 16 | g << 8 | g;
}

std::int32_t CardValue(slg::CSLGCharacter* c, std::int32_t i) {
    switch (i) {
        case 0:
            return static_cast<std::int32_t>(c->GetLevel());
        case 1:
            return c->GetHp();
        case 2:
            return c->GetMaxHp();
        case 3:
            return c->GetIp();
        case 4:
            return c->GetMana();
        case 5:
            return c->GetAttack();
        case 6:
            return c->GetDefence();
        case 7:
            return c->GetIntellect();
        default:
            return c->GetResistance();
    }
}

}  // namespace

bool PartyFaceCell(std::int32_t face, SKelRect* cell) {
    if (face < 1 || face > 19)
        return false;
    // Face 9 takes entry 8, (363, 0), and gives {363, 0, 445, 51}. A refused face leaves the
    // caller's cell untouched.
    const SOffset& o = kFaceCorners[face - 1];
    *cell = {o.x, o.y, o.x + kFaceW, o.y + kFaceH};
    return true;
}

bool PartyNamePlateCell(std::int32_t face, SKelRect* cell) {
    if (face < 1 || face > 19)
        return false;
    // Plates stand nine to a column, 23 apart and 22 high: face 12 gives {102, 342, 202, 364}.
    // Face 19 sits alone at the height of the ninth plate, in a third column.
    if (face <= 9)
        *cell = {1, 296 + 23 * (face - 1), 101, 318 + 23 * (face - 1)};
    else if (face <= 18)
        *cell = {102, 296 + 23 * (face - 10), 202, 318 + 23 * (face - 10)};
    else
        *cell = {203, 480, 303, 502};
    return true;
}

bool PartyGaugeCell(std::int32_t row, bool rowForm, SKelRect* cell) {
    if (row < 1 || row > 6)
        return false;
    *cell = (rowForm ? kRowGauges : kPanelGauges)[row - 1];
    return true;
}

SKelRect PartyGaugeFill(bool rowForm, float ratio) {
    SKelRect cell = (rowForm ? kRowGauges : kPanelGauges)[0];
    const float width = rowForm ? 78.0f : 134.0f;
    cell.right = cell.left + static_cast<std::int32_t>(std::clamp(ratio, 0.0f, 1.0f) * width);
    return cell;
}

float PartyGaugeRatio(std::int32_t value, std::int32_t limit) {
    if (limit <= 0)
        return 0.0f;
    // Both values become float before the division; an integer division would give 0 for any
    // progress short of the goal.
    return std::clamp(static_cast<float>(value) / static_cast<float>(limit), 0.0f, 1.0f);
}

// --- the card ---

void CPartyEditCharaCard::Reset() {
    // The card form, the textures and the pulse are left alone. With no character set, Render
    // draws nothing.
    state_ = kCardNormal;
    page_ = 0;
    chara_ = nullptr;
    x_ = y_ = originX_ = originY_ = 0;
    alpha_ = 255;
    tint_ = 255;
    scaleX_ = scaleY_ = 1.0f;
    gaugeShown_ = false;
    ratio_ = 0;
}

void CPartyEditCharaCard::Build(engine::CVTexture* texture12, engine::CKelNumTexResouce* digits,
                                engine::CVTexture* texture11, bool rowForm) {
    Reset();
    // Must be set before any SetChara, which picks background and gauge cells by the form.
    rowForm_ = rowForm;
    for (engine::CKelTLSquareRender* q : {&face_, &plate_, &label_, &gaugeBack_, &gaugeFill_})
        q->SetTexture(texture12);
    // The compact background sits beside the panel frames.
    back_.SetTexture(rowForm ? texture11 : texture12);
    lock_.SetTexture(texture11);
    lock_.SetSourceRectFromRect(kLockCell);
    for (engine::CKelNumberRender& n : numbers_) {
        n.SetResource(digits);
        n.SetNumber(0);
    }
    pulse_.StartMs(kPulseMs, 0.0f, 1.0f, 0);
    pulse_.Finish();
    SetChara(nullptr);
}

void CPartyEditCharaCard::SetState(std::int32_t state) {
    // Every call restarts the pulse, even with the state the card already has. A call repeated
    // each frame would hold a picked card's cover at its transparent start.
    state_ = state;
    StartPulse();
}

void CPartyEditCharaCard::StartPulse() {
    pulse_.StartMs(kPulseMs, 0.0f, 1.0f, 0);
}

void CPartyEditCharaCard::StepPulse(std::uint32_t milliseconds) {
    // A result of 0 is taken as the end of a run, and the next run goes back with the ends
    // swapped: 0 to 1 in 600 ms, then 1 to 0 in the next 600.
    if (pulse_.UpdateMs(milliseconds) == 0)
        pulse_.StartMs(kPulseMs, pulse_.GetEndValue(), pulse_.GetStartValue(), 0);
}

void CPartyEditCharaCard::SetChara(slg::CSLGCharacter* chara) {
    // The pointer is kept, since Render reads the character's flags on each draw, so the character
    // must outlive its stay on the card. Everything shown is cleared first, so a null character or
    // one without a face leaves nothing of the previous one.
    chara_ = chara;
    gaugeShown_ = false;
    ratio_ = 0;
    face_.SetVisible(false);
    plate_.SetVisible(false);
    back_.SetVisible(false);
    if (!chara)
        return;
    for (std::int32_t i = 0; i < kNumbers; ++i)
        numbers_[i].SetNumber(CardValue(chara, i));
    const std::int32_t face = static_cast<std::int32_t>(chara->GetPortraitIndex());
    SKelRect cell{};
    // A face index outside the table shows neither face nor plate.
    if (PartyFaceCell(face, &cell)) {
        face_.SetSourceRectFromRect(cell);
        face_.SetVisible(true);
        (void)PartyNamePlateCell(face, &cell);
        // Plates cover the same range of 1 to 19 as faces, so the call above cannot fail here and
        // cell now holds the plate.
        plate_.SetSourceRectFromRect(cell);
        plate_.SetVisible(true);
    }
    // The class picks a strip 59 high: class 3 in row form gives (313, 118, 484, 177). Class 0 or
    // below shows no background.
    const std::int32_t t = chara->GetBeastClass();
    if (t >= 1) {
        const std::int32_t w = rowForm_ ? kRowCardW : kPanelCardW, left = rowForm_ ? 313 : 0;
        back_.SetSourceRect(left, kCardH * (t - 1), left + w, kCardH * t);
        back_.SetVisible(true);
    }
    // The gauge needs both the training flag and a class from 1 to 6. Its fill is worked out here
    // once and does not follow later progress until the next SetChara.
    if (chara->TestFlagsB(slg::charabit::kTraining) && PartyGaugeCell(t, rowForm_, &cell)) {
        ratio_ = PartyGaugeRatio(chara->GetTrainingProgress(), chara->GetTrainingGoal());
        gaugeBack_.SetSourceRectFromRect(cell);
        gaugeFill_.SetSourceRectFromRect(PartyGaugeFill(rowForm_, ratio_));
        gaugeShown_ = true;
    }
}

void CPartyEditCharaCard::Place(engine::CKelTLSquareRender& quad, std::int32_t ax, std::int32_t ay,
                                std::uint32_t colour) {
    quad.SetPos(x_, y_);
    // The pivot is the card's origin less the part's offset. For the middle card the origin is
    // (-28, -62), so the plate at (110, 2) gets (-138, -64) and lies 138 right of and 64 below the
    // panel's corner.
    quad.SetPivot(originX_ - ax, originY_ - ay);
    quad.SetScaleX(scaleX_);
    quad.SetScaleY(scaleY_);
    quad.SetColour(colour);
}

// Tests a temporary box with the card's size, position and scale. The character is not looked at,
// so an empty slot can be hit and take a drop although Render draws nothing there.
bool CPartyEditCharaCard::Hit() const {
    engine::CKelTLSquareRender box;
    box.SetSourceRect(0, 0, rowForm_ ? kRowCardW : kPanelCardW, kCardH);
    box.SetPos(x_, y_);
    box.SetPivot(originX_, originY_);
    box.SetScaleX(scaleX_);
    box.SetScaleY(scaleY_);
    return box.IsMouseOver();
}

HRESULT CPartyEditCharaCard::Render(gpu::Device* device) {
    if (!chara_)
        return S_OK;
    const SCardLayout& at = rowForm_ ? kRowLayout : kPanelLayout;
    // A refused card is grey in both forms. A reserve row is also grey while its character belongs
    // to a unit; this is asked on each draw, so it follows a move without another SetChara.
    const bool grey = state_ == kCardRefused || (rowForm_ && IsInParty(chara_));
    const std::uint32_t colour = Colour(alpha_, grey ? 0x80 : tint_);
    HRESULT hr = S_OK;
    auto draw = [&](engine::CKelTLSquareRender& q, const SOffset& o) {
        // After a failure the remaining calls do nothing, so hr keeps the first error. Hidden
        // quads, such as the face of an index outside the table, are skipped.
        if (Failed(hr) || !q.IsVisible())
            return;
        Place(q, o.x, o.y, colour);
        hr = q.Render(device);
    };
    draw(back_, at.back);
    draw(face_, at.face);
    draw(plate_, at.plate);
    if (gaugeShown_) {
        draw(gaugeBack_, at.gauge);
        draw(gaugeFill_, at.gauge);
    }
    if (!rowForm_) {
        label_.SetSourceRectFromRect(kPageLabels[page_ & 1]);
        draw(label_, at.label);
    }
    // The lock marks the characters that CPartyEditRules refuses to send to the reserve.
    if (IsFixedChara(chara_) || chara_->TestFlagsA(kPartyCharaKeepsParty))
        draw(lock_, at.marker);
    auto number = [&](std::int32_t i) {
        if (Failed(hr))
            return;
        engine::CKelNumberRender& n = numbers_[i];
        n.SetPosition(x_, y_);
        n.SetAnchor(originX_ - at.numbers[i].x, originY_ - at.numbers[i].y);
        n.SetScale(scaleX_, scaleY_);
        n.SetColour(colour);
        hr = n.Render(device);
    };
    // The level shows in both forms. A row adds only number 1, the hit points; a panel card adds 1
    // to 4 on page 0 or 5 to 8 on page 1.
    number(0);
    if (rowForm_)
        number(1);
    else
        for (std::int32_t i = page_ == 0 ? 1 : 5, end = i + 4; i < end; ++i)
            number(i);
    if (Failed(hr) || (state_ != kCardHover && state_ != kCardPicked))
        return hr;
    // The cover goes over the finished card. Hover is a steady half-transparent white, while a
    // picked card's alpha follows the pulse from 0 to 170: a pulse of 0.5 gives 85. Page, tint and
    // the card's own alpha have no effect on it.
    const std::uint32_t cover =
        state_ == kCardHover
            ? 0x80FFFFFFu
            : std::uint32_t{static_cast<std::uint8_t>(pulse_.GetValue() * 170.0f)} << 24 |
                  0xFFFFFFu;
    const std::int32_t mode = engine::kKelBlendAlpha;
    return engine::KelDrawRect(device, static_cast<float>(x_), static_cast<float>(y_),
                               static_cast<float>(rowForm_ ? kRowCardW : kPanelCardW),
                               static_cast<float>(kCardH), cover, static_cast<float>(originX_),
                               static_cast<float>(originY_), &engine::KelRenderStateBlend, &mode,
                               scaleX_, scaleY_, 0.0f);
}

// --- the unit panel ---

void CPartyEditUnitPanel::Reset() {
    // The cards keep their characters, but without a unit Render and the hit tests do nothing.
    page_ = 0;
    unit_ = nullptr;
    highlight_ = false;
}

void CPartyEditUnitPanel::Build(engine::CVTexture* texture11, engine::CVTexture* texture12,
                                engine::CKelNumTexResouce* digits) {
    // Alpha is not touched here and starts at 0, so the panel's images stay transparent until
    // SetAlpha.
    Reset();
    for (engine::CKelTLSquareRender* q : {&frame_, &digit_, &highlightFrame_, &allRounder_, &lock_})
        q->SetTexture(texture11);
    highlightFrame_.SetSourceRectFromRect(kHighlightCell);
    allRounder_.SetSourceRectFromRect(kAllRounderCell);
    lock_.SetSourceRectFromRect(kLockCell);
    for (CPartyEditCharaCard& c : cards_)
        c.Build(texture12, digits, texture11, false);
    number_.SetResource(digits);
    number_.SetNumber(0);
    number_.SetVisible(true);
}

void CPartyEditUnitPanel::SetOffset(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
}

void CPartyEditUnitPanel::SetUnit(slg::CSLGUnit* unit) {
    // Set before the loop, because SetRoleChara reads the unit to work out the number.
    unit_ = unit;
    for (std::int32_t r = 0; r < kRoles; ++r)
        SetRoleChara(r, unit ? unit->GetChara(r) : nullptr);
}

void CPartyEditUnitPanel::SetRoleChara(std::int32_t role, slg::CSLGCharacter* chara) {
    if (role < 0 || role >= kRoles)
        return;
    // Changes only what the card shows; the unit itself is not altered. The number is read from
    // the unit, so a caller that moves characters must change the unit before calling this.
    cards_[role].SetChara(chara);
    const std::int32_t average = unit_ ? unit_->GetAverageCharacterIP() : 0;
    // The bonus is added only to an average other than 0: average 5 with bonus 2 shows 7, while
    // average 0 stays 0.
    number_.SetNumber(average + (average != 0 ? slg::SLGCtrl().moveIPBonusPlayer : 0));
}

void CPartyEditUnitPanel::TogglePage() {
    page_ ^= 1;
    for (CPartyEditCharaCard& c : cards_)
        c.SetPage(page_);
}

void CPartyEditUnitPanel::SetCardState(std::int32_t role, std::int32_t state) {
    if (role >= 0 && role < kRoles)
        cards_[role].SetState(state);
}

std::int32_t CPartyEditUnitPanel::GetCardState(std::int32_t role) const {
    return role >= 0 && role < kRoles ? cards_[role].GetState() : kCardNormal;
}

slg::CSLGCharacter* CPartyEditUnitPanel::GetCardChara(std::int32_t role) const {
    return role >= 0 && role < kRoles ? cards_[role].GetChara() : nullptr;
}

bool CPartyEditUnitPanel::HitCard(std::int32_t role) {
    if (!unit_ || role < 0 || role >= kRoles)
        return false;
    if (unit_->IsEnabled() && role != unit_->GetFirstRoleIndex())
        return false;
    // The cards hold positions from the last placing. Placing them again keeps the test right when
    // the offset or the unit's mode has changed since the last Render.
    PlaceCards();
    return cards_[role].Hit();
}

void CPartyEditUnitPanel::PlaceCards() {
    const bool allRounder = unit_ && unit_->IsEnabled();
    for (std::int32_t r = 0; r < kRoles; ++r) {
        // In all-rounder mode all three cards land on the middle place. They do not clash, because
        // Render and HitCard let only the first role's card through.
        const SOffset& at = allRounder ? kCardsAt[1] : kCardsAt[r];
        cards_[r].SetPosition(x_, y_);
        cards_[r].SetOrigin(-at.x, -at.y);
    }
}

bool CPartyEditUnitPanel::HitHeader() const {
    if (!unit_)
        return false;
    // The strip above the first card holds the digit and the markers.
    engine::CKelTLSquareRender box;
    // The box is 29 wide and 201 high, the full height of the frame: the column left of the first
    // card.
    box.SetSourceRect(0, 0, kCardsAt[0].x, 201);
    box.SetPos(x_, y_);
    box.SetPivot(0, 0);
    return box.IsMouseOver();
}

void CPartyEditUnitPanel::StepPulses(std::uint32_t milliseconds) {
    // Only picked cards advance, since the pulse shows in no other state.
    for (CPartyEditCharaCard& c : cards_)
        if (c.GetState() == kCardPicked)
            c.StepPulse(milliseconds);
}

HRESULT CPartyEditUnitPanel::Render(gpu::Device* device) {
    if (!unit_)
        return S_OK;
    // A disabled unit is drawn at half brightness, and its cards get the same grey as their tint
    // below.
    const std::uint8_t grey = unit_->TestFlag(kPartyUnitDisabled) ? 128 : 255;
    const std::uint32_t colour = Colour(alpha_, grey);
    const bool allRounder = unit_->IsEnabled();
    HRESULT hr = S_OK;
    auto draw = [&](engine::CKelTLSquareRender& q, const SOffset& o) {
        if (Failed(hr))
            return;
        q.SetPos(x_, y_);
        q.SetPivot(-o.x, -o.y);
        q.SetColour(colour);
        hr = q.Render(device);
    };
    frame_.SetSourceRectFromRect(allRounder ? kAllRounderFrameCell : kFrameCell);
    draw(frame_, {0, 0});
    if (unit_->unitID >= 1 && unit_->unitID <= 9) {
        // Digit cells are 21 wide: unit 3 gives left 355 and right 376. An ID outside 1 to 9 draws
        // no digit.
        const std::int32_t left = 313 + 21 * (unit_->unitID - 1);
        digit_.SetSourceRect(left, 295, left + 21, 315);
        draw(digit_, kDigitAt);
    }
    // The highlight and the all-rounder sign share one place, and the highlight wins. The sign
    // shows on a unit that has the flag but is not in all-rounder mode.
    if (highlight_)
        draw(highlightFrame_, kHighlightAt);
    else if (unit_->TestFlag(slg::unitbit::kAllRounder) && !allRounder)
        draw(allRounder_, kHighlightAt);
    if (unit_->TestFlag(kPartyUnitLocked))
        draw(lock_, kLockAt);
    PlaceCards();
    for (std::int32_t r = 0; r < kRoles && Succeeded(hr); ++r) {
        if (allRounder && r != unit_->GetFirstRoleIndex())
            continue;
        CPartyEditCharaCard& c = cards_[r];
        // Alpha and tint are passed down on each draw, so values set directly on a card of this
        // panel do not last.
        c.SetAlpha(alpha_);
        c.SetTint(grey);
        hr = c.Render(device);
    }
    if (Succeeded(hr)) {
        number_.SetPosition(x_ + kNumberAt.x, y_ + kNumberAt.y);
        number_.SetColour(colour);
        hr = number_.Render(device);
    }
    return hr;
}

// --- toggle and arrows ---

void CPartyEditPMWindow::Init(engine::CVTexture* texture11) {
    SetTexture(texture11);
    button_.SetTexture(texture11);
    button_.SetState(0);
    SetPage(0);
}

void CPartyEditPMWindow::SetPage(std::int32_t page) {
    // Only the lowest bit counts, so the page always is a valid index into the cell table.
    page_ = page & 1;
    button_.SetCellTable(kToggleCells[page_]);
    button_.SetSourceRectFromRect(kToggleCells[page_][0]);
}

bool CPartyEditPMWindow::Hit() const {
    // The button gets its position only in Render, so a copy is moved to this object's place and
    // tested. The copy keeps the pivot and scale of the last Render.
    engine::CKelTLSquareRender probe(button_);
    probe.SetPos(GetX(), GetY());
    return probe.IsMouseOver();
}

HRESULT CPartyEditPMWindow::Render(gpu::Device* device) {
    // This object only holds the position, colour, pivot and scale, which are copied to the button
    // before each draw; the button does the drawing.
    button_.SetColour(GetColour());
    button_.SetScaleX(scaleX_);
    button_.SetScaleY(scaleY_);
    button_.SetPivot(dx_, dy_);
    button_.SetPos(GetX(), GetY());
    return button_.Render(device);
}

HRESULT CAllowRender::Render(gpu::Device* device) {
    if (state_ < 0)
        return S_OK;
    // Set on each draw, because a glowing arrow leaves the additive mode behind. The glow is the
    // same image drawn a second time with additive blending.
    SetBlendMode(engine::kKelBlendAlpha);
    HRESULT hr = CKelTLSquareRender::Render(device);
    if (Succeeded(hr) && (state_ == 1 || state_ == 2)) {
        SetBlendMode(engine::kKelBlendAdd);
        hr = CKelTLSquareRender::Render(device);
    }
    return hr;
}

}  // namespace talvenia::game
