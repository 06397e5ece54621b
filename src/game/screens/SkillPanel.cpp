/*
 * Builds the pictures of a character's skills: a one-line skill window, a large skill card with
 * description pages, and a small bar with two buttons. For the window and the card, SetCell reads
 * a skill once into numbers, sheet cells and visibility flags, and Render later only places and
 * draws that prepared state. The card works in two stages: SetCell queues its page pictures, and
 * ShowPages puts them on show, for which they have to be loaded. Window and card share the feature
 * icon rules, and the sheet cells and positions are constants in pixels.
 */
#include "game/screens/SkillPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/kelpori/KelNumTexResource.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"

namespace talvenia::game {

using engine::SKelRect;

namespace {

// Flag bits of a skill the screens show.
constexpr std::uint32_t kFlagPlus = 0x1, kFlagSuffix = 0x2, kFlagAntiBanish = 0x8,
                        kFlagBanish = 0x10, kFlagSetup = 0x20, kFlagSilent = 0x800,
                        kFlagAntiInterrupt = 0x4000, kFlagManaBurst = 0x400000;

// The values index kFeatureCells, so the two lists must keep the same order. kProtect and
// kProtectRow1 pass the same test but show different pictures.
enum Feature : std::int32_t {
    kProtect,
    kManaBurst,
    kAntiInterrupt,
    kReverse,
    kProtectRow1,
    kCounter,
    kSetup,
    kTiming1,
    kBanish,
    kAntiBanish,
};
// Each cell is 20 pixels wide, which with kFeatureStep leaves a gap of 3 between neighbouring
// icons.
constexpr SKelRect kFeatureCells[] = {
    {446, 145, 466, 165}, {446, 167, 466, 187}, {446, 189, 466, 210}, {446, 212, 466, 232},
    {446, 234, 466, 254}, {446, 255, 466, 275}, {446, 277, 466, 297}, {446, 299, 466, 319},
    {446, 321, 466, 341}, {446, 343, 466, 363},
};
// The three rows belong to the skill type columns 0, 1 and 2. Their order is both the drawing
// order and the priority, because only the first four features that apply get an icon.
constexpr Feature kRow0[] = {kProtect, kManaBurst, kAntiInterrupt};
constexpr Feature kRow1[] = {kReverse, kManaBurst, kCounter, kProtectRow1, kAntiInterrupt};
// Seven candidates compete for four places here. A skill with protection, setup, banish,
// anti-banish and mana burst fills the places with the first four and shows no mana burst icon.
constexpr Feature kRow2[] = {kProtect,    kTiming1,       kSetup,    kBanish,
                             kAntiBanish, kAntiInterrupt, kManaBurst};

// Decides by colours, rates, timing or flag bits whether the skill earns the icon. A value outside
// the enum counts as not present.
bool HasFeature(const CSkillInfo& s, Feature f) {
    switch (f) {
        case kProtect:
        case kProtectRow1:
            return s.GetProtectColours() != 0;
        case kManaBurst:
            return s.TestFlag(kFlagManaBurst) != 0;
        case kAntiInterrupt:
            return s.TestFlag(kFlagAntiInterrupt) != 0;
        case kReverse:
            return s.GetReverseRate() > 0;
        case kCounter:
            return s.GetCounterRate() > 0;
        case kSetup:
            return s.TestFlag(kFlagSetup) != 0;
        case kTiming1:
            return s.GetTiming() == 1 && s.TestFlag(kFlagSetup | kFlagBanish) == 0;
        case kBanish:
            return s.TestFlag(kFlagBanish) != 0;
        case kAntiBanish:
            return s.TestFlag(kFlagAntiBanish) != 0;
    }
    return false;
}

// Target icons of the window and labels of the card, by target kind.
constexpr std::int32_t kTargetKinds = 11;
SKelRect TargetIconCell(std::int32_t k) {
    return {320, 124 + 18 * k, 354, 140 + 18 * k};
}
SKelRect TargetLabelCell(std::int32_t k) {
    return {173, 1 + 27 * k, 318, 26 + 27 * k};
}
// The timing labels lie in two blocks of the sheet: rows 0 to 4 start at y 1, later rows at y 399.
// Row 4 is y 105 to 129, and row 6 is y 425 to 449.
SKelRect TimingCell(std::int32_t row) {
    return row < 5 ? SKelRect{1, 1 + 26 * row, 171, 25 + 26 * row}
                   : SKelRect{1, 399 + 26 * (row - 5), 171, 423 + 26 * (row - 5)};
}
SKelRect DurationCell(std::int32_t d) {
    return {356, 124 + 27 * d, 432, 149 + 27 * d};
}
// Attributes count from 1, so attribute 2 lies at y 165 to 183. The caller checks the range 1 to 5
// first.
SKelRect AttributeCell(std::int32_t a) {
    return {468, 145 + 20 * (a - 1), 485, 163 + 20 * (a - 1)};
}

// In the order in which the window's SetCell fills numbers_: material, force, cost, uses, maximum
// uses. Reordering one list means reordering the other.
constexpr std::int32_t kWindowNumberEnds[CKelSkillWindow::kNumbers] = {70, 139, 200, 243, 278};
// The end pieces are 48 and 32 pixels wide and keep their size. The 8 pixel middle is the piece
// that gets stretched.
constexpr SKelRect kOverlayLeft{369, 1, 417, 54}, kOverlayMiddle{417, 1, 425, 54},
    kOverlayRight{425, 1, 457, 54};
constexpr std::uint32_t kOverlayColour = 0x80FFFFFF;
constexpr std::int32_t kBlendAlpha = 1;

// The card, relative to its top-left.
constexpr SKelRect kCardBase{1, 1, 370, 511};
struct SPlace {
    std::int32_t x, y;
};
// One place for each entry of numbers_, in the order the card's SetCell fills them: level, uses,
// maximum uses, cost, target level, material, force.
constexpr SPlace kCardNumbers[CSkillInfoPanel::kNumbers] = {
    {126, 104}, {138, 175}, {179, 175}, {148, 205}, {296, 105}, {181, 139}, {321, 139}};
// The index of the target level in numbers_ and kCardNumbers, the one number that two dashes can
// replace.
constexpr std::int32_t kTargetLevel = 4;
constexpr SPlace kCardName{37, 36}, kCardTiming{118, 66}, kCardAttribute{238, 175},
    kCardTarget{110, 235}, kCardDuration{102, 299}, kCardAbility{100, 269}, kCardLimit{193, 303},
    kCardPrevious{187, 463}, kCardNext{284, 463}, kCardPage{246, 464}, kCardSeparator{254, 464},
    kCardCount{275, 464};
constexpr std::int32_t kCardPageX = 41, kCardPageY = 321;
constexpr std::int32_t kCardFeatureX = 248, kCardFeatureY = 303, kFeatureStep = 23;
constexpr SKelRect kLimitCell{446, 365, 499, 385};
// The cells are not in sheet order: the second lies below the third, and the last two entries are
// the same picture.
constexpr SKelRect kPreviousCells[4] = {
    {446, 19, 493, 35}, {446, 55, 493, 71}, {446, 37, 493, 53}, {446, 37, 493, 53}};
constexpr SKelRect kNextCells[4] = {
    {446, 91, 492, 107}, {446, 127, 492, 143}, {446, 109, 492, 125}, {446, 109, 492, 125}};
constexpr std::int32_t kGlyphSeparator = 13;
using screen_keys::kLeftClick;

constexpr SKelRect kBarBase{0, 0, 256, 107};
constexpr SKelRect kLearnCells[4] = {
    {0, 112, 111, 140}, {0, 140, 111, 168}, {0, 168, 111, 196}, {0, 196, 111, 224}};
constexpr SKelRect kBackCells[4] = {
    {111, 112, 222, 140}, {111, 140, 222, 168}, {111, 168, 222, 196}, {111, 196, 222, 224}};
constexpr std::int32_t kBarPivotX = 128, kBarPivotY = 53, kBarButtonX = 73, kBarButtonY = 11,
                       kBarButtonStep = 28;

// Takes the colour from the first value and the alpha from the second: 0x808080 with 0x40FFFFFF
// gives 0x40808080. A disabled window can thus turn grey and still follow a fade.
std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t argb) {
    return (rgb & 0xFFFFFFu) | (argb & 0xFF000000u);
}

}  // namespace

