/*
 * Plays the cockpit's short-lived displays: banners, skill panels, hopping numbers, effect labels
 * and role labels. Update moves them by elapsed milliseconds, through numbered states or key-frame
 * tracks, and Draw shows the result. Cells() builds the texture rectangles once; the lamps take
 * such tables by pointer in Init and keep them, so Init comes before anything is shown. Lamps
 * pinned to a world point get their pixels from Project, which has to run after they are added and
 * after a view change, before Draw. The lists of units are sorted by depth and lose finished units
 * at the end of Update.
 */
#include "game/battle/view/BattleCockpitLamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/save/SystemInf.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

using engine::SNumberGlyph;
using lib::Report;
using lib::ReportErrorHr;
using lib::ReportLevel;

namespace {

// Time at full opacity between the two fades, so a banner lasts this long plus twice kLampFadeMs.
constexpr std::int32_t kTimingShownMs = 2000;
constexpr std::int32_t kRoleFadeMs = 500;
constexpr std::int32_t kRoleShownMs = 1000;
// Five minutes, the longest delay a hit-point lamp accepts.
constexpr std::int32_t kMaxDelayMs = 300000;
// Counts the terminator, so 39 bytes of text remain. SetText writes up to index 39 of text_, which
// must be at least this long.
constexpr std::int32_t kSkillTextBytes = 40;
constexpr std::int32_t kPanelSlide = 30;
constexpr std::int32_t kPanelTextWidth = 200;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Index in the label table of the small base picture that a role lamp draws under its label.
constexpr std::int32_t kRoleBaseCell = 43;

// Expects elapsed between 0 and kLampFadeMs; the callers clamp it, which keeps the result within 0
// to 255. Multiplying first matters, as the integer quotient elapsed / kLampFadeMs would stay 0
// until the very end.
std::int32_t FadeIn(std::int32_t elapsed) {
    return elapsed * 255 / kLampFadeMs;
}

// Gives exactly 255 at the start and 0 at the end. Halfway it returns 128 where FadeIn returns
// 127, because the division rounds down.
std::int32_t FadeOut(std::int32_t elapsed) {
    return 255 - elapsed * 255 / kLampFadeMs;
}

// 50 percent becomes 127 and 100 becomes 255. The clamp comes before the cast because a negative
// value would wrap: -10 percent gives -25, which as 16 bits would be 65511.
std::uint16_t Percent255(std::int32_t percent) {
    return static_cast<std::uint16_t>(std::clamp(percent * 255 / 100, 0, 255));
}

// The same ten sources on both sides; side 1 is drawn left of its anchor.
constexpr std::int32_t kTimingSources[kTimingImages][2] = {
    {1, 600},   {1, 336},   {1, 468}, {1, 402},   {1, 270},
    {373, 402}, {373, 270}, {1, 534}, {373, 336}, {373, 468}};

// Offsets in a cell are relative to the anchor, and the source position is in texture pixels.
// Cells of side 1 have negative x offsets, so the same drawing code serves both sides.
struct CellTables {
    SCockpitCell timing[2][kTimingImages];
    SCockpitCell skill[2][kSkillColours];
    SCockpitCell setUp[2][2];
    SCockpitCell labels[kLampLabelKinds];
    SNumberGlyph digits[2][engine::kGlyphCount];

