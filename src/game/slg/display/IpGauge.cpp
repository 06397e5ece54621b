/*
 * Draws and runs the gauge along the bottom of the screen, with unit marks placed by their ratio,
 * and the small menu that picks one unit from several candidates. The gauge task splits the shared
 * unit list into a player and an enemy side in its move functions; its draw function turns each
 * side into marks with LayoutGaugeSide() and paints scale, corner and marks in that order. The
 * menu task is separate: TMakeITGaugeUnit() builds its rows from the caller's candidate list,
 * TMvMenu_Input() moves the selection, and TMvMenu_Decide() writes the result back into that list.
 * Both draw through one shared plane, whose colours and blend mode carry over between calls.
 */
#include "game/slg/display/IpGauge.h"

#include <algorithm>
#include <cstdio>

#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/display/SlgDisplayState.h"
#include "game/slg/display/StatePanel.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kX0 = 48, kY0 = 522;
constexpr std::uint32_t kScaleTexture = 8;
constexpr std::uint32_t kCornerTexture = 10;
constexpr std::uint32_t kMarkTexture = 0;
// Seven stops bound the six segments of the bar. DrawScale() masks off the top byte and puts in
// its own alpha.
constexpr std::uint32_t kColourStops[7] = {0xFF7B02D4, 0xFFB207C9, 0xFFE51AB8, 0xFFFF34A4,
                                           0xFFFF5094, 0xFFFF7187, 0xFFFF9683};
constexpr std::uint32_t kMenuPage[2] = {128, 128};
constexpr std::uint8_t kMenuRowAlpha = 224;

CWork_IpGauge* GaugeWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_IpGauge*>(node->GetWork()) : nullptr;
}

CWork_IpGaugeUnit* MenuWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_IpGaugeUnit*>(node->GetWork()) : nullptr;
}

// Builds the table for one row of small digits, 16 pixels high and starting at top in the mark
// texture. The glyphs differ in width: 0 spans 13 pixels, 1 spans 8 and the others 12, and each
// advance matches. Glyphs past 9 keep an empty rectangle and an advance of 0.
engine::SDigitTable MakeMarkDigits(std::int32_t top) {
    static constexpr std::int32_t kLeft[10] = {0, 14, 23, 36, 49, 62, 75, 88, 101, 114};
    static constexpr std::int32_t kRight[10] = {13, 22, 35, 48, 61, 74, 87, 100, 113, 126};
    static constexpr std::int32_t kAdvance[engine::kDigitGlyphs] = {13, 8,  12, 12, 12, 12,
                                                                    12, 12, 12, 12, 0,  0};
    std::int32_t rects[engine::kDigitGlyphs][4] = {};
    for (int d = 0; d < 10; ++d) {
        rects[d][0] = kLeft[d];
        rects[d][1] = top;
        rects[d][2] = kRight[d];
        rects[d][3] = top + 16;
    }
    engine::SDigitTable table;
    (void)table.Init(rects, kAdvance);
    return table;
}