// Fills cells with the icons of the features that apply and returns their number, 0 to 4. Entries
// from that number on are left untouched, so callers must read no further. A type column other
// than 0, 1 and 2 has no icons.
std::int32_t SkillFeatureIcons(const CSkillInfo& skill, SKelRect cells[4]) {
    const Feature* list = nullptr;
    std::size_t n = 0;
    switch (GetSkillTypeColumn(skill)) {
        case 0:
            list = kRow0;
            n = std::size(kRow0);
            break;
        case 1:
            list = kRow1;
            n = std::size(kRow1);
            break;
        case 2:
            list = kRow2;
            n = std::size(kRow2);
            break;
        default:
            return 0;
    }
    std::int32_t shown = 0;
    for (std::size_t i = 0; i < n && shown < 4; ++i)
        if (HasFeature(skill, list[i]))
            cells[shown++] = kFeatureCells[list[i]];
    return shown;
}

// Finds the frame picture for an attribute from 1 to 5. Active frames are 366 x 53 and inactive
// ones 341 x 44: attribute 3 gives y 111 to 164 when active and y 368 to 412 when not. Outside the
// range it returns false and leaves the cell as it was.
bool SkillFrameCell(std::int32_t attribute, bool active, SKelRect* cell) {
    if (attribute < 1 || attribute > 5)
        return false;
    const std::int32_t a = attribute - 1;
    *cell = active ? SKelRect{1, 1 + 55 * a, 367, 54 + 55 * a}
                   : SKelRect{1, 276 + 46 * a, 342, 320 + 46 * a};
    return true;
}

