/*
 * Draws the status display of a battle: the central counters, a row per character on each side,
 * and the lamps and text panels over them. A work object hangs on a task; the task's move function
 * feeds frame time to Update, and its draw function leads to Draw. The free control functions find
 * that object through Steer, check their arguments and change its state. Character records are
 * read through pointers kept in the slots, so hit points and mana follow the battle without being
 * sent. Quads are gathered in one shared sprite, and Flush draws them in layers.
 */
#include "game/battle/view/BattleCockpit.h"

#include <algorithm>
#include <utility>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"
#include "engine/graphics/Texture.h"
#include "engine/picture/Load4ag.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "game/data/CharaInfo.h"
#include "game/battle/view/ViewTask.h"
#include "game/data/SkillInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

using engine::CTaskInfo;
using engine::SNumberGlyph;
using engine::TaskResult;
using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {

constexpr const char* kArchive = "gd.arc";
constexpr const char* kNameMember = "BattleName.4ag";
// While this input is held, Update multiplies the frame time by 8.
constexpr std::uint32_t kFastInput = 0x1000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;  // red sits in the low byte
constexpr std::uint32_t kGreen = 0x00FF00;
// Slot rows start here and follow every kRowStep pixels: 469, 513, 557.
constexpr std::int32_t kRowY = 469;
constexpr std::int32_t kRowStep = 44;
constexpr std::int32_t kGaugeWidth = 267;
// DrawPips stops here however much mana a character has.
constexpr std::int32_t kMaxPips = 24;
// Name images are copied into the cockpit texture itself, in a column from x 928 to 1023, one
// below the other.
constexpr std::int32_t kNameColumnX = 928;
constexpr std::int32_t kNameWidth = 95;
constexpr std::int32_t kNameHeight = 24;
// A change of hit points takes this long to play out on the gauge, whatever its size.
constexpr float kDrainSeconds = 1.2f;
constexpr std::int32_t kBlinkMs = 2000;
constexpr std::int32_t kBlinkPhaseMs = 30;

// Per side: left (0) and right (1), right offsets mirrored.
struct RowLayout {
    // The X offsets below are added to this anchor, except singleX and singleBannerX, which
    // DrawSide uses as screen positions.
    std::int32_t anchorX;
    std::int32_t backgroundX;
    std::int32_t backgroundSrcY;  // rows follow every 20 pixels
    std::int32_t markerSrcX;
    std::int32_t nameX;
    std::int32_t gaugeX;
    std::int32_t pipsX;
    std::int32_t hpX, maxX, manaX, chargeX;
    std::int32_t iconX;
    // Source positions of the gauge's shadow row and of its coloured strip; the strip's row is the
    // same for both sides.
    std::int32_t gaugeShadowSrcY, gaugeSrcX;
    // Runs in step with kFrameParts: entry i places part i.
    std::int32_t frameX[4];
    std::int32_t singleX, singleSrcX, singleBannerX;
};

// The order follows the fields of RowLayout. On the right the background starts at 799 - 308 = 491
// and, being 309 wide, ends at 800.
constexpr RowLayout kRows[2] = {
    {0, 0, 838, 1, 5, 54, 54, 177, 237, 302, 327, 7, 1008, 1, {27, 204, 32, 104}, 63, 577, 121},
    {799,
     -308,
     898,
     312,
     -100,
     -54,
     -66,
     -263,
     -203,
     -138,
     -113,
     -24,
     1017,
     273,
     {-53, -236, -48, -336},
     626,
     690,
     551}};

// The frame parts: which flag hides each and its cell.
struct FramePart {
    // Cockpit flag bits; the part is left out when one of them is set.
    std::uint32_t hiddenBy;
    std::int32_t y, width, height, srcX, srcY;
};
// The order matters: DrawFrameParts draws only the first two entries for the reduced rows of a
// single character.
constexpr FramePart kFrameParts[4] = {{cockpit::kNoPips, 28, 26, 13, 535, 813},
                                      {cockpit::kNoNumbers, 3, 119, 16, 412, 838},
                                      {cockpit::kNoGauge, 18, 16, 13, 545, 798},
                                      {cockpit::kNoNumbers, 3, 100, 16, 312, 838}};

// Source cells of the two number styles, each a column in the texture: row cells are 21 pixels
// apart and centre cells 20. The last value is the step to the next character, 9 for row digits,
// 10 for the row cells from index 10 up, and 8 throughout the centre set.
struct GlyphSets {
    SNumberGlyph row[engine::kGlyphCount];
    SNumberGlyph centre[engine::kGlyphCount];
    GlyphSets() {
        for (int k = 0; k < engine::kGlyphCount; ++k) {
            const std::int32_t signCell = k >= 10 ? 1 : 0;
            row[k] = {0, 0, 745, 270 + 21 * k, 16, 19, 9 + signCell};
            centre[k] = {0, 0, 763, 270 + 20 * k, 13, 18, 8};
        }
    }
};

// The tables are built on the first call and shared by every cockpit afterwards.
const GlyphSets& Glyphs() {
    static const GlyphSets sets;
    return sets;
}

// Move function of the task: turns the frame timer's delta into the milliseconds that Update
// expects.
TaskResult CockpitMove(CTaskInfo* node) {
    return engine::RunTaskWork<CTWork_BattleCockpit>(node, SRCLOC, [](CTWork_BattleCockpit& w) {
        w.Update(static_cast<std::int32_t>(lib::TheFrameTimer().GetFrameDelta()));
        return S_OK;
    });
}

// Fixes the work type for the control functions below, which then supply only the step to run on
// the cockpit.
template <class Step>
HRESULT Steer(CTaskInfo* node, const CSourceLocation& where, Step&& step) {
    return SteerWork<CTWork_BattleCockpit>(node, where, std::forward<Step>(step));
}

// A side indexes two-element arrays, so control functions test it before they use it.
bool BadSide(std::int32_t side) {
    return side < 0 || side > 1;
}

std::int32_t RowAnchorY(std::int32_t slot) {
    return kRowY + kRowStep * slot;
}

}  // namespace

