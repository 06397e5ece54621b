/*
 * Draws the marks of the stationed units with their numbers, a turning cursor above the marked
 * unit, and a pulsing highlight over one chosen unit. Marks and cursor belong to one task, whose
 * move function switches between idle and animate as a marked unit appears or goes; the highlight
 * is a second task that looks up its unit's position each frame. Both take their pictures from
 * common texture 0 and draw through the shared sprite drawer, so colour and blend changes have to
 * be undone after use. Failures while drawing are raised as fatal task errors.
 */
#include "game/slg/display/UnitDraw.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kDigitWidths[10] = {13, 8, 12, 12, 12, 12, 12, 12, 12, 12};
constexpr std::uint32_t kPlayerOuter = 0xFF5B72FF, kPlayerTip = 0xFFAFD1E0;
constexpr std::uint32_t kEnemyOuter = 0xFFF08C87, kEnemyTip = 0xFFEB9F9F;

// Cuts the ten digits from a 16 px high row starting at top. The left edges leave one pixel
// between neighbours: digit 1 spans 14 to 22 and digit 2 starts at 23. Edges and widths must be
// changed together. Any glyphs of the table after the ten digits stay empty.
engine::SDigitTable MakeDigits(std::int32_t top) {
    std::int32_t rects[engine::kDigitGlyphs][4] = {};
    std::int32_t widths[engine::kDigitGlyphs] = {};
    static constexpr std::int32_t kLeft[10] = {0, 14, 23, 36, 49, 62, 75, 88, 101, 114};
    for (int d = 0; d < 10; ++d) {
        rects[d][0] = kLeft[d];
        rects[d][1] = top;
        rects[d][2] = kLeft[d] + kDigitWidths[d];
        rects[d][3] = top + 16;
        widths[d] = kDigitWidths[d];
    }
    engine::SDigitTable table;
    (void)table.Init(rects, widths);
    return table;
}

// A kind below 0 or from kMarkKinds up becomes 0, so the result can be used to pick a mark
// rectangle.
std::uint32_t MarkKind(const CSLGUnit& unit) {
    const int kind = SLGGetUnitMarkType(&unit);
    return kind >= 0 && static_cast<std::uint32_t>(kind) < kMarkKinds
               ? static_cast<std::uint32_t>(kind)
               : 0;
}

// Fractions are cut off, not rounded: 25 px at scale 0.5 gives 12.
SSize MarkSize(const gpu::Rect& r, float s) {
    return {static_cast<std::int32_t>(s * static_cast<float>(r.right - r.left)),
            static_cast<std::int32_t>(s * static_cast<float>(r.bottom - r.top))};
}

// Two triangles on the same centre, the smaller one over the larger, which leaves a coloured rim.
// f scales the width alone, so running it between 1 and 0 looks like a turn about the vertical
// axis.
HRESULT DrawCursor(engine::CMMPlane& plane, const CSLGUnit& unit, float f) {
    // The cursor belongs to a marked unit, whose mark is drawn in its selected form at full size,
    // so that form gives the middle.
    const SSize size = MarkSize(SLGUnitMarkRect(MarkKind(unit), true), 1.0f);
    const float x = static_cast<float>(unit.stationing.x + (size.cx >> 1));
    const float y = static_cast<float>(unit.stationing.y - 9);
    const bool enemy = unit.IsEnemy();
    plane.SetQuadDiffuseAll(enemy ? kEnemyOuter : kPlayerOuter);
    HRESULT hr = plane.DrawTriangleCentred(x, y, 24.0f * f, 17.0f, 1, 1, 180);
    if (Succeeded(hr)) {
        plane.SetQuadDiffuseAll(0xFFFFFFFF);
        // Tinting one corner of the white triangle makes the colour run from that corner into
        // white. The quad colour must be set first, since it covers the corners as a whole.
        plane.SetVertexDiffuse(0, enemy ? kEnemyTip : kPlayerTip);
        hr = plane.DrawTriangleCentred(x, y, 20.0f * f, 15.0f, 1, 1, 180);
    }
    // Reached after a failed triangle as well, so the tint does not leak into the next user of the
    // drawer.
    plane.SetQuadDiffuseAll(0xFFFFFFFF);
    return hr;
}