// The limit keeps a wrong page count in the data from queueing a negative or very large number of
// pictures.
std::int32_t SkillPageCount(const CSkillInfo& skill) {
    return std::clamp(skill.GetDescriptionPages(), 0, kSkillMaxPages);
}

std::int32_t SkillAbilityMember(std::int32_t ability) {
    if (ability < 2)
        return -1;  // abilities 0 and 1 have no image, below 0 no index
    // Ability 2 is the first with an image and maps to kSkillMemberAbility + 1. The sum is made in
    // 64 bits so that a huge ability number ends as -1 and does not overflow.
    const std::int64_t member = std::int64_t{kSkillMemberAbility} + ability - 1;
    return member > 0x7FFFFFFF ? -1 : static_cast<std::int32_t>(member);
}

// --- the skill window ---

void CKelSkillWindow::Init(engine::CKelNumTexResouce* glyphs, engine::CVTexture* frames,
                           engine::CVTexture* labels, engine::CVTexture* card) {
    frames_ = frames;
    frame_.SetTexture(frames);
    target_.SetTexture(labels);
    for (engine::CKelTLSquareRender& icon : icons_)
        icon.SetTexture(card);
    for (engine::CKelNumberRender& n : numbers_)
        n.SetResource(glyphs);
    name_ = engine::MakeKelLineText();
}

// Prepares everything Render needs for one cell. The character and cell must be stored before
// SetActive, which reads both to choose the frame. The feature count is cleared before the early
// return, so an empty cell keeps no icons of the previous skill. Both signs are set anew each time
// because the window can be filled again with another skill.
void CKelSkillWindow::SetCell(CCharaInfo* chara, const CSkillRef* cell, bool active) {
    chara_ = chara;
    cell_ = cell;
    SetActive(active);
    features_ = 0;
    const CSkillInfo* s = cell ? cell->GetSkill() : nullptr;
    if (!s) {
        for (engine::CKelNumberRender& n : numbers_)
            n.SetNumber(0);
        return;
    }
    numbers_[0].SetStyle(s->TestFlag(kFlagPlus) ? std::uint32_t{engine::CKelNumberRender::kPlusSign}
                                                : 0u);
    numbers_[0].SetNumber(s->GetMaterial());
    numbers_[1].SetStyle(s->TestFlag(kFlagSuffix) ? std::uint32_t{engine::CKelNumberRender::kSuffix}
                                                  : 0u);
    numbers_[1].SetNumber(s->GetForce());
    numbers_[2].SetNumber(s->GetCost());
    numbers_[3].SetNumber(cell->GetUses());
    numbers_[4].SetNumber(s->GetMaxUses());
    if (name_)
        (void)name_->SetText(s->GetName(), 18, 500);
    const std::int32_t k = GetTargetKindIndex(s->GetEnemyTarget());
    // An unknown target kind hides the icon. The clamp below only keeps the cell calculation
    // inside the table in that case.
    target_.SetVisible(k >= 0 && k < kTargetKinds);
    target_.SetSourceRectFromRect(TargetIconCell(std::clamp(k, 0, kTargetKinds - 1)));
    SKelRect cells[4];
    features_ = SkillFeatureIcons(*s, cells);
    for (std::int32_t i = 0; i < features_; ++i)
        icons_[i].SetSourceRectFromRect(cells[i]);
}

// Can also be called alone to switch the size of the frame. The attribute comes from the skill, or
// for an empty cell from the character; with neither it is 0, which means no frame, no size and no
// mouse hit.
void CKelSkillWindow::SetActive(bool active) {
    active_ = active;
    const CSkillInfo* s = cell_ ? cell_->GetSkill() : nullptr;
    const std::int32_t attribute =
        s ? s->GetAttribute() : (chara_ ? StatusBeastAttribute(*chara_) : 0);
    SKelRect cell{};
    hasFrame_ = SkillFrameCell(attribute, active, &cell);
    if (hasFrame_)
        frame_.SetSourceRectFromRect(cell);
}