// Fades from red through yellow to white as the share of hit points rises to one half. With 100 of
// 800 the share is 0.125, so green is 127 and the result 0x007FFF; with 300 of 800 blue is 127 and
// the result 0x7FFFFF.
std::uint32_t HitPointColour(float value, std::int32_t maximum) {
    // A maximum of zero would divide by zero below, so it counts as empty.
    if (maximum == 0)
        return kRed;
    const float r = value / static_cast<float>(maximum);
    if (r < 0.25f) {
        const auto g = static_cast<std::uint32_t>(std::clamp(255.0f * 4 * r, 0.0f, 255.0f));
        return 0xFF | (g << 8);
    }
    // At exactly one quarter blue is 0, which is the full yellow that the branch above approaches,
    // so the colour does not jump.
    if (r < 0.5f) {
        const auto b =
            static_cast<std::uint32_t>(std::clamp(255.0f * 4 * (r - 0.25f), 0.0f, 255.0f));
        return 0xFFFF | (b << 16);
    }
    return kWhite;
}

CTWork_BattleCockpit::CTWork_BattleCockpit() = default;

CTWork_BattleCockpit::~CTWork_BattleCockpit() {
    Release();
}

// Empties the cockpit for both the destructor and a new Init. Resetting the slots drops the
// pointers to the character records, which the cockpit does not own.
void CTWork_BattleCockpit::Release() {
    for (SCockpitSide& s : side)
        s = SCockpitSide{};
    std::fill(std::begin(upperCounters), std::end(upperCounters), 0);
    std::fill(std::begin(lowerCounters), std::end(lowerCounters), 0);
    sprite.Destroy();
    hitPointLamp.Clear();
    hitEffectLamp.Clear();
    roleLamp.Clear();
    for (int s = 0; s < 2; ++s) {
        skillInfo[s].Release();
        rzSkillInfo[s].Release();
    }
    // The pages themselves go with the cache.
}