TaskResult TDrUnitDraw(CTaskInfo* node) {
    // Before the camera is placed and while the map's pictures are handed
    // over there is nothing to draw the marks with.
    if (GetSLGCurrentCamera() == nullptr || GetCommonTexture(0) == nullptr)
        return TaskResult::Continue;
    auto* work = dynamic_cast<CWork_UnitDraw*>(node->GetWork());
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    HRESULT hr = DrawPlaceInUnit(device);
    if (Succeeded(hr) && work != nullptr) {
        // The cursor needs a marked unit with a current place and a non-zero stationing value, as
        // its position is read from stationing. It comes after the marks so that it lies over
        // them.
        CSLGUnit* current = SLGCurrentUnit();
        if (current != nullptr && current->GetPlace(kCurrent) != nullptr &&
            current->stationing.value != 0)
            hr = DrawCursor(engine::GetSLGSpriteDrawer(), *current, work->m_cursor.GetValue());
    }
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("DrawPlaceInUnit() に失敗"), NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

// Declared ahead because the idle and animate functions install each other.
TaskResult TMvUnitDraw_Animate(CTaskInfo* node);

// Waits for a marked unit, then starts the cursor at full width. The search is repeated each
// frame, so marking a unit needs no call to this task.
TaskResult TMvUnitDraw_Idle(CTaskInfo* node) {
    auto* work = dynamic_cast<CWork_UnitDraw*>(node->GetWork());
    if (work != nullptr && SLGCurrentUnit() != nullptr) {
        work->m_cursor.StartMs(kCursorTurnMs, 1.0f, 0.0f, 1);
        node->SetMoveFunc(&TMvUnitDraw_Animate, nullptr);
    }
    return TaskResult::Continue;
}

// Narrows and widens like a turning coin, a turn each 800 ms.
TaskResult TMvUnitDraw_Animate(CTaskInfo* node) {
    auto* work = dynamic_cast<CWork_UnitDraw*>(node->GetWork());
    if (work == nullptr)
        return TaskResult::Error;
    // The half-finished turn can be left as it is, because idle starts afresh from full width.
    if (SLGCurrentUnit() == nullptr) {
        node->SetMoveFunc(&TMvUnitDraw_Idle, nullptr);
        return TaskResult::Continue;
    }
    if (work->m_cursor.UpdateMs(DisplayFrameMsFast()) == 0) {
        // The end value tells which half has just finished: 0 means the cursor was narrowing and
        // now widens, otherwise it narrows again. No separate direction is stored.
        if (work->m_cursor.GetValue() <= 0)
            work->m_cursor.StartMs(kCursorTurnMs, 0.0f, 1.0f, -1);
        else
            work->m_cursor.StartMs(kCursorTurnMs, 1.0f, 0.0f, 1);
    }
    return TaskResult::Continue;
}

// Draws the highlight as an enlarged, fading copy of the unit's mark. Without a unit or the
// texture the frame is skipped, not treated as an error.
TaskResult TDrUnitDrawInfo(CTaskInfo* node) {
    auto* work = dynamic_cast<CWork_UnitDrawInfo*>(node->GetWork());
    if (work == nullptr || work->m_unit == nullptr)
        return TaskResult::Continue;
    CVTexture* texture = GetCommonTexture(0);
    if (texture == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    const CSLGUnit& unit = *work->m_unit;
    const bool selected = unit.IsMarked();
    const float s = selected ? 1.0f : unit.drawFactors[2];
    const gpu::Rect& rect = SLGUnitMarkRect(MarkKind(unit), selected);
    const SSize size = MarkSize(rect, s);
    engine::SLGDrawItem item;
    item.texture = texture;
    // The centre comes from the size without the pulse, so the copy swells evenly around the mark
    // instead of drifting to one side.
    item.x = static_cast<float>(work->m_position.x + (size.cx >> 1));
    item.y = static_cast<float>(work->m_position.y + (size.cy >> 1));
    item.source = rect;
    item.scaleX = item.scaleY = work->m_scale.GetValue() * s;
    // A strength of 0.5 gives alpha 127, as the fraction is dropped.
    item.alpha = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(work->m_strength.GetValue() * 255.0f) & 0xFF);
    gpu::Device* device = g_Graphics.GetDevicePointer();
    (void)engine::SLGSetLinerFiler(device, true, true);
    HRESULT hr = engine::DrawSLGItemsA(1, &item, 0);
    if (Succeeded(hr)) {
        // The same item is drawn a second time with additive blending, which brightens it. Normal
        // alpha blending is put back before the result is looked at, so a failed pass does not
        // leave the drawer additive.
        engine::GetSLGSpriteDrawer().SetAdditiveBlendStates();
        hr = engine::DrawSLGItemsA(1, &item, 0);
        engine::GetSLGSpriteDrawer().SetAlphaBlendStates();
    }
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

}  // namespace

const engine::SDigitTable& UnitNumberDigits() {
    static const engine::SDigitTable table = MakeDigits(40);
    return table;
}

// Same left edges and widths as the other table, from the row directly below it, so exchanging the
// two does not shift a number.
const engine::SDigitTable& UnitNumberDigitsAlternate() {
    static const engine::SDigitTable table = MakeDigits(56);
    return table;
}

// Walks the units in order and returns the first marked one, so with several marked the order
// decides. Null when none is marked.
CSLGUnit* SLGCurrentUnit() {
    for (CSLGUnit* u = SLGUnitCtrl().GetFirstOrderUnit(); u != nullptr; u = u->orderNext) {
        if (u->IsMarked())
            return u;
    }
    return nullptr;
}

// Touching an edge still counts as on screen: with a width of 24, x = -24 passes and x = -25 does
// not.
bool IsUnitMarkOnScreen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return !(x > kVirtualScreenWidth || y > kVirtualScreenHeight || x + w < 0 || y + h < 0);
}