std::int32_t CKelSkillWindow::GetFrameWidth() const {
    const SKelRect r = frame_.GetSourceRect();
    return hasFrame_ ? r.right - r.left : 0;
}

std::int32_t CKelSkillWindow::GetFrameHeight() const {
    const SKelRect r = frame_.GetSourceRect();
    return hasFrame_ ? r.bottom - r.top : 0;
}

// Render is what positions the frame, so the hit test refers to the place where the window was
// last drawn.
bool CKelSkillWindow::IsMouseOver() const {
    return hasFrame_ && frame_.IsMouseOver();
}

// Lays a half transparent white over the frame. An inactive window gets a plain rectangle, an
// active one three pieces of the sheet.
HRESULT CKelSkillWindow::RenderOverlay(gpu::Device* device) {
    const std::int32_t fx = FrameX(), fy = FrameY();
    const std::int32_t w = GetFrameWidth(), h = GetFrameHeight();
    if (!active_)
        return engine::KelDrawRect(device, static_cast<float>(fx), static_cast<float>(fy),
                                   static_cast<float>(w), static_cast<float>(h), kOverlayColour, 0,
                                   0, nullptr, &kBlendAlpha, 1.0f, 1.0f, 0);
    engine::CKelTLSquareRender piece;
    piece.SetTexture(frames_);
    piece.SetColour(kOverlayColour);
    piece.SetBlendMode(kBlendAlpha);
    piece.SetSourceRectFromRect(kOverlayLeft);
    piece.SetPos(fx, fy);
    HRESULT hr = piece.Render(device);
    piece.SetSourceRectFromRect(kOverlayMiddle);
    piece.SetPos(fx + 48, fy);
    // The middle fills what the 48 and 32 pixel ends leave: for a width of 366 it is 286 pixels, a
    // scale of 35.75. The lower bound of 0 keeps a narrow frame from giving a negative scale.
    piece.SetScaleX(static_cast<float>(std::max(w - 80, 0)) /
                    static_cast<float>(kOverlayMiddle.right - kOverlayMiddle.left));
    if (Succeeded(hr))
        hr = piece.Render(device);
    // The same quad draws all three pieces, so the stretch must be taken back before the right
    // end.
    piece.SetScaleX(1.0f);
    piece.SetSourceRectFromRect(kOverlayRight);
    piece.SetPos(fx + w - 32, fy);
    if (Succeeded(hr))
        hr = piece.Render(device);
    return hr;
}

// Draws from back to front: frame, numbers, name, target and feature icons, then the overlay of a
// focused window. The first failure stops the rest and is returned.
HRESULT CKelSkillWindow::Render(engine::CGraphics* graphics) {
    gpu::Device* device = graphics->GetDevicePointer();
    const std::uint32_t colour = state_ == kDisabled ? WithAlpha(0x808080u, colour_) : colour_;
    const std::int32_t fx = FrameX(), fy = FrameY();
    // The active frame is larger, so its contents move 18 pixels right and 4 down. The feature
    // icons have their own offsets for both cases and are measured from x_ and y_ instead of the
    // frame's corner.
    const std::int32_t sx = active_ ? 18 : 0, sy = active_ ? 4 : 0;
    auto place = [&](engine::CKelTLSquareRender& q, std::int32_t x, std::int32_t y) {
        q.SetPos(x, y);
        q.SetScaleX(scaleX_);
        q.SetScaleY(scaleY_);
        q.SetAngle(angle_);
        q.SetColour(colour);
        return q.Render(device);
    };
    HRESULT hr = S_OK;
    if (hasFrame_)
        hr = place(frame_, fx, fy);
    if (HasSkill()) {
        for (std::int32_t i = 0; i < kNumbers && Succeeded(hr); ++i) {
            engine::CKelNumberRender& n = numbers_[i];
            n.SetPosition(fx + kWindowNumberEnds[i] + sx, fy + 23 + sy);
            n.SetScale(scaleX_, scaleY_);
            n.SetAngle(angle_);
            n.SetColour(colour);
            hr = n.Render(device);
        }
        // The text receives only the alpha of the colour, so the grey of a disabled window does
        // not reach the name.
        if (Succeeded(hr) && name_)
            hr = name_->Draw(graphics, fx + 20 + sx, fy + 5 + sy, scaleX_, scaleY_,
                             static_cast<std::uint8_t>(colour >> 24));
        if (Succeeded(hr) && target_.IsVisible())
            hr = place(target_, fx + 300 + sx, fy + 23 + sy);
        for (std::int32_t k = 0; k < features_ && Succeeded(hr); ++k)
            hr = active_ ? place(icons_[k], x_ + 226 + kFeatureStep * k, y_ + 5)
                         : place(icons_[k], x_ + 245 + kFeatureStep * k, y_ + 4);
    }
    if (Succeeded(hr) && state_ == kFocused && hasFrame_)
        hr = RenderOverlay(device);
    return hr;
}