// Builds the cockpit in an order the later steps depend on: LoadNameImages needs the sides, the
// texture and the loaded name contents, and the text panels need the glyph cache pages. The first
// failure ends the setup and is returned.
HRESULT CTWork_BattleCockpit::Init(CTaskInfo* n, const SBattleCockpitParam* p) {
    if (n == nullptr || p == nullptr || p->texture == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Starting from an empty state lets Init run again on a cockpit already in use.
    Release();
    node = n;
    node->SetMovePriority(p->movePriority);
    node->SetDrawPriority(p->drawPriority);
    node->SetMoveFunc(&CockpitMove, nullptr);
    node->SetDrawFunc(&DrawInScene<CTWork_BattleCockpit>, nullptr);
    for (int s = 0; s < 2; ++s)
        SetSide(s, p->members[s]);
    std::copy(std::begin(p->upperCounters), std::end(p->upperCounters), upperCounters);
    std::copy(std::begin(p->lowerCounters), std::end(p->lowerCounters), lowerCounters);
    texture = p->texture;
    flags = p->flags;
    surrendered = false;
    {
        // The reader lives only in this block, long enough to read the contents; LoadNameImages
        // opens the member again for each name.
        lib::CArchiveReader file;
        HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kNameMember, nullptr);
        if (Succeeded(hr))
            hr = nameContents.Load(file.GetHandle(), kNameMember, nullptr, 0);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (const HRESULT hr = sprite.Create(engine::CGsSprite::kMaxQuads); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::uint32_t pages[2] = {128, 128};
    if (const HRESULT hr = glyphCache.CreateTextures(&g_Graphics, 2, pages); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Returned without another report because LoadNameImages has already reported its failures.
    if (const HRESULT hr = LoadNameImages(); Failed(hr))
        return hr;
    for (int s = 0; s < 2; ++s) {
        // Left items hang from x 0 and right ones from x 800. The timing lamp's anchor has no
        // size, so it is a point at height 80.
        const std::int32_t x = s == 0 ? 0 : 800;
        const gpu::Rect timingAnchor{x, 80, x, 80};
        HRESULT hr = timingLamp[s].Init(s, TimingLampCells(s), &timingAnchor);
        if (Succeeded(hr))
            hr = skillInfo[s].Init(s, SkillPanelCells(s), kSkillColours, texture, &g_Graphics,
                                   &glyphCache, x, 448, false);
        if (Succeeded(hr))
            hr = rzSkillInfo[s].Init(s, SetUpPanelCells(s), 2, texture, &g_Graphics, &glyphCache, x,
                                     408, true);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    HRESULT hr = hitPointLamp.Init(HitPointDigits(false), HitPointDigits(true));
    if (Succeeded(hr))
        hr = hitEffectLamp.Init(LampLabelCells());
    if (Succeeded(hr))
        hr = roleLamp.Init(LampLabelCells());
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Fills one side from the caller's records. A null list leaves the side empty, and a non-null
// fourth entry marks it as a single character, which changes how SlotOf, DrawSide and DrawRow
// treat its rows.
void CTWork_BattleCockpit::SetSide(std::int32_t s, SCockpitCharaStatus* const members[4]) {
    side[s] = SCockpitSide{};
    if (members == nullptr)
        return;
    side[s].singleCharacter = members[3] != nullptr;
    for (int i = 0; i < kCockpitSlots; ++i) {
        SCockpitCharaStatus* st = members[i];
        // Entries without a character are skipped, so a slot with a status also had a character;
        // LoadNameImages relies on this for its error message.
        if (st == nullptr || st->chara == nullptr)
            continue;
        SCockpitSlot& slot = side[s].slot[i];
        // Only the pointer is kept. Update and drawing read the record every frame, so it must
        // outlive its place in the slot.
        slot.status = st;
        slot.targetHp = st->hitPoints;
        // Shown and target values start equal, so a newly set character appears with a settled
        // gauge.
        slot.shownHp = static_cast<float>(st->hitPoints);
        slot.drainSpeed = 0;
        // Only the starting value is judged here. Update does not change the mark when hit points
        // reach zero later; SetDown does that.
        slot.down = st->hitPoints <= 0;
    }
}

// Decodes the name of every filled slot into the cockpit texture. Both sides share one run of
// cells and the count restarts at 0, so each call lays out all names afresh.
HRESULT CTWork_BattleCockpit::LoadNameImages() {
    if (texture == nullptr || texture->GetD3DTexture() == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::int32_t k = 0;
    for (SCockpitSide& s : side)
        for (SCockpitSlot& slot : s.slot) {
            // An empty slot uses up no cell.
            if (slot.status == nullptr)
                continue;
            lib::CArchiveReader file;
            if (const HRESULT hr = lib::OpenArchiveMember(&file, kArchive, kNameMember, nullptr);
                Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            // Name images are numbered from 1, so 0 means there is none and the loader below gets
            // n - 1.
            const std::uint32_t n = slot.status->nameImage;
            // Only six name cells fit the texture's column.
            if (n < 1 || n > nameContents.GetCount() || k >= 6) {
                lib::ReportFormatted(
                    SRCLOC, 0x10,
                    text::Cp932("キャラクター %u 用の名前画像 %u が存在していません。"),
                    slot.status->chara->GetCharaId(), n - 1);
                // The empty rectangle makes DrawRow leave the name out; a missing name does not
                // stop the others from loading.
                slot.nameRect = {};
                continue;
            }
            // Names are 24 pixels high at steps of 25, leaving one free pixel between them. The
            // third one, k = 2, covers 51 to 75.
            const std::int32_t y = 1 + 25 * k;
            // The sheet has no system copy: each name is decoded on its own
            // and copied into its cell.
            engine::CSTexture name;
            engine::SPictureSize size{};
            HRESULT hr = engine::Load4agImage(&name, &size, file.GetHandle(), n - 1, true, 0, 0,
                                              texture->GetFormat(), kNameMember, nullptr, 0);
            const gpu::Rect picture{0, 0, static_cast<std::int32_t>(size.width),
                                    static_cast<std::int32_t>(size.height)};
            if (Succeeded(hr))
                hr = engine::GsCopyTexture(texture->GetD3DTexture(), kNameColumnX, y,
                                           name.GetD3DTexture(), &picture);
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            slot.nameRect = {kNameColumnX, y, kNameColumnX + kNameWidth, y + kNameHeight};
            // The cell is counted only once it is filled, so a skipped name leaves no gap.
            ++k;
        }
    return S_OK;
}

// For a single character every slot number leads to slot 0, whose state stands for the whole side.
// The index is not checked here, so callers must rule out -1 and values past the last slot first.
SCockpitSlot& CTWork_BattleCockpit::SlotOf(std::int32_t s, std::int32_t slot) {
    return side[s].slot[side[s].singleCharacter ? 0 : slot];
}

// Advances the gauges, blinks and lamps by one frame. The fast input scales the time before
// anything uses it, so all of them speed up together.
void CTWork_BattleCockpit::Update(std::int32_t ms) {
    if (lib::GlobalInput().KeyPressed(kFastInput) != 0)
        ms *= 8;
    for (SCockpitSide& s : side)
        for (SCockpitSlot& slot : s.slot) {
            if (slot.status != nullptr) {
                const std::int32_t h = slot.status->hitPoints;
                // The speed is set once per change, from the value now on display, so a second hit
                // during a drain carries on from there. Going from 1000 to 400 gives 500 per
                // second, and a frame of 60 ms takes off 30. Healing gives a negative speed, which
                // makes the shown value climb.
                if (h != slot.targetHp) {
                    slot.targetHp = h;
                    slot.drainSpeed = (slot.shownHp - static_cast<float>(h)) / kDrainSeconds;
                }
                slot.shownHp -= static_cast<float>(ms) * slot.drainSpeed / 1000.0f;
                const auto target = static_cast<float>(slot.targetHp);
                // The speed is not cleared on arrival. Its sign tells which side the target was
                // approached from, and this limit holds the shown value there on every later
                // frame.
                if (slot.drainSpeed > 0)
                    slot.shownHp = std::max(slot.shownHp, target);
                else
                    slot.shownHp = std::min(slot.shownHp, target);
            }
            SCockpitBlink& b = slot.blink;
            // A duration of zero means that no blink is running.
            if (b.duration == 0)
                continue;
            b.elapsed += ms;
            b.phaseElapsed += ms;
            if (b.elapsed >= b.duration) {
                // With the duration back at zero, DrawRow returns to the slot's active mark.
                b.duration = b.elapsed = 0;
            } else if (b.phaseElapsed >= b.phase) {
                b.on = !b.on;
                // The remainder is dropped, so a phase lasts whole frames: with frames of 16 ms
                // and a phase of 30 ms the marker flips every second frame, after 32 ms.
                b.phaseElapsed = 0;
            }
        }
    for (int s = 0; s < 2; ++s) {
        timingLamp[s].Update(ms);
        skillInfo[s].Update(ms);
        rzSkillInfo[s].Update(ms);
    }
    hitPointLamp.Update(ms);
    hitEffectLamp.Update(ms);
    roleLamp.Update(ms);
}

// Queues one texture cell at a position plus the cell's own offset. A width from 0 up to the
// cell's own cuts the cell; a negative or larger one draws it whole. With fromRight the right end
// stays in place: a cell of 267 cut to 67 starts 200 pixels further in, both in the texture and on
// the screen.
void CTWork_BattleCockpit::AddCell(std::int32_t x, std::int32_t y, const SCockpitCell& c,
                                   std::uint32_t colour, std::int32_t width, bool fromRight) {
    gpu::Rect source = CellToSourceRect(c);
    std::int32_t left = x + c.offsetX;
    if (width >= 0 && width < c.width) {
        if (fromRight) {
            source.left = source.right - width;
            left += c.width - width;
        } else {
            source.right = source.left + width;
        }
    }
    // A gauge of width zero ends here.
    if (source.Empty())
        return;
    // A full batch drops the rest of the pass rather than failing the frame.
    (void)sprite.AddTransformedQuad(left, y + c.offsetY, &source, 0, 0, 1, 1, 0,
                                    0xFF000000 | colour, 255);
}

// Draws what has been queued. HR_REFUSED counts as success, so a refused draw neither reports an
// error nor stops the rest of the frame.
HRESULT CTWork_BattleCockpit::Flush() {
    const HRESULT hr = sprite.Draw(&g_Graphics, nullptr);
    return Failed(hr) && hr != HR_REFUSED ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Draws a number that ends at x. When masked, the value is not used and maskCount minus signs take
// its place, so neither the number nor its length shows. In the centre set, with a step of 8 and x
// at 306, three signs start at 298, 290 and 282.
void CTWork_BattleCockpit::DrawCockpitNumber(std::int32_t x, std::int32_t y, std::uint32_t colour,
                                             const SNumberGlyph* glyphs, std::int64_t value,
                                             bool masked, std::int32_t maskCount) {
    if (!masked) {
        (void)engine::DrawNumber(&sprite, x, y, 0xFF000000 | colour, 255, glyphs,
                                 engine::kNumberAlignRight, value);
        return;
    }
    const SNumberGlyph& m = glyphs[engine::kGlyphMinus];
    for (std::int32_t j = 1; j <= maskCount; ++j)
        AddCell(x - j * m.advance, y, {m.offsetX, m.offsetY, m.srcX, m.srcY, m.width, m.height, 0},
                colour);
}

HRESULT CTWork_BattleCockpit::DrawCentre() {
    (void)sprite.SetTexture(texture);
    (void)sprite.SetBlendMode(0);
    // The panel is queued first so that the counters lie on top of it.
    AddCell(0, 425, {0, 0, 1, 1, 800, 175, 0}, kWhite);
    if ((flags & cockpit::kNoNumbers) == 0) {
        const bool masked = (flags & cockpit::kMaskedNumbers) != 0;
        constexpr std::int32_t upperX[4] = {306, 382, 455, 529};
        constexpr std::int32_t lowerX[5] = {276, 346, 416, 486, 556};
        for (int i = 0; i < 4; ++i)
            DrawCockpitNumber(upperX[i], 432, kWhite, Glyphs().centre, upperCounters[i], masked, 3);
        for (int i = 0; i < 5; ++i)
            DrawCockpitNumber(lowerX[i], 452, kWhite, Glyphs().centre, lowerCounters[i], masked, 3);
    }
    return Flush();
}

// Draws the gauge as a shadow, a coloured strip and a white strip, each over the last, so colour
// remains visible only between the two widths. For 400 of 800 hit points with 600 still shown, the
// red strip is 200 wide and the white one 133, which leaves a red tail of 67 pixels.
void CTWork_BattleCockpit::DrawGauge(std::int32_t s, const SCockpitSlot& row, std::int32_t x,
                                     std::int32_t y) {
    const std::int32_t m = row.status->maxHitPoints;
    // Guards the division by the maximum; such a character gets no gauge.
    if (m < 1)
        return;
    const bool falling = row.drainSpeed > 0;
    float a = static_cast<float>(row.status->hitPoints);
    float b = row.shownHp;
    // Both strips become full, so white covers all the colour and the gauge tells nothing about
    // the real hit points.
    if ((flags & cockpit::kGaugeFull) != 0)
        a = b = static_cast<float>(m);
    a = std::clamp(a, 0.0f, static_cast<float>(m));
    b = std::clamp(b, 0.0f, static_cast<float>(m));
    // After this b is the larger value. While falling, that is the value on display; while rising,
    // it is the new one, and white grows towards it over green.
    if (!falling)
        std::swap(a, b);
    const auto width = [m](float v) {
        const auto w = static_cast<std::int32_t>(v * kGaugeWidth / static_cast<float>(m));
        // Any hit points above zero keep at least one pixel: 1 of 800 would round down to 0. Zero
        // itself stays 0.
        return v > 0 && w < 1 ? 1 : w;
    };
    const RowLayout& l = kRows[s];
    const bool right = s == 1;
    // The right gauge hangs left of its anchor.
    const std::int32_t left = right ? x - kGaugeWidth : x;
    AddCell(left, y, {2, 3, 4, l.gaugeShadowSrcY, kGaugeWidth, 6, 0}, kWhite, width(b), right);
    AddCell(left, y, {0, 0, l.gaugeSrcX, 798, kGaugeWidth, 6, 0}, falling ? kRed : kGreen, width(b),
            right);
    AddCell(left, y, {0, 0, l.gaugeSrcX, 798, kGaugeWidth, 6, 0}, kWhite, width(a), right);
}

// Draws one pip per point of mana, outwards from x: to the right for the left side, to the left
// for the other. Each pip has its own cell; the third is at x + 22 from source column 35 on the
// left, and at x - 22 from column 358 on the right.
void CTWork_BattleCockpit::DrawPips(std::int32_t s, std::int32_t mana, std::int32_t x,
                                    std::int32_t y) {
    // Clamping keeps a negative count from drawing anything and a large one from running past the
    // cells.
    const std::int32_t n = std::clamp(mana, 0, kMaxPips);
    for (std::int32_t i = 0; i < n; ++i) {
        if (s == 0)
            AddCell(x + 11 * i, y, {0, 0, 1 + 17 * i, 808, 15, 13, 0}, kWhite);
        else
            AddCell(x - 11 * i, y, {0, 0, 392 - 17 * i, 823, 15, 13, 0}, kWhite);
    }
}

// Without all, only the first two parts are drawn, the ones that go with the pips and numbers of a
// reduced row.
void CTWork_BattleCockpit::DrawFrameParts(std::int32_t s, std::int32_t x, std::int32_t y,
                                          bool all) {
    for (int i = 0; i < 4; ++i) {
        if (!all && i > 1)
            break;
        const FramePart& p = kFrameParts[i];
        if ((flags & p.hiddenBy) == 0)
            AddCell(x + kRows[s].frameX[i], y + p.y, {0, 0, p.srcX, p.srcY, p.width, p.height, 0},
                    kWhite);
    }
}

// Draws one character row. The slot must have a status, which DrawSide checks. The colour applies
// to the name and most numbers and carries the down state.
void CTWork_BattleCockpit::DrawRow(std::int32_t s, std::int32_t i, std::uint32_t colour) {
    const SCockpitSide& sd = side[s];
    const SCockpitSlot& row = sd.slot[i];
    const RowLayout& l = kRows[s];
    const std::int32_t x = l.anchorX;
    const std::int32_t y = RowAnchorY(i);
    const SCockpitCharaStatus& st = *row.status;
    const bool numbers = (flags & cockpit::kNoNumbers) == 0;
    const bool masked = (flags & cockpit::kMaskedNumbers) != 0;
    const SNumberGlyph* digits = Glyphs().row;
    // Beyond the first row, a single character shows only mana, charge, their frame parts and
    // pips; name, hit points and gauge appear once.
    if (sd.singleCharacter && i > 0) {
        if (numbers) {
            DrawCockpitNumber(x + l.manaX, y + 2, colour, digits, st.mana, masked, 2);
            DrawCockpitNumber(x + l.chargeX, y + 2, colour, digits, st.manaCharge, masked, 1);
        }
        DrawFrameParts(s, x, y, false);
        if ((flags & cockpit::kNoPips) == 0)
            DrawPips(s, st.mana, x + l.pipsX, y + 30);
        return;
    }
    AddCell(x + l.backgroundX, y + 1, {0, 0, 1, l.backgroundSrcY + 20 * i, 309, 18, 0}, kWhite);
    // A running blink overrides the active mark, so even an active slot flickers.
    const bool marker = row.blink.duration != 0 ? row.blink.on : row.active;
    if (marker)
        AddCell(x + l.backgroundX, y + 1, {0, 0, l.markerSrcX, 718 + 20 * i, 309, 18, 0}, kWhite);
    if (row.nameRect.right > row.nameRect.left)
        AddCell(x + l.nameX, y - 2,
                {0, 0, row.nameRect.left, row.nameRect.top, row.nameRect.Width(),
                 row.nameRect.Height(), 0},
                colour);
    // While numbers are masked, the hit points take the row's colour, since their own colour would
    // give away how low they are.
    if (numbers) {
        const std::uint32_t hpColour =
            masked ? colour : HitPointColour(row.shownHp, st.maxHitPoints);
        // The shown value is drawn with its fraction cut off, so the number counts along with the
        // gauge.
        DrawCockpitNumber(x + l.hpX, y + 2, hpColour, digits,
                          static_cast<std::int64_t>(row.shownHp), masked, 5);
        DrawCockpitNumber(x + l.maxX, y + 2, colour, digits, st.maxHitPoints, masked, 5);
    }
    if ((flags & cockpit::kNoGauge) == 0)
        DrawGauge(s, row, x + l.gaugeX, y + 22);
    if (numbers) {
        DrawCockpitNumber(x + l.manaX, y + 2, colour, digits, st.mana, masked, 2);
        DrawCockpitNumber(x + l.chargeX, y + 2, colour, digits, st.manaCharge, masked, 1);
    }
    // The clamp keeps the source inside the five icons, 19 pixels apart: 3 gives column 643, and 0
    // is drawn as 1.
    const std::int32_t icon = std::clamp(st.kindIcon, 1, 5);
    AddCell(x + l.iconX, y + 22, {0, 0, 605 + 19 * (icon - 1), 555, 17, 17, 0}, kWhite);
    DrawFrameParts(s, x, y, true);
    if ((flags & cockpit::kNoPips) == 0)
        DrawPips(s, st.mana, x + l.pipsX, y + 30);
}

// Draws a side's rows and then its timing lamp into the same batch, so the lamp lies over the
// rows.
HRESULT CTWork_BattleCockpit::DrawSide(std::int32_t s) {
    (void)sprite.SetTexture(texture);
    (void)sprite.SetBlendMode(0);
    const SCockpitSide& sd = side[s];
    const RowLayout& l = kRows[s];
    if (sd.singleCharacter) {
        AddCell(l.singleX, 455, {0, 0, l.singleSrcX, 811, 111, 145, 0}, kWhite);
        AddCell(l.singleBannerX, 551, {0, 0, 409, 808, 124, 24, 0}, kWhite);
    }
    for (int i = 0; i < kCockpitSlots; ++i) {
        if (sd.slot[i].status == nullptr)
            continue;
        // For a single character the down state of slot 0 colours all rows, matching SlotOf, which
        // stores it there.
        const bool down = sd.singleCharacter ? sd.slot[0].down : sd.slot[i].down;
        DrawRow(s, i, down ? kRed : kWhite);
    }
    if (const HRESULT hr = timingLamp[s].Draw(&sprite); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return Flush();
}

// Draws from back to front: the centre and sides or two plain bars, then the text panels, then the
// lamps. Nothing is drawn while the texture is missing or released or the cockpit has given up its
// glyph pages.
HRESULT CTWork_BattleCockpit::Draw() {
    if (texture == nullptr || texture->IsTemporarilyReleased() || surrendered)
        return S_OK;
    HRESULT hr = S_OK;
    if ((flags & cockpit::kBarsOnly) != 0) {
        const gpu::Rect top{0, 0, 800, 40};
        const gpu::Rect bottom{0, 467, kVirtualScreenWidth, kVirtualScreenHeight};
        hr = engine::draw2d::FillRectangle(&g_Graphics, &top, 0, 0, 1, 1, 0, 0, 255, 0);
        if (Succeeded(hr))
            hr = engine::draw2d::FillRectangle(&g_Graphics, &bottom, 0, 0, 1, 1, 0, 0, 255, 0);
    } else {
        hr = DrawCentre();
        for (int s = 0; s < 2 && Succeeded(hr); ++s)
            hr = DrawSide(s);
    }
    for (int s = 0; s < 2 && Succeeded(hr); ++s) {
        // The panels draw straight to the graphics device. DrawCentre and DrawSide have already
        // flushed their quads, so the panels come out on top.
        hr = skillInfo[s].Draw(&g_Graphics);
        if (Succeeded(hr))
            hr = rzSkillInfo[s].Draw(&g_Graphics);
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    (void)sprite.SetTexture(texture);
    (void)sprite.SetBlendMode(0);
    // The lamps share one batch, and the role lamps, queued last, lie over the others.
    if ((flags & cockpit::kNoHitPointLamps) == 0)
        hr = hitPointLamp.Draw(&sprite);
    if (Succeeded(hr) && (flags & cockpit::kNoHitEffectLamps) == 0)
        hr = hitEffectLamp.Draw(&sprite);
    if (Succeeded(hr))
        hr = roleLamp.Draw(&sprite);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return Flush();
}

// Shows up to three numbers for one hit: the extra value, the secondary value and the main one.
// Each later one gets 600 more as its last argument, and it moves down 16 pixels only when there
// is an extra value. With all three, the heights are 0, 16 and 32 and the last arguments 0, 600
// and 1200.
HRESULT CTWork_BattleCockpit::ShowHitPoints(std::int32_t s, std::int32_t value, bool flag,
                                            bool skipEmpty, std::int32_t extraValue, bool extra,
                                            std::int32_t secondary, const float world[3],
                                            const float* offset) {
    const std::int32_t ox = offset != nullptr ? static_cast<std::int32_t>(offset[0]) : 0;
    const std::int32_t oy = offset != nullptr ? static_cast<std::int32_t>(offset[1]) : 0;
    std::int32_t n = 0;
    std::int32_t v = 0;
    const std::int32_t step = extra ? 16 : 0;
    const auto add = [&](std::int32_t shown, bool f) {
        return hitPointLamp.Add(s, shown, f, world, ox, oy + v, 600 * n);
    };
    if (extra) {
        if (const HRESULT hr = add(extraValue, true); Failed(hr))
            return hr;
        ++n;
        v += step;
    }
    if (secondary != 0) {
        if (const HRESULT hr = add(secondary, false); Failed(hr))
            return hr;
        ++n;
        v += step;
    }
    // Only the main value can be skipped for being zero; an extra value of zero is still shown.
    if (skipEmpty && value == 0)
        return S_OK;
    return add(value, flag);
}

// Queues one lamp for each set flag and then one for each non-zero change in the record. Every
// lamp gets 400 more than the one before as its last argument, counted across both groups. The
// first failure stops the rest, but lamps already queued stay.
HRESULT CTWork_BattleCockpit::ShowStatusChanges(std::int32_t s, bool useFlags,
                                                std::uint32_t flagWord,
                                                const SCockpitCharaStatus* record,
                                                const float world[3]) {
    std::int32_t n = 0;
    const auto add = [&](std::int32_t kind) {
        const HRESULT hr = hitEffectLamp.Add3D(s, kind, world, 0, -21, 400 * n);
        ++n;
        return hr;
    };
    if (useFlags) {
        // Pairs of flag bit and lamp kind; their order here is the order of appearance.
        constexpr std::uint32_t bits[5][2] = {
            {0x10, 1}, {0x40, 14}, {0x08, 4}, {0x80, 8}, {0x20, 3}};
        for (const auto& b : bits)
            if ((flagWord & b[0]) != 0)
                if (const HRESULT hr = add(static_cast<std::int32_t>(b[1])); Failed(hr))
                    return hr;
    }
    if (record != nullptr) {
        // Change numbers counted from 1, in order of appearance; the array index is one less.
        constexpr int order[kStatusChanges] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 1};
        for (int i : order) {
            const std::int32_t c = record->changes[i - 1];
            if (c != 0)
                if (const HRESULT hr = add(c > 0 ? 15 + 2 * i : 16 + 2 * i); Failed(hr))
                    return hr;
        }
    }
    return S_OK;
}

// Passes the camera on to the two lamp groups that can be placed at world positions; role lamps
// get screen positions and need no projection.
void CTWork_BattleCockpit::SetViewTransform(const gpu::Matrix& m) {
    hitPointLamp.Project(m);
    hitEffectLamp.Project(m);
}

HRESULT TMakeBattleCockpit(CTaskInfo** slot, CTaskInfo* parent, const SBattleCockpitParam* param) {
    return MakeWorkTask<CTWork_BattleCockpit>(
        slot, parent, "",
        [&](CTWork_BattleCockpit& w, CTaskInfo* node) { return w.Init(node, param); });
}

// A null side keeps its present members, unlike a null list given to SetSide, which clears them.
// Names are loaded again for both sides, because the cells are assigned afresh.
HRESULT TCtrlChild_BattleCockpit_SetMembers(CTaskInfo* node, SCockpitCharaStatus* const* side0,
                                            SCockpitCharaStatus* const* side1) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (side0 != nullptr)
            w.SetSide(0, side0);
        if (side1 != nullptr)
            w.SetSide(1, side1);
        return w.LoadNameImages();
    });
}

// The arrays must hold four upper and five lower values; a null one leaves its counters unchanged.
HRESULT TCtrlChild_BattleCockpit_SetCounters(CTaskInfo* node, const std::int32_t* upper,
                                             const std::int32_t* lower) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (upper != nullptr)
            std::copy(upper, upper + 4, w.upperCounters);
        if (lower != nullptr)
            std::copy(lower, lower + 5, w.lowerCounters);
        return S_OK;
    });
}

// Marks a slot as active without clearing the others, so moving the mark takes a call with -1
// first. That call clears both sides, though the side argument must still be valid.
HRESULT TCtrlChild_BattleCockpit_SetActive(CTaskInfo* node, std::int32_t s, std::int32_t slot) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || slot < -1 || slot >= kCockpitSlots)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (slot == -1) {
            for (SCockpitSide& sd : w.side)
                for (SCockpitSlot& r : sd.slot)
                    r.active = false;
            return S_OK;
        }
        w.SlotOf(s, slot).active = true;
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleCockpit_Blink(CTaskInfo* node, std::int32_t s, std::int32_t slot) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || slot < -1 || slot >= kCockpitSlots)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        // Slot -1 is accepted and does nothing. A new blink replaces a running one and starts lit.
        if (slot >= 0)
            w.SlotOf(s, slot).blink = {kBlinkMs, 0, kBlinkPhaseMs, 0, true};
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleCockpit_SetDown(CTaskInfo* node, std::int32_t s, std::int32_t slot,
                                         bool down) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || slot < -1 || slot >= kCockpitSlots)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (slot >= 0)
            w.SlotOf(s, slot).down = down;
        return S_OK;
    });
}