// Draws each stationed unit's mark and number in unit order. It fails without the texture or
// device, so callers check for the texture beforehand.
HRESULT DrawPlaceInUnit(gpu::Device* device) {
    CVTexture* texture = GetCommonTexture(0);
    if (texture == nullptr || device == nullptr)
        return E_FAIL;
    // The default states come first, since applying them later could overwrite the depth settings
    // made below.
    g_Graphics.ApplyDefaultStateBlock();
    engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
    if (const HRESULT hr = plane.Init(device); Failed(hr))
        return hr;
    device->SetRenderState(gpu::rs::ZWriteEnable, 1);
    device->SetRenderState(gpu::rs::ZEnable, gpu::rsv::ZTrue);
    // Less-or-equal lets something drawn later at the same depth cover what is there, as a number
    // must on its mark.
    device->SetRenderState(gpu::rs::ZFunc, gpu::rsv::CmpLessEqual);
    CPlaneDigits digits(texture);
    for (CSLGUnit* u = SLGUnitCtrl().GetFirstOrderUnit(); u != nullptr; u = u->orderNext) {
        const CSLGPlace* place = u->GetPlace(kCurrent);
        // Units without a stationing value, a current place or a point on that place have nowhere
        // to be drawn and are passed over.
        if (u->stationing.value == 0 || place == nullptr || place->point == nullptr)
            continue;
        const bool selected = u->IsMarked();
        // drawFactors[2] shrinks or enlarges the whole mark, its number included, but a marked
        // unit ignores it and shows at full size.
        const float s = selected ? 1.0f : u->drawFactors[2];
        const gpu::Rect& rect = SLGUnitMarkRect(MarkKind(*u), selected);
        const SSize size = MarkSize(rect, s);
        const std::int32_t x = u->stationing.x, y = u->stationing.y;
        if (!IsUnitMarkOnScreen(x, y, size.cx, size.cy))
            continue;
        engine::SLGDrawItem item;
        item.texture = texture;
        // Half the size is rounded up here: 25 px gives 13.
        item.x = static_cast<float>(x + ((size.cx + 1) >> 1));
        item.y = static_cast<float>(y + ((size.cy + 1) >> 1));
        item.source = rect;
        // The first two factors stretch width and height separately on top of s. They affect the
        // picture alone; the screen test and the number's place use s.
        item.scaleX = u->drawFactors[0] * s;
        item.scaleY = u->drawFactors[1] * s;
        item.alpha = u->drawAlpha;
        // A failed mark ends the pass for the remaining units, while a failed number is ignored.
        // The number's offset shrinks with the mark: at s = 0.5 it starts 12 px right and 10 px
        // down.
        if (Failed(engine::DrawSLGItemsA(1, &item, 0)))
            return E_FAIL;
        (void)engine::DrawDigitsScaled(&digits, UnitNumberDigits(), texture->GetD3DTexturePtr(),
                                       x + static_cast<std::int32_t>(s * 24.0f),
                                       y + static_cast<std::int32_t>(s * 20.0f), u->unitID,
                                       u->drawAlpha, s);
        plane.SetQuadDiffuseAll(0xFFFFFFFF);
    }
    return S_OK;
}