// Draws the entry at index (depth d) and the entries that join its cluster
// under it; the number of entries covered.
std::int32_t LayoutCluster(SMMUnitIPInfo* const* list, std::int32_t count, std::int32_t index,
                           std::int32_t depth, float anchor, bool enemy, std::uint8_t a,
                           std::vector<SGaugeMark>* out) {
    const SMMUnitIPInfo& e = *list[index];
    // Counted from the head of the cluster, which has depth 0, so an entry at depth 2 that nothing
    // joins returns 3. The deepest call's value is passed back up unchanged.
    std::int32_t result = depth + 1;
    // An excluded entry gets no mark and ends the cluster, yet it counts as covered, so the caller
    // steps over it.
    if (e.ratio <= -1.0f || (e.unit != nullptr && e.unit->TestFlag(unitbit::kExcludedFromTime)))
        return result;
    // The gap is measured to the head's ratio and not to the neighbour's, so a chain of close
    // marks still breaks once it falls kGaugeClusterSpan behind the head. With a negative anchor
    // the following entries join until the list ends or an excluded one stops the recursion.
    if (index + 1 < count && (anchor < 0 || anchor - list[index + 1]->ratio < kGaugeClusterSpan))
        result = LayoutCluster(list, count, index + 1, depth + 1, anchor, enemy, a, out);
    // Tested after the recursion, so an entry without a mark type still lets those under it be
    // laid out and keeps its place in the depth count.
    const int kind = SLGGetUnitMarkType(e.unit);
    if (kind == 0)
        return result;
    auto px = static_cast<std::int32_t>(e.ratio * static_cast<float>(kGaugeScaleLength));
    std::uint8_t alpha = a;
    // The unsigned comparison catches a negative px together with one past the scale's end,
    // because -1 turns into 4294967295.
    if (static_cast<std::uint32_t>(px) > static_cast<std::uint32_t>(kGaugeScaleLength)) {
        // Below 0 the mark stays at the row origin and fades as the ratio falls.
        px = 0;
        // With a 255 and a ratio of -0.25 the product is cut to -63, whose low byte is 193; at
        // -0.5 it is -127, which gives 129.
        alpha = static_cast<std::uint8_t>(static_cast<std::int32_t>(a * e.ratio) & 0xFF);
    }
    SGaugeMark m;
    m.entry = &e;
    m.kind = kind;
    m.depth = depth;
    // Each depth shifts the mark 3 pixels right and 8 pixels away from its row, down for the enemy
    // and up for the player. Depth 2 therefore lies 6 right and 16 off the row.
    m.x = kGaugeRowX + px + 3 * depth;
    m.y = enemy ? kGaugeEnemyRowY + 8 * depth : kGaugePlayerRowY - 8 * depth;
    m.alpha = alpha;
    // Pushed after the recursion, so deeper entries come first in the list and the head of the
    // cluster is painted last, on top of them.
    out->push_back(m);
    return result;
}

engine::CMMPlane& Plane() {
    return engine::GetSLGSpriteDrawer();
}

// Draws a piece at the size of its source rectangle. With a null texture the rectangle just gives
// the size, and the colour comes from the vertex diffuse set beforehand.
HRESULT Piece(CVTexture* texture, const gpu::Rect& source, std::int32_t x, std::int32_t y) {
    return Plane().BuildAndDrawQuad(static_cast<float>(x), static_cast<float>(y), texture, &source,
                                    1, 1, 0);
}

HRESULT DrawScale(std::uint8_t a) {
    engine::CMMPlane& plane = Plane();
    plane.SetAlphaBlendStates();
    // The band: a fade-in, a body and a fade-out, untextured black.
    const struct {
        // The strips join without a gap: 480 to 496, 496 to 575 and 575 to 591. Their alphas are
        // fixed and do not follow a.
        std::int32_t y, h;
        std::uint8_t top, bottom;
    } strips[] = {{480, 16, 0, 96}, {496, 79, 96, 96}, {575, 16, 96, 0}};
    HRESULT hr = S_OK;
    for (const auto& s : strips) {
        plane.SetVertexDiffuse(0, std::uint32_t{s.top} << 24);
        plane.SetVertexDiffuse(1, std::uint32_t{s.top} << 24);
        plane.SetVertexDiffuse(2, std::uint32_t{s.bottom} << 24);
        plane.SetVertexDiffuse(3, std::uint32_t{s.bottom} << 24);
        if (hr = Piece(nullptr, {0, 0, kVirtualScreenWidth, s.h}, 0, s.y); Failed(hr))
            return hr;
    }
    const std::uint32_t alpha = std::uint32_t{a} << 24;
    // Neighbouring segments share a colour stop, so the gradient has no visible step. The segments
    // are 100 wide and run from x 99 to 699.
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t left = alpha | (kColourStops[i] & 0xFFFFFF);
        const std::uint32_t right = alpha | (kColourStops[i + 1] & 0xFFFFFF);
        plane.SetVertexDiffuse(0, left);
        plane.SetVertexDiffuse(2, left);
        plane.SetVertexDiffuse(1, right);
        plane.SetVertexDiffuse(3, right);
        if (hr = Piece(nullptr, {0, 0, 100, 6}, kX0 + 51 + 100 * i, kY0 + 11); Failed(hr))
            return hr;
    }
    CVTexture* texture = GetCommonTexture(kScaleTexture);
    if (texture == nullptr)
        return E_FAIL;
    // The textured pieces below must not pick up the last segment's tint.
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    plane.SetAdditiveBlendStates();
    for (int i = 0; i < 6 && Succeeded(hr); ++i)
        hr = Piece(texture, {1, 80, 101, 96}, kX0 + 51 + 100 * i, kY0 + 6);
    plane.SetAlphaBlendStates();
    // The frame over the bar has a left end, a right end and four equal middle pieces between
    // them.
    if (Succeeded(hr))
        hr = Piece(texture, {1, 104, 101, 110}, kX0 + 51, kY0 + 11);
    if (Succeeded(hr))
        hr = Piece(texture, {1, 120, 101, 126}, kX0 + 551, kY0 + 11);
    for (int i = 0; i < 4 && Succeeded(hr); ++i)
        hr = Piece(texture, {1, 112, 101, 118}, kX0 + 151 + 100 * i, kY0 + 11);
    plane.SetAdditiveBlendStates();
    // The ticks stand 60 apart in two groups of four that mirror each other around the taller
    // centre piece at offset 350. The Succeeded() test turns the rest of the loop into a no-op
    // after a failure.
    for (const std::int32_t tick : {110, 170, 230, 290, 412, 472, 532, 592})
        if (Succeeded(hr))
            hr = Piece(texture, {64, 0, 67, 24}, kX0 + tick, kY0 + 5);
    if (Succeeded(hr))
        hr = Piece(texture, {72, 0, 77, 32}, kX0 + 350, kY0 - 3);
    plane.SetAlphaBlendStates();
    if (Succeeded(hr))
        hr = Piece(texture, {0, 0, 51, 28}, kX0, kY0);
    if (Succeeded(hr))
        hr = Piece(texture, {0, 32, 54, 60}, kX0 + 649, kY0);
    if (Succeeded(hr))
        hr = Piece(texture, {64, 32, 104, 48}, kX0 + 22, kY0 - 12);
    if (Succeeded(hr))
        hr = Piece(texture, {64, 48, 104, 64}, kX0 + 22, kY0 + 26);
    return hr;
}