// Returns the window to its neutral state. The name object is dropped as well, and SetCell skips
// the name without it, so Init has to run again before a name can appear.
void CKelSkillWindow::Release() {
    if (name_)
        name_->Release();
    name_.reset();
    cell_ = nullptr;
    state_ = kNormal;
    x_ = y_ = 0;
    angle_ = 0;
    scaleX_ = scaleY_ = 1.0f;
    colour_ = 0xFFFFFFFF;
    active_ = false;
    hasFrame_ = false;
    chara_ = nullptr;
    features_ = 0;
}

// --- the skill card ---

void CSkillInfoPanel::Init(engine::CVTexture* card, engine::CVTexture* labels,
                           engine::CKelNumTexResouce* size24, engine::CKelNumTexResouce* size20,
                           engine::CKelNumTexResouce* size16) {
    base_.SetTexture(card);
    base_.SetSourceRectFromRect(kCardBase);
    for (engine::CKelTLSquareRender& q : featureQuads_)
        q.SetTexture(card);
    limit_.SetTexture(card);
    limit_.SetSourceRectFromRect(kLimitCell);
    attribute_.SetTexture(card);
    buttons_[kPrevious].SetTexture(card);
    buttons_[kPrevious].SetCellTable(kPreviousCells);
    buttons_[kNext].SetTexture(card);
    buttons_[kNext].SetCellTable(kNextCells);
    for (engine::CKelTLSquareRender* q : {&timing_, &target_, &durationLabel_})
        q->SetTexture(labels);
    // The first five numbers use the 20 size and the last two, material and force, the 24 size.
    for (std::int32_t i = 0; i < kNumbers; ++i) {
        numbers_[i].SetResource(i < 5 ? size20 : size24);
        numbers_[i].SetNumber(-1);
    }
    duration_.SetResource(size24);
    pageCountNumber_.SetResource(size16);
    pageNumber_.SetResource(size16);
    separator_.SetGlyph(size16, kGlyphSeparator);
    for (engine::CKelNumberDigitRender& d : dashes_)
        d.SetGlyph(size20, engine::kKelGlyphMinus);
    ClearButtons();
    name_ = engine::MakeKelLineText();
}