    CellTables() {
        for (int i = 0; i < kTimingImages; ++i) {
            timing[0][i] = {0, 0, kTimingSources[i][0], kTimingSources[i][1], 370, 64, 0};
            // 370 pixels starting at -369 end on the anchor's own column. The skill cells below
            // start at -217 with a width of 217 and so end one pixel before it.
            timing[1][i] = {-369, 0, kTimingSources[i][0], kTimingSources[i][1], 370, 64, 0};
        }
        // The first two continue the column of side 0, whose next steps would be 856 + 22 * 5 =
        // 966 and 988. The rest move on to columns 219 pixels further right, the cell width plus a
        // gap of 2.
        constexpr std::int32_t right[kSkillColours][2] = {
            {312, 966}, {312, 988}, {531, 966}, {531, 988}, {750, 966}};
        for (int k = 0; k < kSkillColours; ++k) {
            skill[0][k] = {0, 0, 312, 856 + 22 * k, 217, 20, 0};
            skill[1][k] = {-217, 0, right[k][0], right[k][1], 217, 20, 0};
        }
        // A set-up panel has two cells drawn in index order. The second starts 10 pixels above the
        // first and is 19 high, so it overlaps the top 9 rows and has to come last.
        setUp[0][0] = {0, 0, 373, 534, 230, 34, 0};
        setUp[0][1] = {10, -10, 605, 534, 118, 19, 0};
        setUp[1][0] = {-229, 0, 373, 570, 230, 34, 0};
        setUp[1][1] = {-131, -10, 605, 534, 118, 19, 0};
        // Labels stack down the column right of the digit strips; the role
        // labels and the role base sit below them.
        for (int k = 0; k <= 40; ++k)
            labels[k] = {0, 0, 803, 1 + 22 * k, k >= 39 ? 40 : 100, 20, 0};
        // Cells 41 to 43 leave the regular column and are placed by hand. The role lamp uses 39,
        // 40 and 41 for images 0 to 2, 42 for image -1 and 43 as the base.
        labels[41] = {0, 0, 901, 904, 40, 20, 0};
        labels[42] = {0, 0, 896, 926, 50, 24, 0};
        labels[kRoleBaseCell] = {0, 0, 901, 952, 19, 17, 0};
        // The first set lies in a row, the second in a column. Glyph 3, for example, is at (433,
        // 606) in the first and at (778, 345) in the second.
        for (int k = 0; k < engine::kGlyphCount; ++k) {
            digits[0][k] = {0, 0, 373 + 20 * k, 606, 18, 23, 14};
            digits[1][k] = {0, 0, 778, 270 + 25 * k, 18, 23, 14};
        }
    }
};

// The tables are built on the first call and live until the program ends, so lamps may keep
// pointers into them.
const CellTables& Cells() {
    static const CellTables tables;
    return tables;
}

// The negative time stops the copy loop in CLampTrack::Build. A key list without this entry would
// be read past its end.
constexpr SLampKey kEnd{-1, 0, 0, 0, 0, 0};

// The number hops 30 pixels up and is back at 320 ms, makes a small hop of 6 until 520, stands
// still until 2000 and fades out by 2300. Values between keys are interpolated, so at about 80 ms
// it is some 15 pixels up.
constexpr SLampKey kHitPointKeys[] = {{0, 0, 0, 100, 100, 100},   {160, 0, -30, 100, 100, 100},
                                      {320, 0, 0, 100, 100, 100}, {420, 0, -6, 100, 100, 100},
                                      {520, 0, 0, 100, 100, 100}, {2000, 0, 0, 100, 100, 100},
                                      {2300, 0, 0, 100, 100, 0},  kEnd};

constexpr SLampKey kType0[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, 0, 100, 100, 0}, kEnd};
// The two tracks of type 1 draw the same picture twice. One grows from 80 percent and the other
// shrinks from 120 until they meet at 300 ms; after 1000 ms this one fades in place while the
// other swells to 180.
constexpr SLampKey kType1A[] = {{0, 0, 0, 80, 80, 0},
                                {300, 0, 0, 100, 100, 100},
                                {1000, 0, 0, 100, 100, 100},
                                {1300, 0, 0, 100, 100, 0},
                                kEnd};
constexpr SLampKey kType1B[] = {{0, 0, 0, 120, 120, 0},
                                {300, 0, 0, 100, 100, 100},
                                {1000, 0, 0, 100, 100, 100},
                                {1300, 0, 0, 180, 180, 0},
                                kEnd};
// The three tracks of type 2 grow to double size and fade one after another: the third is gone at
// 450 ms, the second at 660 and this one at 900. The two shorter ones start at half opacity and
// look like echoes.
constexpr SLampKey kType2A[] = {
    {0, 0, 0, 100, 100, 100}, {750, 0, 0, 100, 100, 100}, {900, 0, 0, 200, 200, 0}, kEnd};
constexpr SLampKey kType2B[] = {
    {0, 0, 0, 100, 100, 50}, {210, 0, 0, 100, 100, 50}, {660, 0, 0, 200, 200, 0}, kEnd};
constexpr SLampKey kType2C[] = {{0, 0, 0, 100, 100, 50}, {450, 0, 0, 200, 200, 0}, kEnd};
// Type 3 rises 50 pixels while fading and type 4 sinks by as much, since screen y grows downwards.
// At 500 ms the label is 25 pixels away at half opacity.
constexpr SLampKey kType3[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, -50, 100, 100, 0}, kEnd};
constexpr SLampKey kType4[] = {{0, 0, 0, 100, 100, 100}, {1000, 0, 50, 100, 100, 0}, kEnd};

// Just the first count entries are set; the others are null and must not be built.
struct TrackSet {
    const SLampKey* tracks[3];
    int count;
};

// Indexed by the result of HitEffectAnimationType, 0 to 4. A new type needs its entry here at the
// matching place.
constexpr TrackSet kTypeTracks[] = {{{kType0}, 1},
                                    {{kType1A, kType1B}, 2},
                                    {{kType2A, kType2B, kType2C}, 3},
                                    {{kType3}, 1},
                                    {{kType4}, 1}};

// The matrix has to lead all the way to screen pixels, because x and y are used as such. The
// offsets are added after the projection, so they stay the same number of pixels at any distance.
void ProjectPoint(const gpu::Matrix& m, const float world[3], std::int32_t offsetX,
                  std::int32_t offsetY, std::int32_t* x, std::int32_t* y, float* depth) {
    const gpu::Vector3 p = gpu::Vec3TransformCoord({world[0], world[1], world[2]}, m);
    *x = static_cast<std::int32_t>(p.x) + offsetX;
    *y = static_cast<std::int32_t>(p.y) + offsetY;
    *depth = p.z;
}

// The order of the vector is the drawing order. A stable sort keeps lamps of equal depth in the
// order they had, so overlapping ones do not swap places from frame to frame.
template <class Unit>
void SortByDepth(std::vector<Unit>& units) {
    std::stable_sort(units.begin(), units.end(), &CompareLampDepth<Unit>);
}

}  // namespace