// Image -1 ends the lamp. The flag that turns timing lamps off has the same effect, so a start
// request then ends any lamp still showing.
HRESULT TCtrlChild_BattleCockpit_TimingLamp(CTaskInfo* node, std::int32_t s, std::int32_t image) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (image == -1 || (w.flags & cockpit::kNoTimingLamps) != 0) {
            w.timingLamp[s].End(true);
            return S_OK;
        }
        return w.timingLamp[s].Start(image);
    });
}

namespace {

// Shared by both kinds of text panel; the member pointer selects which pair to use. A null text
// ends the panel, and the caller's location is passed on so that reports from Steer point to the
// public function.
HRESULT ShowPanel(CTaskInfo* node, const CSourceLocation& where, std::int32_t s, const char* text,
                  std::int32_t colour, CBattleCockpitSkillInfo (CTWork_BattleCockpit::*panel)[2]) {
    return Steer(node, where, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        CBattleCockpitSkillInfo& p = (w.*panel)[s];
        if (text == nullptr) {
            p.End(true);
            return S_OK;
        }
        return p.SetText(text, colour);
    });
}

}  // namespace

HRESULT TCtrlChild_BattleCockpit_SkillInfo(CTaskInfo* node, std::int32_t s, const char* text,
                                           std::int32_t colour) {
    return ShowPanel(node, SRCLOC, s, text, colour, &CTWork_BattleCockpit::skillInfo);
}