// Reads the skill into the card and queues its pictures, but shows no page yet; that is the work
// of ShowPages. The archive requests of the previous skill are released before new ones are added.
void CSkillInfoPanel::SetCell(CCharaInfo* chara, const CSkillRef* cell) {
    chara_ = chara;
    cell_ = cell;
    const CSkillInfo* s = GetSkill();
    if (!s)
        return;
    numbers_[0].SetNumber(s->GetLevel());
    numbers_[1].SetNumber(cell->GetUses());
    numbers_[2].SetNumber(s->GetMaxUses());
    numbers_[3].SetNumber(s->GetCost());
    numbers_[4].SetNumber(s->GetTargetLevel());
    numbers_[5].SetStyle(s->TestFlag(kFlagPlus) ? std::uint32_t{engine::CKelNumberRender::kPlusSign}
                                                : 0u);
    numbers_[5].SetNumber(s->GetMaterial());
    numbers_[6].SetStyle(s->TestFlag(kFlagSuffix) ? std::uint32_t{engine::CKelNumberRender::kSuffix}
                                                  : 0u);
    numbers_[6].SetNumber(s->GetForce());
    if (!name_)
        name_ = engine::MakeKelLineText();
    (void)name_->SetText(s->GetName(), 18, 500);

    // The pages: the character's own where the archive has them, else the
    // generic page of that number.
    list_.Release();
    // Both name lists grow together, one entry per page, so that FindPage can look up page p at
    // index p - 1 in each.
    names_.clear();
    generic_.clear();
    pages_.Release();
    pages_.ResetReport();
    pageCount_ = SkillPageCount(*s);
    char stem[64] = {};
    if (chara)
        chara->GetDataNameStem(stem, sizeof stem);
    // With the stem "abc", description 7 and page 2, the names are "skprofabc-007-002.png" and
    // "skprof000-2.png". Without a character the stem stays empty.
    for (std::int32_t p = 1; p <= pageCount_; ++p) {
        char own[128], generic[64];
        (void)std::snprintf(own, sizeof own, "skprof%s-%03d-%03d.png", stem, s->GetDescriptionId(),
                            p);
        (void)std::snprintf(generic, sizeof generic, "skprof000-%d.png", p);
        names_.emplace_back(own);
        generic_.emplace_back(generic);
        (void)QueueOwnOrGeneric(list_, kSkillPageArchive, names_.back(), generic_.back());
    }
    abilityMember_ = SkillAbilityMember(s->GetAbility());
    if (abilityMember_ >= 0)
        (void)list_.Add("SG000.vosk", abilityMember_, true);
    (void)list_.LoadAll();  // what failed shows as no picture

    // Page 0 means that no page is open. HitPageButtons then reports no decided click, until
    // ShowPages sets page 1.
    page_ = 0;
    const std::int32_t row = SkillTimingRow(s->GetTiming());
    timing_.SetVisible(row >= 0);
    if (row >= 0)
        timing_.SetSourceRectFromRect(TimingCell(row));
    const std::int32_t a = s->GetAttribute();
    attribute_.SetVisible(a >= 1 && a <= 5);
    if (attribute_.IsVisible())
        attribute_.SetSourceRectFromRect(AttributeCell(a));
    const std::int32_t k = GetTargetKindIndex(s->GetEnemyTarget());
    target_.SetVisible(k >= 0 && k < kTargetKinds);
    target_.SetSourceRectFromRect(TargetLabelCell(std::clamp(k, 0, kTargetKinds - 1)));
    const std::int64_t d = s->GetEnemyDuration();
    durationKind_ = SkillDurationKind(d);
    durationLabel_.SetSourceRectFromRect(DurationCell(durationKind_));
    // The number shows the size of the duration without its sign, limited to what a 32-bit number
    // can hold.
    if (durationKind_ == 1)
        duration_.SetNumber(
            static_cast<std::int32_t>(std::min<std::int64_t>(d < 0 ? -d : d, 0x7FFFFFFF)));
    limit_.SetVisible(s->GetLimit() > 0);
    // The dashes stand in place of the target level, and Render draws one or the other.
    dashesShown_ = s->TestFlag(kFlagSilent | kFlagBanish) == 0;
    SKelRect cells[4];
    features_ = SkillFeatureIcons(*s, cells);
    for (std::int32_t i = 0; i < features_; ++i)
        featureQuads_[i].SetSourceRectFromRect(cells[i]);
}

bool CSkillInfoPanel::IsLoaded() {
    return list_.Poll() != 0;
}

// Pages count from 1. A page outside the queued names gives null, so callers may ask for a page
// that does not exist.
engine::SKelTextureRequest* CSkillInfoPanel::FindPage(std::int32_t p) {
    if (p < 1 || p > static_cast<std::int32_t>(names_.size()))
        return nullptr;
    return FindLoadedPicture(list_, kSkillPageArchive, names_[p - 1], generic_[p - 1]);
}

// Meant to follow SetCell once the pictures are loaded. It hands the first two pages to the page
// quads and opens page 1. The ability picture is shown only when its request is done and has a
// texture; a failed load leaves it hidden.
void CSkillInfoPanel::ShowPages() {
    pages_.Release();
    for (std::int32_t j = 0; j < std::min(pageCount_, 2); ++j)
        pages_.SetPicture(j, FindPage(j + 1));
    pages_.Quad(0).SetVisible(pageCount_ > 0);
    page_ = 1;
    pageCountNumber_.SetNumber(pageCount_);
    pageNumber_.SetNumber(page_);
    engine::SKelTextureRequest* a =
        abilityMember_ >= 0 ? list_.Find("SG000.vosk", abilityMember_) : nullptr;
    ability_.SetVisible(a && a->done && a->entry.video);
    if (ability_.IsVisible())
        ability_.SetTexture(a->entry.video);
}

// A direction of 1 or more goes forward, anything else back. At either end nothing changes. The
// old page number is kept because the wipe needs both pictures, the new one first.
void CSkillInfoPanel::TurnPage(std::int32_t direction) {
    const std::int32_t old = page_;
    const std::int32_t next = direction >= 1 ? page_ + 1 : page_ - 1;
    if (next < 1 || next > pageCount_)
        return;  // no page there
    page_ = next;
    pages_.BeginTurn(FindPage(page_), FindPage(old));
    pageNumber_.SetNumber(page_);
}

int CSkillInfoPanel::StepPageWipe(std::uint32_t milliseconds) {
    return pages_.Step(milliseconds);
}