// Right and bottom lie one past the last pixel: a cell of 18 by 23 at (373, 606) gives {373, 606,
// 391, 629}.
gpu::Rect CellToSourceRect(const SCockpitCell& c) {
    return {c.srcX, c.srcY, c.srcX + c.width, c.srcY + c.height};
}

// Any side other than 0 gets the table of side 1, so a bad side cannot index outside the array.
const SCockpitCell* TimingLampCells(std::int32_t side) {
    return Cells().timing[side != 0 ? 1 : 0];
}
const SCockpitCell* SkillPanelCells(std::int32_t side) {
    return Cells().skill[side != 0 ? 1 : 0];
}
const SCockpitCell* SetUpPanelCells(std::int32_t side) {
    return Cells().setUp[side != 0 ? 1 : 0];
}
// One table serves both sides. The role lamp must be given this very table, as it looks up its
// labels and base by fixed indexes from 39 to 43.
const SCockpitCell* LampLabelCells() {
    return Cells().labels;
}
const SNumberGlyph* HitPointDigits(bool negative) {
    return Cells().digits[negative ? 1 : 0];
}

// Blends linearly between keys[1] and keys[2], the pair around the current time; the outer two are
// ignored. The value size must be that of SLampKey, or the casts would read something else. On
// false the destination is left untouched.
bool LampTrackInterpolator(void* destination, const engine::SKeyFrame keys[4],
                           std::int32_t fraction, std::uint32_t valueSize) {
    if (valueSize != sizeof(SLampKey) || keys[1].value == nullptr || keys[2].value == nullptr)
        return false;
    const auto* a = static_cast<const SLampKey*>(keys[1].value);
    const auto* b = static_cast<const SLampKey*>(keys[2].value);
    // The fraction is 16-bit fixed point, with 65536 as one: from 0 to -30 at 32768 gives -15. The
    // product is formed in 64 bits because in 32 it would overflow from a difference of 32768 on.
    // The shift rounds negative results down, so -7.5 becomes -8.
    const auto mix = [fraction](std::int32_t p, std::int32_t q) {
        return p + static_cast<std::int32_t>((std::int64_t{q - p} * fraction) >> 16);
    };
    auto* out = static_cast<SLampKey*>(destination);
    out->time = mix(a->time, b->time);
    out->x = mix(a->x, b->x);
    out->y = mix(a->y, b->y);
    out->scaleX = mix(a->scaleX, b->scaleX);
    out->scaleY = mix(a->scaleY, b->scaleY);
    out->opacity = mix(a->opacity, b->opacity);
    return true;
}