HRESULT DrawCorner(std::uint8_t a) {
    CVTexture* texture = GetCommonTexture(kCornerTexture);
    if (texture == nullptr)
        return E_FAIL;
    engine::CMMPlane& plane = Plane();
    plane.SetAlphaBlendStates();
    plane.SetQuadDiffuseAll((std::uint32_t{a} << 24) | 0xFFFFFF);
    HRESULT hr = Piece(texture, {0, 168, 144, 224}, 0, 544);
    if (Succeeded(hr))
        hr = Piece(texture, {0, 224, 24, 248}, 16, 556);
    int turns = 0, total = 0;
    // The turn number is drawn with the state panel's digits, but from the corner texture and with
    // the gauge's alpha.
    GetTurnCounts(&turns, &total);
    CPlaneDigits digits(texture);
    if (Succeeded(hr))
        hr = engine::DrawDigitsGrouped(&digits, StatePanelDigits(), texture->GetD3DTexturePtr(), 84,
                                       582, turns, a);
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    return hr;
}

HRESULT DrawMarks(CWork_IpGauge& work, std::uint8_t a) {
    CVTexture* texture = GetCommonTexture(kMarkTexture);
    if (texture == nullptr)
        return E_FAIL;
    engine::CMMPlane& plane = Plane();
    plane.SetAlphaBlendStates();
    CPlaneDigits digits(texture);
    // The player side is painted first, so enemy marks lie on top where the two overlap.
    for (const bool enemy : {false, true}) {
        const int side = enemy ? 1 : 0;
        for (const SGaugeMark& m :
             LayoutGaugeSide(work.GetSideEntries(side), work.GetSideEntryCount(side), enemy, a)) {
            const gpu::Rect& r = SLGUnitMarkRect(static_cast<std::uint32_t>(m.kind), false);
            const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
            plane.SetQuadDiffuseAll((std::uint32_t{m.alpha} << 24) | 0xFFFFFF);
            // The mark's centre in whole pixels.
            const std::int32_t centreX = m.x + w / 2, centreY = m.y + h / 2;
            const auto cx = static_cast<float>(centreX);
            const auto cy = static_cast<float>(centreY);
            HRESULT hr = plane.DrawQuadCentred(cx, cy, texture, &r, 1, 1, 0);
            // A highlighted entry is drawn a second time in the same place with additive blending,
            // which brightens it. Alpha blending has to be back before the number is drawn.
            if (Succeeded(hr) && m.entry->highlight != 0) {
                plane.SetAdditiveBlendStates();
                hr = plane.DrawQuadCentred(cx, cy, texture, &r, 1, 1, 0);
                plane.SetAlphaBlendStates();
            }
            // The unit number goes on the outer side of the row, above a player mark and below an
            // enemy one. An entry without a unit has no number.
            if (Succeeded(hr) && m.entry->unit != nullptr)
                hr = engine::DrawDigits(
                    &digits, GaugeMarkDigits(enemy), texture->GetD3DTexturePtr(), m.x + 25,
                    enemy ? m.y + 27 : m.y - 5, m.entry->unit->unitID, m.alpha, false);
            // The early return also has to reset the colour, or the next user of the shared plane
            // would draw with this mark's alpha.
            if (Failed(hr)) {
                plane.SetQuadDiffuseAll(0xFFFFFFFF);
                return hr;
            }
        }
    }
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    return S_OK;
}