// Puts the quad at the card's centre and moves its pivot by the distance to its own place, so that
// all parts scale and turn about one point. With a centre of 184, 255, the timing label at 118, 66
// gets the pivot 66, 189, and at scale 1 its corner lands at x_ + 118, y_ + 66.
void CSkillInfoPanel::Place(engine::CKelTLSquareRender& quad, std::int32_t x, std::int32_t y) {
    quad.SetPos(x_ + dx_, y_ + dy_);
    quad.SetPivot(dx_ - x, dy_ - y);
    quad.SetPivotAtPosition(true);
    quad.SetScaleX(scaleX_);
    quad.SetScaleY(scaleY_);
    quad.SetAngle(angle_);
    quad.SetColour(colour_);
}

void CSkillInfoPanel::Place(engine::CKelNumberRender& number, std::int32_t x, std::int32_t y) {
    number.SetPosition(x_ + dx_, y_ + dy_);
    number.SetAnchor(dx_ - x, dy_ - y);
    number.SetScale(scaleX_, scaleY_);
    number.SetAngle(angle_);
    number.SetColour(colour_);
}

HRESULT CSkillInfoPanel::Render(engine::CGraphics* graphics) {
    if (!visible_)
        return S_OK;
    // Without a centre, half the size of the base is taken: 369 x 510 gives 184 and 255. It stays
    // for later calls.
    if (dx_ == 0 && dy_ == 0) {
        dx_ = (kCardBase.right - kCardBase.left) / 2;
        dy_ = (kCardBase.bottom - kCardBase.top) / 2;
    }
    gpu::Device* device = graphics->GetDevicePointer();
    HRESULT hr = S_OK;
    // After a failure the remaining parts are still placed but no longer drawn, and hr keeps the
    // first error.
    auto quad = [&](engine::CKelTLSquareRender& q, SPlace at) {
        Place(q, at.x, at.y);
        if (Succeeded(hr) && q.IsVisible())
            hr = q.Render(device);
    };
    auto number = [&](engine::CKelNumberRender& n, SPlace at) {
        Place(n, at.x, at.y);
        if (Succeeded(hr))
            hr = n.Render(device);
    };
    quad(base_, {0, 0});
    const bool skill = GetSkill() != nullptr;
    for (std::int32_t i = 0; skill && i < kNumbers; ++i)
        if (i != kTargetLevel || !dashesShown_)
            number(numbers_[i], kCardNumbers[i]);
    if (skill) {
        quad(timing_, kCardTiming);
        quad(attribute_, kCardAttribute);
        quad(target_, kCardTarget);
        quad(durationLabel_, kCardDuration);
        if (durationKind_ == 1) {
            number(duration_, {kCardDuration.x + 28, kCardDuration.y});
        }
        quad(ability_, kCardAbility);
        if (Succeeded(hr) && name_) {
            // The text has no pivot, so its distance from the centre is scaled by hand. At scale
            // 0.5 the x distance 37 - 184 becomes -73 after truncation, which puts the name at x_
            // + 111.
            const float ox = static_cast<float>(kCardName.x - dx_) * scaleX_;
            const float oy = static_cast<float>(kCardName.y - dy_) * scaleY_;
            hr = name_->Draw(graphics, x_ + dx_ + static_cast<std::int32_t>(ox),
                             y_ + dy_ + static_cast<std::int32_t>(oy), scaleX_, scaleY_,
                             static_cast<std::uint8_t>(colour_ >> 24));
        }
        // Adding the left edge of the source keeps the picture still while a wipe changes the
        // visible part: a source starting at column 100 is drawn at 141, where that column lies in
        // the full page.
        for (std::int32_t j = 0; j < 2; ++j)
            if (pages_.Quad(j).GetTexture())
                quad(pages_.Quad(j),
                     {kCardPageX + pages_.Quad(j).GetSourceRect().left, kCardPageY});
        for (std::int32_t k = 0; k < features_; ++k)
            quad(featureQuads_[k], {kCardFeatureX + kFeatureStep * k, kCardFeatureY});
        quad(limit_, kCardLimit);
        if (dashesShown_) {
            // The two dashes end where the number would: with w = 10 they start at 276 and 286,
            // left of 296.
            const std::int32_t w = dashes_[0].GetGlyph().words[9];
            quad(dashes_[0], {kCardNumbers[kTargetLevel].x - 2 * w, kCardNumbers[kTargetLevel].y});
            quad(dashes_[1], {kCardNumbers[kTargetLevel].x - w, kCardNumbers[kTargetLevel].y});
        }
    }
    if (pageCount_ > 1) {
        quad(buttons_[kPrevious], kCardPrevious);
        quad(buttons_[kNext], kCardNext);
        quad(separator_, kCardSeparator);
        number(pageNumber_, kCardPage);
        number(pageCountNumber_, kCardCount);
    }
    return hr;
}