HRESULT TCtrlChild_BattleCockpit_RzSkillInfo(CTaskInfo* node, std::int32_t s, const char* text,
                                             std::int32_t colour) {
    return ShowPanel(node, SRCLOC, s, text, colour, &CTWork_BattleCockpit::rzSkillInfo);
}

HRESULT TCtrlChild_BattleCockpit_ShowHitPoints(CTaskInfo* node, std::int32_t s, std::int32_t value,
                                               bool flag, bool skipEmpty, std::int32_t extraValue,
                                               bool extra, std::int32_t secondary,
                                               const float world[3], const float* offset) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w.ShowHitPoints(s, value, flag, skipEmpty, extraValue, extra, secondary, world,
                               offset);
    });
}

// The reference is only tested for null and the unnamed number is ignored; the lamps depend on the
// flag word and the record.
HRESULT TCtrlChild_BattleCockpit_ShowStatusChanges(CTaskInfo* node, std::int32_t s, bool useFlags,
                                                   const void* reference, std::int32_t,
                                                   std::uint32_t flagWord,
                                                   const SCockpitCharaStatus* record,
                                                   const float world[3]) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || reference == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w.ShowStatusChanges(s, useFlags, flagWord, record, world);
    });
}

namespace {

// Bits of the skill's flags that the two skill mark functions test.
constexpr std::uint32_t kSetUpSkill = 0x20;
constexpr std::uint32_t kVanishingSkill = 0x10;

}  // namespace