HRESULT TMakeUnitDraw(CTaskInfo* parent, CTaskInfo** slot) {
    if (parent == nullptr) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "), "TMakeUnitDraw");
        return E_INVALIDARG;
    }
    const HRESULT hr =
        MakeSlgTask<CWork_UnitDraw>(slot, parent,
                                    SSlgTaskSpec{nullptr, kUnitDrawMovePriority, &TMvUnitDraw_Idle,
                                                 kUnitDrawMovePriority + 10, &TDrUnitDraw},
                                    nullptr);
    if (Failed(hr))
        return hr;
    // The device hooks are set once, when the task is new. If the slot already held the task, the
    // call changes nothing and still reports S_OK.
    if (hr == S_OK) {
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&engine::SLGTaskRestoreHook);
    }
    return S_OK;
}

// Growth and fading run for the same time, so the picture has faded out when it reaches 1.5 times
// its size and the jump back to the start is not seen.
void CWork_UnitDrawInfo::RestartPulse() {
    m_scale.StartMs(kPulseMs, 1.0f, 1.5f, -1);
    m_strength.StartMs(kPulseMs, 1.0f, 0.0f, -1);
}

// Steps the pulse and refreshes the position. It also tolerates a null node, and is called
// directly by TMakeUnitDrawInfo besides running as the move function.
TaskResult TMvUnitDrawInfo_Main(CTaskInfo* node) {
    auto* work = node != nullptr ? dynamic_cast<CWork_UnitDrawInfo*>(node->GetWork()) : nullptr;
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMsFast();
    (void)work->m_scale.UpdateMs(ms);
    // The strength counter alone decides the restart; both counters must keep equal durations for
    // that to hold.
    if (work->m_strength.UpdateMs(ms) == 0)
        work->RestartPulse();
    CSLGUnit* unit = work->m_unit;
    CSLGPlace* place = unit != nullptr ? unit->GetPlace(kCurrent) : nullptr;
    // A unit that has lost its place keeps the last known position, and the task goes on.
    if (place == nullptr)
        return TaskResult::Continue;
    StationingRecord record;
    if (const HRESULT hr = GetStationingUnit(work, &record, place); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    // The unit may stand on either side, so both lists are searched slot by slot. If it is in
    // neither, m_position stays unchanged.
    for (int i = 0; i < 16; ++i) {
        if (record.enemyUnits[i] == unit) {
            work->m_position = record.enemyPositions[i];
            break;
        }
        if (record.playerUnits[i] == unit) {
            work->m_position = record.playerPositions[i];
            break;
        }
    }
    return TaskResult::Continue;
}

// One task serves one slot: calling again with another unit moves the existing highlight there.
// The unit is held by pointer and read on later frames, so it must live as long as the highlight
// shows it.
HRESULT TMakeUnitDrawInfo(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit) {
    if (parent == nullptr || unit == nullptr || slot == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "),
                        "TMakeUnitDrawInfo");
    // Refused up front, because the position is looked up through the unit's current place.
    if (unit->GetPlace(kCurrent) == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - 渡されたユニットに拠点情報が含まれていません。 "),
                        "TMakeUnitDrawInfo");
    CWork_UnitDrawInfo* work = nullptr;
    const HRESULT hr =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kUnitDrawInfoMovePriority, &TMvUnitDrawInfo_Main,
                                 kUnitDrawInfoMovePriority + 10, &TDrUnitDrawInfo},
                    &work);
    if (Failed(hr) || work == nullptr)
        return Failed(hr) ? hr : E_FAIL;
    if (hr == S_OK) {
        // No reset hooks: a device reset does not hide the highlight.
        (*slot)->SetLostDeviceFunc(nullptr);
        (*slot)->SetResetDeviceFunc(nullptr);
        engine::EnableTask(*slot);
    }
    // Asking again for the same unit leaves the pulse running, so repeated calls do not make it
    // stutter.
    if (work->m_unit != unit) {
        work->m_unit = unit;
        work->RestartPulse();
    }
    // Run once by hand so that m_position is filled in before the first draw.
    if (TMvUnitDrawInfo_Main(*slot) != TaskResult::Continue)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("TMvUnitDrawInfo_Main() の初回実行で失敗。 "));
    return S_OK;
}

// Only exchanges the move function, so the task closes when that next runs and not inside this
// call. A null node is accepted and does nothing.
HRESULT TCtrlChild_UnitDrawInfo_Kill(CTaskInfo* node) {
    if (node != nullptr)
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