// Lets go of the pictures and the name's text but keeps the name object and the cell. Page 0 marks
// that no page is open.
void CSkillInfoPanel::ReleasePages() {
    if (name_)
        name_->Release();
    pages_.Release();
    ability_.SetTexture(nullptr);
    ability_.SetVisible(false);
    list_.Release();
    page_ = 0;
}

// Returns the button under the mouse, or -1. The flag is set only for a click that can turn a
// page, so on page 1 the previous button is still returned for hovering but its click decides
// nothing.
std::int32_t CSkillInfoPanel::HitPageButtons(bool* decided) {
    *decided = false;
    if (pageCount_ <= 1)
        return -1;
    const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
    // The buttons are placed again here so that the test uses the card's current position and
    // scale, even if it moved since the last Render.
    Place(buttons_[kPrevious], kCardPrevious.x, kCardPrevious.y);
    Place(buttons_[kNext], kCardNext.x, kCardNext.y);
    if (buttons_[kPrevious].IsMouseOver()) {
        *decided = click && page_ > 1;
        return kPrevious;
    }
    if (buttons_[kNext].IsMouseOver()) {
        *decided = click && page_ >= 1 && page_ < pageCount_;
        return kNext;
    }
    return -1;
}

// An index that is no button, such as the -1 of HitPageButtons, sets both buttons back to normal.
// A pressed button also loses its pressed state here.
void CSkillInfoPanel::HoverButton(std::int32_t b) {
    for (std::int32_t i = 0; i < 2; ++i)
        buttons_[i].SetState(i == b ? 1 : 0);
}

void CSkillInfoPanel::PressButton(std::int32_t b) {
    if (b >= 0 && b < 2)
        buttons_[b].SetState(2);
}

void CSkillInfoPanel::ClearButtons() {
    for (engine::CKelButtonRender<int>& b : buttons_)
        b.SetState(0);
}

// --- the learning bar ---

void CSkillLearnBar::Init(engine::CVTexture* texture) {
    base_.SetTexture(texture);
    base_.SetSourceRectFromRect(kBarBase);
    buttons_[kLearn].SetTexture(texture);
    buttons_[kLearn].SetCellTable(kLearnCells);
    buttons_[kBack].SetTexture(texture);
    buttons_[kBack].SetCellTable(kBackCells);
    ClearButtons();
}

// Places base and buttons about the common point 128, 53, so the bar grows from its middle. The
// buttons get the pivots 55, 42 and 55, 14, which at scale 1 puts their corners at 73, 11 and 73,
// 39 on the bar.
void CSkillLearnBar::Prepare() {
    auto place = [&](engine::CKelTLSquareRender& q, std::int32_t px, std::int32_t py) {
        q.SetPos(x_ + kBarPivotX, y_ + kBarPivotY);
        q.SetPivot(px, py);
        q.SetPivotAtPosition(true);
        q.SetScaleX(scale_);
        q.SetScaleY(scale_);
    };
    place(base_, kBarPivotX, kBarPivotY);
    for (std::int32_t b = 0; b < 2; ++b)
        place(buttons_[b], kBarPivotX - kBarButtonX,
              kBarPivotY - (kBarButtonY + kBarButtonStep * b));
}

HRESULT CSkillLearnBar::Render(gpu::Device* device) {
    if (!visible_)
        return S_OK;
    Prepare();
    HRESULT hr = base_.Render(device);
    for (engine::CKelButtonRender<int>& b : buttons_)
        if (Succeeded(hr))
            hr = b.Render(device);
    return hr;
}

// A hidden bar has no hits. Placement and source cell are set here, so the test does not depend on
// an earlier Render; cell 0 can stand for every state because all button cells are 111 x 28.
bool CSkillLearnBar::IsOverButton(std::int32_t b) {
    if (!visible_ || b < 0 || b > 1)
        return false;
    Prepare();
    buttons_[b].SetSourceRectFromRect(b == kLearn ? kLearnCells[0] : kBackCells[0]);
    return buttons_[b].IsMouseOver();
}

void CSkillLearnBar::HoverButton(std::int32_t b) {
    for (std::int32_t i = 0; i < 2; ++i)
        buttons_[i].SetState(i == b ? 1 : 0);
}

void CSkillLearnBar::PressButton(std::int32_t b) {
    if (b >= 0 && b < 2)
        buttons_[b].SetState(2);
}

void CSkillLearnBar::ClearButtons() {
    for (engine::CKelButtonRender<int>& b : buttons_)
        b.SetState(0);
}

}  // namespace talvenia::game