// Shows the mark of a skill at a world position. The arguments are checked even when skip is set,
// and a skill with both flags gets only the set-up mark, because that is tested first.
HRESULT TCtrlChild_BattleCockpit_ShowSkillMarkAt3D(CTaskInfo* node, std::int32_t s,
                                                   const CSkillInfo* skill, const float* world,
                                                   bool skip) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || skill == nullptr || world == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        if (skip)
            return S_OK;
        const std::uint32_t f = skill->GetFlags();
        if ((f & kSetUpSkill) != 0)
            return w.hitEffectLamp.Add3D(s, 5, world, 0, -21, 0);
        if ((f & kVanishingSkill) != 0)
            return w.hitEffectLamp.Add3D(s, 15, world, 0, -21, 0);
        return S_OK;
    });
}

// Screen version of the skill mark, drawn 21 pixels above y. Here force passes over the set-up
// mark: a skill with both flags then shows the vanishing mark, and one with only the set-up flag
// shows nothing.
HRESULT TCtrlChild_BattleCockpit_ShowSkillMarkAt2D(CTaskInfo* node, std::int32_t s,
                                                   const CSkillInfo* skill, std::int32_t x,
                                                   std::int32_t y, float depth, bool force) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        if (BadSide(s) || skill == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        const std::uint32_t f = skill->GetFlags();
        if ((f & kSetUpSkill) != 0 && !force)
            return w.hitEffectLamp.Add2D(s, 5, x, y - 21, depth, 0);
        if ((f & kVanishingSkill) != 0)
            return w.hitEffectLamp.Add2D(s, 15, x, y - 21, depth, 0);
        return S_OK;
    });
}