// Copies the keys up to the end marker and sets up a sequencer with one track over them. On
// failure built_ stays false, which makes Advance do nothing and IsFinished answer true, so a lamp
// with a failed track is removed instead of staying for ever. That is why callers can drop the
// result.
bool CLampTrack::Build(const SLampKey* keys) {
    built_ = false;
    keys_.clear();
    for (const SLampKey* k = keys; k->time >= 0; ++k)
        keys_.push_back(*k);
    if (keys_.empty())
        return false;
    // The sequence wants positive, rising times: the first key counts as 1.
    keys_[0].time = 1;
    // The addresses of the keys are taken only now that keys_ is complete, since a further
    // push_back could move the elements and leave the pointers dangling.
    std::vector<engine::SKeyFrameSource> sources(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i)
        sources[i] = {keys_[i].time, 0, &keys_[i]};
    sequence_ = std::make_unique<engine::CKeyFrameSequence>();
    sequencer_ = std::make_unique<engine::CKeyFrameSequencer>();
    if (!sequence_->SetFrames(static_cast<std::uint32_t>(sources.size()), sources.data(),
                              engine::kKeyFramePositions) ||
        !sequencer_->Allocate(1, sizeof(SLampKey)) ||
        !sequencer_->SetSequence(0, sequence_.get())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The interpolator has to be in place before the first Evaluate, which fills value_ so that
    // the track has a value to draw before any Advance.
    sequencer_->SetInterpolator(&LampTrackInterpolator);
    built_ = sequencer_->Start(0) && sequencer_->Evaluate(&value_, nullptr, nullptr);
    return built_;
}

void CLampTrack::Advance(std::int32_t ms) {
    if (!built_)
        return;
    (void)sequencer_->Advance(ms);
    (void)sequencer_->Evaluate(&value_, nullptr, nullptr);
}

bool CLampTrack::IsFinished() const {
    // The sequencer flags its end on entering the last segment; the track
    // runs through it.
    return !built_ || sequencer_->GetTotalElapsed() >= sequence_->GetTotalLength();
}

// Timing lamp.

HRESULT CBattleCockpitTimingLamp::Init(std::int32_t side, const SCockpitCell* cells,
                                       const gpu::Rect* anchor) {
    if (side < 0 || side >= 2 || cells == nullptr || anchor == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    side_ = side;
    cells_ = cells;
    // The corner is copied, so the rectangle may go away after the call. The cell table is kept by
    // pointer and has to outlive the lamp.
    anchorX_ = anchor->left;
    anchorY_ = anchor->top;
    image_ = -1;
    // State 0 is idle, 1 fades in, 2 stands and 3 fades out. The skill panel uses the same
    // numbers.
    state_ = 0;
    opacity_ = 0;
    elapsed_ = 0;
    return S_OK;
}

// May be called in any state: a banner already on show is replaced at once and the new one fades
// in from nothing. A bad image is refused before anything changes, so the current banner carries
// on.
HRESULT CBattleCockpitTimingLamp::Start(std::int32_t image) {
    if (image < 0 || image >= kTimingImages)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    image_ = image;
    opacity_ = 0;
    state_ = 1;
    elapsed_ = 0;
    return S_OK;
}

void CBattleCockpitTimingLamp::End(bool fade) {
    if (!fade) {
        image_ = -1;
        state_ = 0;
        opacity_ = 0;
        return;
    }
    // A second call during the fade must not start it afresh, and without an image there is
    // nothing to fade.
    if (state_ == 3 || image_ < 0)
        return;
    state_ = 3;
    // The fade-out is computed from full opacity, whatever level the fade-in had reached.
    opacity_ = 255;
    elapsed_ = 0;
}

// A call changes the state at most once, and time left over is not carried on. With 1990 ms shown,
// a step of 50 starts the fade-out at 0 and the extra 40 ms are dropped.
void CBattleCockpitTimingLamp::Update(std::int32_t ms) {
    switch (state_) {
        case 1:
            elapsed_ = std::min(elapsed_ + ms, kLampFadeMs);
            opacity_ = FadeIn(elapsed_);
            if (elapsed_ >= kLampFadeMs) {
                state_ = 2;
                elapsed_ = 0;
            }
            break;
        case 2:
            elapsed_ += ms;
            if (elapsed_ >= kTimingShownMs) {
                state_ = 3;
                elapsed_ = 0;
            }
            break;
        case 3:
            elapsed_ = std::min(elapsed_ + ms, kLampFadeMs);
            opacity_ = FadeOut(elapsed_);
            if (elapsed_ >= kLampFadeMs) {
                // Image -1 marks the lamp as empty for Draw and End.
                image_ = -1;
                state_ = 0;
            }
            break;
        default:
            break;
    }
}

HRESULT CBattleCockpitTimingLamp::Draw(engine::CGsSprite* sprite) const {
    if (cells_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (image_ < 0 || opacity_ == 0)
        return S_OK;
    const SCockpitCell& c = cells_[image_];
    const gpu::Rect source = CellToSourceRect(c);
    const HRESULT hr = sprite->AddQuad(anchorX_ + c.offsetX, anchorY_ + c.offsetY, &source,
                                       static_cast<std::uint16_t>(opacity_));
    return hr == E_FAIL ? S_OK : hr;  // a full batch drops the banner for this frame
}

// Skill panels.

CBattleCockpitSkillInfo::~CBattleCockpitSkillInfo() {
    // The field is registered with a glyph cache by address, so it has to be taken out before its
    // memory goes.
    Release();
}

// Can be called again on a panel in use, as it releases the old state first. cellCount matters for
// set-up panels alone; an ordinary panel picks its cell by colour, so its table needs
// kSkillColours entries. The cells, texture and glyph cache are kept by pointer and must outlive
// the panel or its Release.
HRESULT CBattleCockpitSkillInfo::Init(std::int32_t side, const SCockpitCell* cells,
                                      std::int32_t cellCount, engine::CTexture* texture,
                                      engine::CGraphics* graphics,
                                      engine::CTextFieldCharTextureBuffer* glyphs,
                                      std::int32_t anchorX, std::int32_t anchorY, bool setUp) {
    if (side < 0 || side >= 2 || cells == nullptr || texture == nullptr || graphics == nullptr ||
        glyphs == nullptr || cellCount < 1)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Release();
    HRESULT hr = field_.Initialize(graphics, nullptr, nullptr, 0);
    if (Succeeded(hr))
        hr = glyphs->AddField(&field_);
    if (Succeeded(hr))
        hr = field_.SetAreaSize(kPanelTextWidth, 600);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // Set only after all steps succeeded. It is what lets SetText work and tells Release that
    // there is a field to give back.
    fieldReady_ = true;
    glyphs_ = glyphs;
    side_ = side;
    cells_ = cells;
    cellCount_ = cellCount;
    texture_ = texture;
    // The anchor is the resting place and stays fixed, while the position moves during the slide.
    anchorX_ = positionX_ = anchorX;
    anchorY_ = positionY_ = anchorY;
    setUp_ = setUp;
    visible_ = false;
    state_ = 0;
    return S_OK;
}

HRESULT CBattleCockpitSkillInfo::SetText(const char* text, std::int32_t colour) {
    if (text == nullptr || colour < 0 || colour >= kSkillColours)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (!fieldReady_)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    // strncpy writes no terminator when the text fills the given length, so the last byte is set
    // by hand. Longer texts are cut to 39 bytes.
    std::strncpy(text_, text, kSkillTextBytes - 1);
    text_[kSkillTextBytes - 1] = '\0';
    engine::STextBlock b;
    // Points at the panel's own copy, so the caller's string need not outlive the call.
    b.text = text_;
    b.faceId = 3;
    b.height = setUp_ ? 15 : 14;
    b.weight = 700;
    b.style.colour = 0xFFFFFF;
    // Read for every text, so a changed setting takes effect with the next one.
    b.style.level = engine::g_SystemInf.GetTextAntialias();
    b.layoutFlags = 57;  // centred in the panel's 200 pixels
    if (const HRESULT hr = field_.SetText(&b); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The animation starts only once the field has taken the text; after a failure the panel's
    // colour and state are as before.
    colour_ = colour;
    visible_ = true;
    state_ = 1;
    elapsed_ = 0;
    opacity_ = 0;
    // Side 0 starts 30 pixels left of its anchor and side 1 as far right, so both slide inwards.
    // Set-up panels fade in place.
    positionX_ = setUp_ ? anchorX_ : anchorX_ + (side_ == 0 ? -kPanelSlide : kPanelSlide);
    return S_OK;
}

void CBattleCockpitSkillInfo::End(bool fade) {
    if (!fade) {
        visible_ = false;
        state_ = 0;
        return;
    }
    if (state_ == 3 || !visible_)
        return;
    state_ = 3;
    elapsed_ = 0;
    opacity_ = 255;
    // The panel may still be sliding in when it is ended. Nothing moves it in state 3, so it is
    // put at its resting place here.
    positionX_ = anchorX_;
}

// State 2 has no branch: unlike a timing lamp, a panel stays up until End is called.
void CBattleCockpitSkillInfo::Update(std::int32_t ms) {
    if (state_ == 1) {
        elapsed_ = std::min(elapsed_ + ms, kLampFadeMs);
        opacity_ = FadeIn(elapsed_);
        if (!setUp_) {
            // The distance left to go, 30 at the start, 15 halfway and exactly 0 at the end, so
            // the panel stops on its anchor without a rounding error.
            const std::int32_t slide = kPanelSlide - kPanelSlide * elapsed_ / kLampFadeMs;
            positionX_ = side_ == 0 ? anchorX_ - slide : anchorX_ + slide;
        }
        if (elapsed_ >= kLampFadeMs)
            state_ = 2;
    } else if (state_ == 3) {
        elapsed_ = std::min(elapsed_ + ms, kLampFadeMs);
        opacity_ = FadeOut(elapsed_);
        if (elapsed_ >= kLampFadeMs) {
            visible_ = false;
            state_ = 0;
        }
    }
}

// Draws through the graphics object and not through the sprite batch that the lamps use. The text
// comes after the cells so that it lies on top, and both use the same opacity to fade together.
HRESULT CBattleCockpitSkillInfo::Draw(engine::CGraphics* graphics) {
    if (cells_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (!visible_ || opacity_ == 0)
        return S_OK;
    const std::uint16_t alpha = static_cast<std::uint16_t>(opacity_);
    const auto drawCell = [&](const SCockpitCell& c) {
        const gpu::Rect source = CellToSourceRect(c);
        return engine::draw2d::DrawSprite(graphics, nullptr, positionX_ + c.offsetX,
                                          positionY_ + c.offsetY, texture_, &source, 0, 0, 1, 1, 0,
                                          kWhite, alpha, 0);
    };
    HRESULT hr = S_OK;
    // A set-up panel is put together from all its cells, whereas an ordinary one shows the single
    // cell of its colour.
    if (setUp_)
        for (std::int32_t i = 0; i < cellCount_ && Succeeded(hr); ++i)
            hr = drawCell(cells_[i]);
    else
        hr = drawCell(cells_[colour_]);
    if (Succeeded(hr)) {
        // The panel of side 1 lies left of its position, so its text area has to start one text
        // width earlier: at position 700 the text takes 500 to 700, within a cell that starts at
        // 483.
        const std::int32_t x = side_ == 0 ? positionX_ : positionX_ - kPanelTextWidth;
        hr = field_.SetPosition(x, positionY_ + (setUp_ ? 10 : 3));
    }
    if (Succeeded(hr))
        hr = field_.Refresh(false);
    if (Succeeded(hr))
        hr = field_.Draw(alpha);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

// The field leaves the glyph cache before it is released and before the cache pointer is cleared.
// Later calls find fieldReady_ false and just reset the members, so Init and the destructor can
// call this at any time.
void CBattleCockpitSkillInfo::Release() {
    if (fieldReady_ && glyphs_ != nullptr)
        (void)glyphs_->RemoveField(&field_);
    if (fieldReady_)
        field_.Release();
    fieldReady_ = false;
    glyphs_ = nullptr;
    texture_ = nullptr;
    cells_ = nullptr;
    visible_ = false;
    state_ = 0;
}

// Hit-point lamps.

void CBattleCockpitHitPointLampUnit::SetValue(std::int32_t v, bool flag) {
    // The sign is split off here: -120 is stored as 120 and shown by the choice of digit set.
    value = v < 0 ? -v : v;
    // The flag decides what a zero looks like: with it, 0 uses the negative digits, without it the
    // positive ones. Other values are not affected.
    negative = flag ? v <= 0 : v < 0;
    // Shared ownership lets units be copied or moved while sorting and still refer to the one
    // running track.
    track = std::make_shared<CLampTrack>();
    (void)track->Build(kHitPointKeys);
}

void CBattleCockpitHitPointLampUnit::Set(std::int32_t s, const SNumberGlyph* pos,
                                         const SNumberGlyph* neg, const float w[3], std::int32_t ox,
                                         std::int32_t oy, std::int32_t d) {
    side = s;
    positive = pos;
    negativeSet = neg;
    // The number stands on the ground under the target, whatever its height.
    world[0] = w[0];
    world[1] = 0;
    world[2] = w[2];
    offsetX = ox;
    offsetY = oy;
    // Placeholder until Project supplies the pixels. The depth is likewise the plain world z until
    // then.
    screenX = screenY = 0;
    depth = w[2];
    // Only the upper end is limited. Zero and negative delays pass and mean no wait, as the checks
    // ask for at least 1.
    delay = std::min(d, kMaxDelayMs);
    placedInWorld = true;
    active = true;
}

void CBattleCockpitHitPointLampUnit::Project(const gpu::Matrix& m) {
    if (placedInWorld)
        ProjectPoint(m, world, offsetX, offsetY, &screenX, &screenY, &depth);
}

// The step that ends the delay does not move the track: a delay of 10 with a step of 16 leaves -6,
// and the animation begins with the next call.
void CBattleCockpitHitPointLampUnit::Update(std::int32_t ms) {
    if (delay >= 1) {
        delay -= ms;
        return;
    }
    track->Advance(ms);
    if (track->IsFinished())
        active = false;
}

HRESULT CBattleCockpitHitPointLampUnit::Draw(engine::CGsSprite* sprite) const {
    if (!active || delay >= 1)
        return S_OK;
    const SLampKey& k = track->Value();
    // The key's x and y are added to the projected point and its scales are percentages, so 100
    // becomes a factor of 1. The value is no longer signed; the glyph set carries the sign.
    return engine::DrawNumberTransformed(
        sprite, screenX + k.x, screenY + k.y, 0, 0, static_cast<float>(k.scaleX) / 100.0f,
        static_cast<float>(k.scaleY) / 100.0f, 0, kWhite, Percent255(k.opacity),
        negative ? negativeSet : positive, engine::kNumberAlignCentre, value);
}

HRESULT CBattleCockpitHitPointLamp::Init(const SNumberGlyph* positive,
                                         const SNumberGlyph* negative) {
    if (positive == nullptr || negative == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    positive_ = positive;
    negative_ = negative;
    return S_OK;
}

HRESULT CBattleCockpitHitPointLamp::Add(std::int32_t side, std::int32_t value, bool flag,
                                        const float* world, std::int32_t offsetX,
                                        std::int32_t offsetY, std::int32_t delay) {
    if (positive_ == nullptr || negative_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (world == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // SetValue supplies the number and its track, Set the place and the delay. A unit needs both
    // before it goes into the list, because Update uses the track without a test.
    CBattleCockpitHitPointLampUnit u;
    u.SetValue(value, flag);
    u.Set(side, positive_, negative_, world, offsetX, offsetY, delay);
    units_.push_back(std::move(u));
    SortByDepth(units_);
    return S_OK;
}

void CBattleCockpitHitPointLamp::Update(std::int32_t ms) {
    for (CBattleCockpitHitPointLampUnit& u : units_)
        u.Update(ms);
    // Removal waits until the loop is over, since erasing inside it would invalidate the
    // iteration.
    std::erase_if(units_, [](const CBattleCockpitHitPointLampUnit& u) { return !u.active; });
}

HRESULT CBattleCockpitHitPointLamp::Draw(engine::CGsSprite* sprite) const {
    // E_FAIL costs just this number for the frame and the loop goes on to the next; other errors
    // stop the drawing.
    for (const CBattleCockpitHitPointLampUnit& u : units_)
        if (const HRESULT hr = u.Draw(sprite); Failed(hr) && hr != E_FAIL)
            return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

void CBattleCockpitHitPointLamp::Project(const gpu::Matrix& m) {
    for (CBattleCockpitHitPointLampUnit& u : units_)
        u.Project(m);
    // Projection gives the units new depths, so the order has to be made anew.
    SortByDepth(units_);
}

// A lamp still waiting out its delay is active too, so it counts as busy before it can be seen.
bool CBattleCockpitHitPointLamp::IsBusy() const {
    return std::any_of(units_.begin(), units_.end(),
                       [](const CBattleCockpitHitPointLampUnit& u) { return u.active; });
}

void CBattleCockpitHitPointLamp::Clear() {
    units_.clear();
    // Without the digit sets Add answers HR_NOT_READY, so Init is needed again after a clear.
    positive_ = negative_ = nullptr;
}

// Hit-effect lamps.

std::int32_t HitEffectAnimationType(std::int32_t kind) {
    // Kinds not named here, such as 16, end up with type 0, the plain fade.
    if (kind == 15)
        return 1;
    if (kind == 1 || kind == 3 || kind == 8 || kind == 10)
        return 2;
    // From 17 to 38 the parity decides: odd kinds rise and even ones sink, so 19 gives 3 and 20
    // gives 4.
    if (kind == 5 || (kind >= 17 && kind <= 37 && kind % 2 == 1))
        return 3;
    if (kind >= 18 && kind <= 38 && kind % 2 == 0)
        return 4;
    return 0;
}

HRESULT CBattleCockpitHitEffectLamp::Init(const SCockpitCell* cells) {
    if (cells == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    cells_ = cells;
    return S_OK;
}

// Fills in everything but the position, which Add3D and Add2D set afterwards. The checks come
// first, so a refused unit is unchanged.
HRESULT CBattleCockpitHitEffectLamp::Make(std::int32_t side, std::int32_t kind, std::int32_t delay,
                                          CBattleCockpitHitEffectLampUnit* u) const {
    if (cells_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (kind < 0 || kind >= kLampLabelKinds)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    u->kind = kind;
    u->side = side;
    u->cells = cells_;
    u->wait = delay;
    u->waited = 0;
    // The kind picks both the label cell and, through its type, the number of tracks; each track
    // later draws the label once more.
    const TrackSet& set = kTypeTracks[HitEffectAnimationType(kind)];
    for (int i = 0; i < set.count; ++i) {
        auto t = std::make_shared<CLampTrack>();
        (void)t->Build(set.tracks[i]);
        u->tracks.push_back(std::move(t));
    }
    u->active = true;
    return S_OK;
}

HRESULT CBattleCockpitHitEffectLamp::Add3D(std::int32_t side, std::int32_t kind, const float* world,
                                           std::int32_t offsetX, std::int32_t offsetY,
                                           std::int32_t delay) {
    // The kind is checked before the world point, so a bad kind is an error even when there is no
    // place for the lamp.
    CBattleCockpitHitEffectLampUnit u;
    if (const HRESULT hr = Make(side, kind, delay, &u); Failed(hr))
        return hr;
    if (world == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;  // nothing to place it at: no lamp
    }
    u.placedInWorld = true;
    // The height is kept here, while a hit-point lamp sets it to 0.
    std::copy(world, world + 3, u.world);
    u.offsetX = offsetX;
    u.offsetY = offsetY;
    u.depth = world[2];
    units_.push_back(std::move(u));
    SortByDepth(units_);
    return S_OK;
}

HRESULT CBattleCockpitHitEffectLamp::Add2D(std::int32_t side, std::int32_t kind, std::int32_t x,
                                           std::int32_t y, float depth, std::int32_t delay) {
    CBattleCockpitHitEffectLampUnit u;
    if (const HRESULT hr = Make(side, kind, delay, &u); Failed(hr))
        return hr;
    // Keeps Project from touching this unit, so the given pixels and depth stay as they are.
    u.placedInWorld = false;
    u.screenX = x;
    u.screenY = y;
    u.depth = depth;
    units_.push_back(std::move(u));
    SortByDepth(units_);
    return S_OK;
}

void CBattleCockpitHitEffectLamp::Update(std::int32_t ms) {
    for (CBattleCockpitHitEffectLampUnit& u : units_) {
        // Waiting counts upwards, and the step that reaches the delay already moves the tracks in
        // full. A lamp without delay therefore starts on its first Update.
        u.waited += ms;
        if (u.waited < u.wait)
            continue;
        // Each track is advanced even when an earlier one is not finished. The lamp lasts as long
        // as its longest track, which is 900 ms for type 2 although its third track ends at 450.
        bool finished = true;
        for (const std::shared_ptr<CLampTrack>& t : u.tracks) {
            t->Advance(ms);
            finished = finished && t->IsFinished();
        }
        if (finished)
            u.active = false;
    }
    std::erase_if(units_, [](const CBattleCockpitHitEffectLampUnit& u) { return !u.active; });
}

HRESULT CBattleCockpitHitEffectLamp::Draw(engine::CGsSprite* sprite) const {
    for (const CBattleCockpitHitEffectLampUnit& u : units_) {
        if (!u.active || u.waited < u.wait)
            continue;
        const SCockpitCell& c = u.cells[u.kind];
        const gpu::Rect source = CellToSourceRect(c);
        for (const std::shared_ptr<CLampTrack>& t : u.tracks) {
            const SLampKey& k = t->Value();
            // Half the width and height are passed as the pivot, so the label grows and shrinks
            // about its middle.
            const HRESULT hr = sprite->AddTransformedQuad(
                u.screenX + k.x, u.screenY + k.y, &source, static_cast<float>(c.width) / 2,
                static_cast<float>(c.height) / 2, static_cast<float>(k.scaleX) / 100.0f,
                static_cast<float>(k.scaleY) / 100.0f, 0, kWhite, Percent255(k.opacity));
            if (Failed(hr) && hr != E_FAIL)
                return lib::ReportFailedCall(SRCLOC, hr);
        }
    }
    return S_OK;
}

void CBattleCockpitHitEffectLamp::Project(const gpu::Matrix& m) {
    for (CBattleCockpitHitEffectLampUnit& u : units_)
        if (u.placedInWorld)
            ProjectPoint(m, u.world, u.offsetX, u.offsetY, &u.screenX, &u.screenY, &u.depth);
    SortByDepth(units_);
}

// Lamps that are still waiting count as well, because a unit is active from the moment it is made.
bool CBattleCockpitHitEffectLamp::IsBusy() const {
    return std::any_of(units_.begin(), units_.end(),
                       [](const CBattleCockpitHitEffectLampUnit& u) { return u.active; });
}

void CBattleCockpitHitEffectLamp::Clear() {
    units_.clear();
    cells_ = nullptr;
}

// Role lamps.

HRESULT CBattleCockpitRoleLamp::Init(const SCockpitCell* cells) {
    if (cells == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    cells_ = cells;
    return S_OK;
}

HRESULT CBattleCockpitRoleLamp::Add(std::int32_t kind, std::int32_t x, std::int32_t y,
                                    float depth) {
    if (cells_ == nullptr)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    if (kind < -1 || kind > 2)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CBattleCockpitRoleLampUnit u;
    // Kinds 0 to 2 pick labels 39 to 41 and -1 picks 42.
    u.image = kind;
    // Must not be 0, because Update divides by it.
    u.duration = kRoleFadeMs;
    u.x = x;
    u.y = y;
    u.depth = depth;
    units_.push_back(u);
    SortByDepth(units_);
    return S_OK;
}

// A unit passes through fade-in, standing and fade-out, states 1 to 3, in 500, 1000 and 500 ms,
// and is removed on reaching 4. Time beyond the end of a state is dropped.
void CBattleCockpitRoleLamp::Update(std::int32_t ms) {
    for (CBattleCockpitRoleLampUnit& u : units_) {
        if (u.state >= 4)
            continue;
        u.elapsed = std::min(u.elapsed + ms, u.duration);
        const float c = static_cast<float>(u.elapsed) / static_cast<float>(u.duration);
        if (u.state == 1) {
            // The zoom runs from 1 down to 0 and stays there, so the base turns and settles during
            // the fade-in but keeps still while fading out.
            u.zoom = 1 - c;
            u.opacity = static_cast<std::int32_t>(255 * c);
        } else if (u.state == 3) {
            u.opacity = static_cast<std::int32_t>(255 * (1 - c));
        }
        if (u.elapsed < u.duration)
            continue;
        ++u.state;
        u.elapsed = 0;
        // Chosen by the state just entered. The 0 for state 4 is never used as a divisor, since
        // such units are skipped and then erased.
        u.duration = u.state == 2 ? kRoleShownMs : u.state == 3 ? kRoleFadeMs : 0;
    }
    std::erase_if(units_, [](const CBattleCockpitRoleLampUnit& u) { return u.state >= 4; });
}

HRESULT CBattleCockpitRoleLamp::Draw(engine::CGsSprite* sprite) const {
    for (const CBattleCockpitRoleLampUnit& u : units_) {
        const auto alpha = static_cast<std::uint16_t>(std::clamp(u.opacity, 0, 255));
        const SCockpitCell& base = cells_[kRoleBaseCell];
        const gpu::Rect baseSource = CellToSourceRect(base);
        // Falls from 1 to 0 with the zoom, so the width goes from -0.5 through 0 at zoom 2/3 to 1.
        // The picture starts mirrored and flips over, while its height shrinks from double to
        // normal.
        const float scaleX = 1 - 1.5f * u.zoom;
        const float scaleY = 1 + u.zoom;
        HRESULT hr = S_OK;
        // A card turned edge-on shows nothing.
        if (std::fabs(scaleX) >= 0.0001f && std::fabs(scaleY) >= 0.0001f)
            hr = sprite->AddTransformedQuad(
                u.x, u.y - 24, &baseSource, static_cast<float>(base.width) / 2,
                static_cast<float>(base.height), scaleX, scaleY, 0, kWhite, alpha);
        const SCockpitCell& label = cells_[u.image < 0 ? 42 : 39 + u.image];
        const gpu::Rect labelSource = CellToSourceRect(label);
        const std::int32_t bottom =
            u.y - 24 - static_cast<std::int32_t>(static_cast<float>(base.height) * (u.zoom + 1));
        // The label stands on the top edge of the base and follows it: 24 + 34 pixels above y at
        // zoom 1 and 24 + 17 once settled. It is still tried when the base alone did not fit in
        // the batch.
        if (Succeeded(hr) || hr == E_FAIL || hr == S_FALSE)
            hr = sprite->AddQuad(u.x - label.width / 2, bottom - label.height, &labelSource, alpha);
        if (Failed(hr) && hr != E_FAIL)
            return lib::ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

bool CBattleCockpitRoleLamp::IsBusy() const {
    return std::any_of(units_.begin(), units_.end(),
                       [](const CBattleCockpitRoleLampUnit& u) { return u.duration != 0; });
}

// Units and cells go together: Draw reads cells_ for each unit without a test, and Add refuses new
// units until Init has set it again.
void CBattleCockpitRoleLamp::Clear() {
    units_.clear();
    cells_ = nullptr;
}

}  // namespace talvenia::game::battle