// Does not sort the unit list any more while the gauge fades. The shown state is toggled when the
// alpha arrives, as the counterpart of the toggle that ends TMvGauge_FadeIn().
TaskResult TMvGauge_FadeOut(CTaskInfo* node) {
    CWork_IpGauge* work = GaugeWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_alpha.Step(static_cast<int>(DisplayFrameMs())) == 0) {
        work->ToggleGaugeShown();
        return SlgTaskClose(node);
    }
    return TaskResult::Continue;
}

TaskResult SortOrFail(CWork_IpGauge& work) {
    if (const HRESULT hr = work.SortUnitList(); Failed(hr)) {
        (void)FatalHr(SRCLOC, hr, text::Cp932("SortUnitList() の実行に失敗。"), NameLine::Yes);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult TMvGauge_Idle(CTaskInfo* node) {
    CWork_IpGauge* work = GaugeWork(node);
    return work != nullptr ? SortOrFail(*work) : TaskResult::Error;
}

// Sorts on every call, including the one that hands over to TMvGauge_Idle(), so the marks follow
// the unit list during the fade too.
TaskResult TMvGauge_FadeIn(CTaskInfo* node) {
    CWork_IpGauge* work = GaugeWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_alpha.Step(static_cast<int>(DisplayFrameMs())) == 0) {
        work->ToggleGaugeShown();
        node->SetMoveFunc(&TMvGauge_Idle, nullptr);
    }
    return SortOrFail(*work);
}

TaskResult TDrGauge(CTaskInfo* node) {
    CWork_IpGauge* work = GaugeWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (Failed(engine::SLGBeginScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    (void)engine::SLGSetLinerFiler(g_Graphics.GetDevicePointer(), false, false);
    const HRESULT hr = DrawIpGauge(*work);
    // Closed before hr is checked, so the scene does not stay open when a part of the gauge failed
    // to draw.
    if (Failed(engine::SLGEndScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

// ---- the party choice menu -------------------------------------------------------

TaskResult TMvMenu_Decide(CTaskInfo* node) {
    CWork_IpGaugeUnit* work = MenuWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // A negative selection stands for cancelling: chosen keeps the null that TMakeITGaugeUnit()
    // gave it. Whoever opened the menu reads the outcome from the list, which therefore has to
    // outlive the task.
    if (work->m_selection < 0) {
        engine::dialogparts::RequestSound(4);
    } else {
        engine::dialogparts::RequestSound(1);
        work->m_list->chosen = work->m_list->entries[work->m_selection].unit;
    }
    return SlgTaskClose(node);
}

// Works out the selection first and looks at decide and cancel afterwards, so a click picks the
// row under the pointer in that same call. The switch to TMvMenu_Decide() closes the menu on a
// later call, after the last selection is stored.
TaskResult TMvMenu_Input(CTaskInfo* node) {
    CWork_IpGaugeUnit* work = MenuWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    namespace cmd = engine::input_cmd;
    const lib::CInputPlus& in = lib::GlobalInput();
    const std::int32_t n = work->Rows();
    const std::int32_t before = work->m_selection;
    // The mouse leads from a move or a click until a key is pressed.
    if (in.MouseMoved() || in.KeyTriggered(cmd::kLeftClick | cmd::kRightClick) != 0)
        work->m_mouseMode = true;
    else if (in.KeyTriggered(cmd::kSelectUp | cmd::kSelectDown | cmd::kDecide) != 0)
        work->m_mouseMode = false;
    if (work->m_mouseMode) {
        const std::int32_t mx = in.MouseX(), my = in.MouseY();
        // Cleared on each call, so a pointer outside the rows selects nothing and a left click
        // there ends up as a cancel.
        work->m_selection = -1;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t top = work->m_y + i * work->m_rowH;
            // The right and bottom edges are excluded, so a pixel on the border of two rows
            // belongs to the lower one alone.
            if (mx >= work->m_x && mx < work->m_x + work->m_rowW && my >= top &&
                my < top + work->m_rowH)
                work->m_selection = i;
        }
    } else {
        work->m_selection =
            StepGaugeSelection(work->m_selection, n, in.TestButtonMask(cmd::kSelectUp) != 0,
                               in.TestButtonMask(cmd::kSelectDown) != 0,
                               in.KeyTriggered(cmd::kSelectUp | cmd::kSelectDown) != 0);
    }
    // Compared with the value from the start of the call, so the sound also plays when the pointer
    // leaves the rows.
    if (work->m_selection != before)
        engine::dialogparts::RequestSound(0);
    // Decide is tested before cancel and wins if both are pressed together. Deciding by key with
    // nothing selected also cancels.
    if (in.KeyTriggered(cmd::kDecide | cmd::kLeftClick) != 0) {
        node->SetMoveFunc(&TMvMenu_Decide, nullptr);
    } else if (in.KeyTriggered(cmd::kCancel | cmd::kMenu | cmd::kRightClick) != 0) {
        work->m_selection = -1;
        node->SetMoveFunc(&TMvMenu_Decide, nullptr);
    }
    return TaskResult::Continue;
}

TaskResult TDrMenu(CTaskInfo* node) {
    CWork_IpGaugeUnit* work = MenuWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (Failed(engine::SLGBeginScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    const HRESULT hr = DrawSelectionMenu(*work);
    if (Failed(engine::SLGEndScene(work)))
        return FatalTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    return Failed(hr) ? TaskResult::Error : TaskResult::Continue;
}

// The texts are released while the work can still be reached through the node, before the common
// release runs.
TaskResult MenuRelease(CTaskInfo* node) {
    if (CWork_IpGaugeUnit* work = MenuWork(node))
        work->ReleaseTexts();
    return SlgTaskRelease(node);
}

}  // namespace

SGaugeUnitList& GaugeUnitList() {
    return SlgDisplayState().gaugeUnits;
}

// Refills the shared list. A successful result carries the number of entries in the HRESULT
// itself, so 5 means five entries; callers must test it with Failed() and not compare it with
// S_OK.
HRESULT RebuildGaugeUnitList(std::int32_t bonus) {
    SGaugeUnitList& units = GaugeUnitList();
    const HRESULT hr = BuildUnitIPInfoList(&units.entries, units.count, bonus);
    // A failure or a missing array counts as an empty list, so later loops over count do not touch
    // entries.
    units.count = Failed(hr) || units.entries == nullptr ? 0 : static_cast<std::int32_t>(hr);
    return hr;
}

// The count is cleared along with the entries, so the next SortUnitList() works on an empty list.
void FreeGaugeUnitList() {
    SGaugeUnitList& units = GaugeUnitList();
    FreeUnitIPInfoList(&units.entries);
    units.count = 0;
}

// Both directions start from a fixed end of the range and not from the current alpha: hiding
// begins at 255 and showing at 0.
void CWork_IpGauge::StartGaugeSlide(int steps, bool hide) {
    if (hide)
        m_alpha.Start(steps, 255, 0);
    else
        m_alpha.Start(steps, 0, 255);
}

// Splits the one shared list into the two sides. The gauge calls this from its move functions, so
// a rebuilt list reaches the marks with the next move.
HRESULT CWork_IpGauge::SortUnitList() {
    const SGaugeUnitList& list = GaugeUnitList();
    m_playerCount = SelectUnitIPInfo(m_player, false, list.entries, list.count);
    m_enemyCount = SelectUnitIPInfo(m_enemy, true, list.entries, list.count);
    return S_OK;
}

// Turns one side's entries into marks, cluster by cluster. The marks keep pointers to the entries,
// so the list must stay alive while they are used. A null list gives no marks.
std::vector<SGaugeMark> LayoutGaugeSide(SMMUnitIPInfo* const* list, std::int32_t count, bool enemy,
                                        std::uint8_t alpha) {
    std::vector<SGaugeMark> marks;
    std::int32_t rank = 1;
    for (std::int32_t i = 0; list != nullptr && i < count; ++rank) {
        const std::int32_t covered =
            LayoutCluster(list, count, i, 0, list[i]->ratio, enemy, alpha, &marks);
        // Only the head of a cluster receives a rank. If the first two of three entries share a
        // cluster, entry 0 gets rank 1, entry 1 keeps its old value and entry 2 gets rank 2.
        list[i]->rank = rank;
        // Steps past the whole cluster; the lower bound of 1 keeps the loop moving.
        i += std::max(covered, 1);
    }
    return marks;
}

void GetTurnCounts(int* turns, int* total) {
    SLGCtrl().GetTurnCounts(turns, total);
}

void InitDigitLayout(engine::SDigitTable* layout) {
    if (layout != nullptr)
        *layout = StatePanelDigits();
}

// The tables are built on the first call and shared afterwards, so the returned reference stays
// valid. Their texture rows start at 40 and 56, directly below each other.
const engine::SDigitTable& GaugeMarkDigits(bool enemy) {
    static const engine::SDigitTable player = MakeMarkDigits(40);
    static const engine::SDigitTable enemies = MakeMarkDigits(56);
    return enemy ? enemies : player;
}

// Paints from back to front. The alpha is clamped before it is narrowed to a byte, since a value
// such as 256 would otherwise wrap to 0.
HRESULT DrawIpGauge(CWork_IpGauge& work) {
    const auto a = static_cast<std::uint8_t>(std::clamp(work.m_alpha.GetValue(), 0, 255));
    if (const HRESULT hr = DrawScale(a); Failed(hr))
        return FatalHr(SRCLOC, hr, "error", NameLine::Yes);
    if (const HRESULT hr = DrawCorner(a); Failed(hr))
        return FatalHr(SRCLOC, hr, "error", NameLine::Yes);
    return DrawMarks(work, a);
}

HRESULT TMakeIPGauge(CTaskInfo* parent, CTaskInfo** slot, std::int32_t /*unused*/) {
    if (parent == nullptr || slot == nullptr)
        return ReportBadParent(SRCLOC);
    CWork_IpGauge* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kIpGaugeMovePriority, &TMvGauge_FadeIn,
                                                  kIpGaugeMovePriority + 10, &TDrGauge},
                                     &work);
    if (Failed(made) || work == nullptr) {
        Report(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("タスクのメモリ確保に失敗"));
        return E_OUTOFMEMORY;
    }
    // A new task already starts in TMvGauge_FadeIn() through its spec. One that was there before
    // is put back to it, so a gauge that is fading out comes up again.
    if (made == S_OK)
        engine::EnableTask(*slot);
    else
        (*slot)->SetMoveFunc(&TMvGauge_FadeIn, nullptr);
    work->StartGaugeSlide(kIpGaugeFadeSteps, false);
    return S_OK;
}

// Without a gauge on the node there is nothing to end, and the result is S_OK. At once means no
// fade; otherwise TMvGauge_FadeOut() closes the task when the alpha reaches 0.
HRESULT TCtrlChild_IPGauge_Kill(CTaskInfo* node, bool atOnce) {
    CWork_IpGauge* work = GaugeWork(node);
    if (work == nullptr)
        return S_OK;
    if (atOnce) {
        (void)SlgEndTaskNow(node);
    } else {
        work->StartGaugeSlide(kIpGaugeFadeSteps, true);
        node->SetMoveFunc(&TMvGauge_FadeOut, nullptr);
    }
    return S_OK;
}

// An index outside the array gives 0, which cannot be told from an entry whose ratio really is 0.
float SGaugeCandidates::GetEntryRatio(std::int32_t i) const {
    return i >= 0 && i < kGaugeMenuRows ? entries[i].ratio : 0.0f;
}

std::int32_t SGaugeCandidates::GetEntryValue(std::int32_t i) const {
    return i >= 0 && i < kGaugeMenuRows && entries[i].unit != nullptr ? entries[i].unit->unitID : 0;
}

// The count may be larger than the array, so it is limited here; loops over the rows rely on this
// bound. Without a list there are no rows.
std::int32_t CWork_IpGaugeUnit::Rows() const {
    return m_list != nullptr ? std::clamp(m_list->count, 0, kGaugeMenuRows) : 0;
}

void CWork_IpGaugeUnit::ReleaseTexts() {
    for (engine::CTalvTextOut& out : m_textDraw)
        out.Release();
}

// Prepares one text per row, measures them all and then places the menu. The list must not be
// null; it is kept by pointer and not copied. After a failure the size and position are not
// updated.
HRESULT CWork_IpGaugeUnit::Init(SGaugeCandidates* list, bool top) {
    // The work may come from a menu that was already open, so its old texts go first.
    ReleaseTexts();
    m_top = top;
    m_list = list;
    std::int32_t widest = 0, tallest = 0;
    for (std::int32_t i = 0; i < Rows(); ++i) {
        engine::CTalvTextOut& out = m_textDraw[i];
        if (const HRESULT hr = out.Startup(&g_Graphics, 1, kMenuPage); Failed(hr))
            return FatalHr(SRCLOC, hr, text::Cp932("CTalvTextOut::Startup() の実行に失敗。"),
                           NameLine::Yes);
        // The header is filled in before SetText(), so the text is laid out and measured with
        // these settings.
        engine::STextBlock& h = out.Header();
        h.faceId = 2;
        h.height = 14;
        h.weight = 100;
        h.style.flags &= ~0x30000u;
        h.style.shadowX = h.style.shadowY = 0;
        h.style.shadowAlpha = 0;
        h.style.shadowColour = 0;
        char text[64];
        (void)std::snprintf(text, sizeof text, text::Cp932("第 %02d 部隊"), list->GetEntryValue(i));
        if (const HRESULT hr = out.SetText(text); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932("CTalvTextOut::UpdateBuffer( %s ) の実行に失敗。"), text);
            ReportHResultError(SRCLOC, hr);
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
        gpu::Rect area{};
        if (const HRESULT hr = out.Field().GetBoundingRect(&area, false); Failed(hr))
            return FatalHr(SRCLOC, hr, text::Cp932("CTalvTextOut::GetDrawArea() の実行に失敗。"),
                           NameLine::Yes);
        widest = std::max(widest, area.right - area.left);
        tallest = std::max(tallest, area.bottom - area.top);
    }
    // All rows take the size of the largest text. The 20 leaves 10 pixels on either side and the 4
    // leaves 2 above and below, matching the offsets in DrawSelectionMenu(). Texts of up to 90 by
    // 14 give rows of 110 by 18.
    m_rowW = widest + 20;
    m_rowH = tallest + 4;
    const SPoint p = GaugeMenuPosition(*list, top, m_rowW, m_rowH, Rows());
    m_x = p.x;
    m_y = p.y;
    // Nothing is selected at the start; a pointer over a row or a first key press changes that.
    m_selection = -1;
    return S_OK;
}

// Centres the menu on the mark of the first candidate. With a mark 30 by 30 and three rows of 110
// by 18, it starts 40 pixels left of the mark and 12 above it, before the screen limits are
// applied.
SPoint GaugeMenuPosition(const SGaugeCandidates& list, bool top, std::int32_t rowW,
                         std::int32_t rowH, std::int32_t rows) {
    const SMMUnitIPInfo& first = list.entries[0];
    // Without a first unit on the scale there is no mark to centre on, and the default point is
    // returned.
    if (list.count < 1 || first.unit == nullptr || first.ratio < 0)
        return {};
    const gpu::Rect& mark =
        SLGUnitMarkRect(static_cast<std::uint32_t>(SLGGetUnitMarkType(first.unit)), false);
    const std::int32_t mw = mark.right - mark.left, mh = mark.bottom - mark.top;
    SPoint p;
    p.x = static_cast<std::int32_t>(first.ratio * static_cast<float>(kGaugeScaleLength)) +
          (mw >> 1) + kGaugeRowX - (rowW >> 1);
    if (p.x + rowW > kVirtualScreenWidth)
        p.x = kVirtualScreenWidth - rowW;
    // Side 1 uses the enemy row and other values the player row; top lifts the menu by 470 pixels.
    p.y = (first.side == 1 ? kGaugeEnemyRowY : kGaugePlayerRowY) - (top ? 470 : 0) + (mh >> 1) -
          ((rowH * rows) >> 1);
    if (p.y + rowH * rows > kVirtualScreenHeight)
        p.y = kVirtualScreenHeight - rowH * rows;
    return p;
}

// Pure step function for the keyboard, with wrapping at both ends. Of three rows, up from 0 gives
// (0 + 3 - 1) % 3 = 2 and down from 2 gives 0. Up wins if both are given.
std::int32_t StepGaugeSelection(std::int32_t selection, std::int32_t rows, bool up, bool down,
                                bool newlyPressed) {
    if (rows < 1)
        return -1;
    // From no selection, a fresh press of either key lands on the first row; a key merely held
    // down does not select anything.
    if (selection < 0)
        return newlyPressed ? 0 : selection;
    if (up)
        return (selection + rows - 1) % rows;
    if (down)
        return (selection + 1) % rows;
    return selection;
}

// Draws the rows from top to bottom and stops at the first failure, which is reported once more
// for the whole menu.
HRESULT DrawSelectionMenu(CWork_IpGaugeUnit& work) {
    HRESULT hr = S_OK;
    for (std::int32_t i = 0; i < work.Rows() && Succeeded(hr); ++i) {
        const bool selected = i == work.m_selection;
        const std::int32_t y = work.m_y + i * work.m_rowH;
        engine::SLGDrawItem row;
        row.x = static_cast<float>(work.m_x);
        row.y = static_cast<float>(y);
        row.source = {0, 0, work.m_rowW, work.m_rowH};
        // The selected row is inverted, with a white field and black text; the others have white
        // text on black.
        row.rgb = selected ? 0xFFFFFF : 0;
        row.alpha = kMenuRowAlpha;
        if (hr = engine::DrawSLGItemsB(1, &row, 0); Failed(hr)) {
            (void)FatalHr(SRCLOC, hr, text::Cp932("PlaneCtrlDraw() に失敗"), NameLine::Yes);
            break;
        }
        const std::uint32_t colour = selected ? 0 : 0xFFFFFF;
        if (hr = work.m_textDraw[i].DrawText(work.m_x + 10, y + 2, nullptr, 256, colour);
            Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error,
                   text::Cp932("m_textDraw[%d].DrawText( %d, %d, NULL, %d, 0x%08x ) に失敗"), i,
                   work.m_x + 10, y + 2, kMenuRowAlpha, colour);
            ReportHResultError(SRCLOC, hr);
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        }
    }
    if (Failed(hr))
        return FatalHr(SRCLOC, hr, text::Cp932("CWork_IpGaugeUnit::DrawSelectionMenu() に失敗"),
                       NameLine::Yes);
    return S_OK;
}

HRESULT TMakeITGaugeUnit(CTaskInfo* parent, CTaskInfo** slot, bool top, SGaugeCandidates* list) {
    if (parent == nullptr || slot == nullptr || list == nullptr)
        return ReportBadParent(SRCLOC);
    // An empty list is refused before a task is made, because the menu is placed by its first
    // entry.
    if (list->count < 1)
        return E_INVALIDARG;
    CWork_IpGaugeUnit* work = nullptr;
    const HRESULT made = MakeSlgTask(slot, parent,
                                     SSlgTaskSpec{nullptr, kIpGaugeUnitMovePriority, &TMvMenu_Input,
                                                  kIpGaugeUnitMovePriority + 10, &TDrMenu},
                                     &work);
    if (Failed(made) || work == nullptr)
        return E_FAIL;
    if (made == S_OK) {
        (*slot)->SetReleaseCallback(&MenuRelease);
        engine::EnableTask(*slot);
    }
    // Cleared before the menu runs, so a null after it has closed means that nothing was chosen.
    list->chosen = nullptr;
    engine::dialogparts::RequestSound(3);
    if (const HRESULT hr = work->Init(list, top); Failed(hr)) {
        (void)FatalHr(SRCLOC, hr, text::Cp932("CWork_IpGaugeUnit::Init() に失敗"), NameLine::Yes);
        return hr;
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