HRESULT TCtrlChild_BattleCockpit_AddRoleLamp(CTaskInfo* node, std::int32_t kind, std::int32_t x,
                                             std::int32_t y, float depth) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        // Switched-off role lamps count as success, so callers need not know about the flag.
        if ((w.flags & cockpit::kNoRoleLamps) != 0)
            return S_OK;
        return w.roleLamp.Add(kind, x, y, depth);
    });
}

HRESULT TCtrlChild_BattleCockpit_EndRoleLamps(CTaskInfo* node, bool) {
    return Steer(node, SRCLOC, [](CTWork_BattleCockpit& w) {
        w.roleLamp.End();
        return S_OK;
    });
}

// The answer stays false when the step does not run, so a caller waiting for the lamps is not held
// up by a missing cockpit.
bool TCtrlChild_BattleCockpit_IsRoleLampBusy(CTaskInfo* node) {
    bool busy = false;
    (void)Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        busy = w.roleLamp.IsBusy();
        return S_OK;
    });
    return busy;
}

// Covers both the number lamps and the effect lamps, so it turns false only when neither group is
// busy.
bool TCtrlChild_BattleCockpit_IsHitLampBusy(CTaskInfo* node) {
    bool busy = false;
    (void)Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        busy = w.hitPointLamp.IsBusy() || w.hitEffectLamp.IsBusy();
        return S_OK;
    });
    return busy;
}

HRESULT TCtrlChild_BattleCockpit_SetViewTransform(CTaskInfo* node, const gpu::Matrix* m) {
    return Steer(node, SRCLOC, [&](CTWork_BattleCockpit& w) {
        // A missing matrix is reported but not returned as a failure, and the lamps keep their
        // last projection.
        if (m == nullptr) {
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            return S_OK;
        }
        w.SetViewTransform(*m);
        return S_OK;
    });
}

// Gives back the video memory of the glyph pages. The mark is set first and makes Draw return
// early until Restore succeeds.
HRESULT TCtrlChild_BattleCockpit_Surrender(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleCockpit& w) {
        w.surrendered = true;
        return w.glyphCache.ReleasePagesVideoMemory();
    });
}

HRESULT TCtrlChild_BattleCockpit_Restore(CTaskInfo* node) {
    return Steer(node, SRCLOC, [](CTWork_BattleCockpit& w) {
        const HRESULT hr = w.glyphCache.RestorePages();
        // Drawing resumes only when the pages are back; after a failure the cockpit stays hidden
        // and Restore can be called again.
        if (Succeeded(hr))
            w.surrendered = false;
        return hr;
    });
}

}  // namespace talvenia::game::battle
