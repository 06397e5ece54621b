/*
 * Works out where places and unit marks stand on the screen, and answers questions about picking,
 * walls, routes and the units' IP ratios. CalcPlaceWorldToScreen projects the places and stores
 * the results in them; picking and stationing read those, so it has to run after the camera moves
 * and before them. MakeStationingUnit lays out the marks around a place and stores each position
 * in its unit, from where GetStationingUnit reads it back without a new calculation. The IP list
 * is built and sorted by BuildUnitIPInfoList, filtered by SelectUnitIPInfo and released by
 * FreeUnitIPInfoList.
 */
#include "game/slg/display/SlgDisplayUtils.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/animation/MMD3DCamera.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/render3d/SceneQueries.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr int kMarksPerRow = 4;
// Distance in screen pixels from a place's projected point down to the top of its unit blocks. It
// is not scaled with the distance.
constexpr std::int32_t kBlockGap = 5;

// Kinds 0..9: the dummy, then one column per kind; the selected marks
// stand higher in the picture and its kinds 8 and 9 are taller.
constexpr gpu::Rect kNormalMarks[kMarkKinds] = {
    {0, 0, 1, 1},         {0, 168, 23, 202},   {23, 168, 46, 202},   {46, 168, 69, 202},
    {69, 168, 92, 202},   {92, 168, 115, 202}, {115, 168, 138, 202}, {138, 168, 161, 202},
    {161, 168, 190, 202}, {190, 168, 219, 202}};
constexpr gpu::Rect kSelectedMarks[kMarkKinds] = {
    {0, 0, 1, 1},         {0, 120, 23, 158},   {23, 120, 46, 158},   {46, 120, 69, 158},
    {69, 120, 92, 158},   {92, 120, 115, 158}, {115, 120, 138, 158}, {138, 120, 161, 158},
    {161, 120, 190, 161}, {190, 120, 219, 161}};
// Unlike the selected marks, all kinds from 1 on have the same height here, 38; kinds 8 and 9
// differ only by being 29 wide, not 23.
constexpr gpu::Rect kPanelMarks[kMarkKinds] = {
    {0, 0, 1, 1},        {0, 80, 23, 118},   {23, 80, 46, 118},   {46, 80, 69, 118},
    {69, 80, 92, 118},   {92, 80, 115, 118}, {115, 80, 138, 118}, {138, 80, 161, 118},
    {161, 80, 190, 118}, {190, 80, 219, 118}};

// The cast cuts the fraction off: 23 by 34 at scale 0.75 is 17.25 by 25.5 and becomes 17 by 25.
SSize Scaled(const gpu::Rect& r, float scale) {
    return {static_cast<std::int32_t>(static_cast<float>(r.right - r.left) * scale),
            static_cast<std::int32_t>(static_cast<float>(r.bottom - r.top) * scale)};
}

// A negative or too large kind becomes 0, the dummy of one pixel, so the result can always index
// the mark tables.
std::uint32_t MarkKind(const CSLGUnit& unit) {
    const int kind = SLGGetUnitMarkType(&unit);
    return kind >= 0 && static_cast<std::uint32_t>(kind) < kMarkKinds
               ? static_cast<std::uint32_t>(kind)
               : 0;
}

// The caller passes its own SRCLOC, so the report names the place of the bad call and not this
// helper.
HRESULT BadArgument(const CSourceLocation& where) {
    return ReportHr(E_INVALIDARG, where, ReportLevel::Error, "%s",
                    text::Cp932("与えられた引数が不正です。"));
}

// A side with exactly kUnitsPerSide units passes; one more fails. Both stationing functions check
// this before they touch the record.
HRESULT CheckSideCounts(const CSLGPlace& place) {
    for (const int count :
         {CSLGPlace::CountUnits(place.enemyUnits), CSLGPlace::CountUnits(place.playerUnits)}) {
        if (count > kUnitsPerSide)
            return ReportHr(
                E_FAIL, SRCLOC, ReportLevel::Error,
                text::Cp932("拠点に駐屯している味方部隊の数が規定数以上です。[%d / %d]"), count,
                kUnitsPerSide);
    }
    return S_OK;
}

bool IsActive(const CSLGPlace& place) {
    return (place.placeFlags & kPlaceClosed) == 0;
}

}  // namespace

engine::CMMD3DCamera* GetSLGCurrentCamera() {
    // A far plane above 0 is the sign that the map camera has been set up. Before that callers get
    // null and must handle it.
    engine::CMMD3DCamera& camera = SlgMapCamera();
    return camera.FarPlane() > 0 ? &camera : nullptr;
}

const gpu::Rect& SLGUnitMarkRect(std::uint32_t kind, bool selected) {
    const gpu::Rect* table = selected ? kSelectedMarks : kNormalMarks;
    // A kind out of range quietly gives the dummy, whereas GetScaledRectSize below rejects it with
    // E_INVALIDARG.
    return table[kind < kMarkKinds ? kind : 0];
}

// The unit is not looked at: index and marked alone choose the rectangle. On failure *out is left
// as it was.
HRESULT GetScaledRectSize(SSize* out, std::uint32_t index, const CSLGUnit*, bool marked,
                          float scale) {
    if (out == nullptr || index >= kMarkKinds)
        return E_INVALIDARG;
    *out = Scaled(SLGUnitMarkRect(index, marked), scale);
    return S_OK;
}

HRESULT GetMarkRectSize(SSize* out, std::uint32_t index) {
    if (out == nullptr || index >= kMarkKinds)
        return E_INVALIDARG;
    *out = Scaled(kPanelMarks[index], 1.0f);
    return S_OK;
}

float SLGDistanceScale(const CSLGPlace* place) {
    if (place == nullptr)
        return 1.0f;
    // Full size up to a distance of 1200, then shrinking evenly to half size at 3500, where it
    // stays. At 2350 the excess is 1150, half of 2300, which gives 0.75.
    const float beyond = place->viewDistance - 1200.0f;
    // Written as a negated test so that a distance that is not a number also gives full size.
    if (!(beyond > 0))
        return 1.0f;
    return std::clamp(1.0f - beyond / 2300.0f * 0.5f, 0.5f, 1.0f);
}

bool CalcUnitMarkPosition(const engine::CMMD3DCamera& camera, const CSLGUnit& unit,
                          const float* point, SPoint* position, float* depth) {
    const CSLGPlace* place = unit.GetPlace(kCurrent);
    // The point given by the caller wins over the unit's place; with neither, the world origin is
    // used, so there is always something to project.
    const float* at = point != nullptr                              ? point
                      : place != nullptr && place->point != nullptr ? place->point->position
                                                                    : nullptr;
    const float origin[3] = {};
    if (at == nullptr)
        at = origin;
    engine::SPlaceView view;
    (void)engine::ComputePlaceView(camera, &view, at[0], at[1], at[2], kVirtualScreenWidth,
                                   kVirtualScreenHeight, nullptr);
    const bool selected = unit.IsMarked();
    // A marked unit is drawn at full size however far away it is. Others use the distance scale
    // that MakeStationingUnit left in drawFactors[2].
    const float scale = selected ? 1.0f : unit.drawFactors[2];
    const SSize size = Scaled(SLGUnitMarkRect(MarkKind(unit), selected), scale);
    if (position != nullptr) {
        // Centres the mark over the projected point and lets its lower edge end three scaled
        // pixels above it. For a 23 by 34 mark at scale 1 and the point (400, 300), the corner is
        // (389, 263) and the lower edge 297.
        position->x = view.x - (size.cx >> 1);
        position->y = view.y - (static_cast<std::int32_t>(scale * 3.0f) + size.cy);
    }
    if (depth != nullptr)
        *depth = view.depth;
    // Position and depth are filled in even when the point lies behind the camera, so callers have
    // to heed this result.
    return view.inFront;
}

HRESULT CalcStationingCommandUnit(const void* owner, CSLGUnit* unit, const float* point,
                                  SPoint* position, float* depth) {
    // owner is only tested for null, never used.
    if (owner == nullptr)
        return BadArgument(SRCLOC);
    // No unit is not an error, but position and depth are then not written.
    if (unit == nullptr)
        return S_OK;
    // A current place is demanded even when the caller gives a point of its own.
    if (unit->GetPlace(kCurrent) == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("指定されたユニットに拠点がセットされていません。"));
    const engine::CMMD3DCamera* camera = GetSLGCurrentCamera();
    if (camera == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("カメラが設定されていません。"));
        return E_FAIL;
    }
    SPoint at;
    float z = 0;
    const bool inFront = CalcUnitMarkPosition(*camera, *unit, point, &at, &z);
    // The result is also stored in the unit, where MakeStationingUnit picks up the visibility and
    // GetStationingUnit the position.
    unit->stationing.value = inFront ? 1 : 0;
    unit->stationing.x = at.x;
    unit->stationing.y = at.y;
    if (position != nullptr)
        *position = at;
    if (depth != nullptr)
        *depth = z;
    return S_OK;
}

// Positions are relative to the block's top left corner, and the return value is the width of the
// widest row. Five marks of kind 1 at scale 1 stand at x 0, 23, 46 and 69 with y 0, and the fifth
// at (0, 34); the width is 92.
std::int32_t LayoutStationBlock(CSLGUnit* const (&units)[16], SPoint (&positions)[16],
                                float scale) {
    std::int32_t widest = 0, rowWidth = 0, rowTop = 0, rowHeight = 0;
    int inRow = 0;
    for (int i = 0; i < kUnitsPerSide; ++i) {
        // An empty entry takes no room, so the marks close up; its position is not written.
        if (units[i] == nullptr)
            continue;
        // The row is broken just before a fifth mark is placed, not after the fourth, so a side of
        // exactly four does not start an empty row.
        if (inRow == kMarksPerRow) {
            rowTop += rowHeight;
            rowWidth = rowHeight = 0;
            inRow = 0;
        }
        // The unselected size is used for marked units too, so selecting a unit does not shift its
        // neighbours.
        const SSize size = Scaled(SLGUnitMarkRect(MarkKind(*units[i]), false), scale);
        positions[i] = {rowWidth, rowTop};
        rowWidth += size.cx;
        rowHeight = std::max(rowHeight, size.cy);
        widest = std::max(widest, rowWidth);
        ++inRow;
    }
    return widest;
}

HRESULT MakeStationingUnit(const void* owner, StationingRecord* record, CSLGPlace* place) {
    if (owner == nullptr || record == nullptr || place == nullptr)
        return BadArgument(SRCLOC);
    if (const HRESULT hr = CheckSideCounts(*place); Failed(hr))
        return hr;
    *record = StationingRecord{};
    // The record is already blank at this point, so without a camera the caller is not left with
    // units of an earlier call.
    if (GetSLGCurrentCamera() == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("カメラが設定されていません。"));
    record->place = place;
    if (place->point == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("拠点情報がロードされていません。"));
    const float scale = SLGDistanceScale(place);
    const int enemies = CSLGPlace::CountUnits(place->enemyUnits);
    const int players = CSLGPlace::CountUnits(place->playerUnits);
    // An empty place is a success: the record then holds the place and no units.
    if (enemies + players == 0)
        return S_OK;
    const std::int32_t enemyWidth =
        LayoutStationBlock(place->enemyUnits, record->enemyPositions, scale);
    const std::int32_t playerWidth =
        LayoutStationBlock(place->playerUnits, record->playerPositions, scale);
    const std::int32_t px = place->screenPos[0], py = place->screenPos[1] + kBlockGap;
    // With both sides present the blocks meet at the place's x: at 400 an enemy block 92 wide
    // covers 308 to 400, and the players begin at 400.
    SPoint enemyCorner{px - enemyWidth, py}, playerCorner{px, py};
    // A side on its own is centred instead: the same 92 wide block then starts at 354. The block
    // of the empty side moves too, which has no effect.
    if (enemies == 0 || players == 0) {
        enemyCorner.x = px - (enemyWidth >> 1);
        playerCorner.x = px - (playerWidth >> 1);
    }
    struct Side {
        CSLGUnit* const* units;
        CSLGUnit** out;
        SPoint* positions;
        SPoint corner;
    };
    // Each side points at the record's own arrays, so the loop below writes straight into the
    // record.
    const Side sides[2] = {
        {place->enemyUnits, record->enemyUnits, record->enemyPositions, enemyCorner},
        {place->playerUnits, record->playerUnits, record->playerPositions, playerCorner}};
    for (const Side& side : sides) {
        for (int i = 0; i < kUnitsPerSide; ++i) {
            CSLGUnit* unit = side.units[i];
            if (unit == nullptr)
                continue;
            // A reference into the record: until now it holds the position within the block, and
            // both branches turn it into a screen position.
            SPoint& at = side.positions[i];
            std::int32_t visible = 0;
            // A marked unit leaves the block and stands above the place's point, so its block
            // position is overwritten, not shifted.
            if (unit->IsMarked()) {
                float depth = 0;
                if (const HRESULT hr = CalcStationingCommandUnit(owner, unit, nullptr, &at, &depth);
                    Failed(hr))
                    return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                    text::Cp932("コマンドユニットの位置の計算に失敗しました。"));
                visible = unit->stationing.value;
            } else {
                at.x += side.corner.x;
                at.y += side.corner.y;
                // Units in the block are as visible as their place, whose flag comes from the last
                // CalcPlaceWorldToScreen.
                visible = place->inFront;
            }
            // Kept in the unit for GetStationingUnit, while the scale is kept for
            // CalcUnitMarkPosition.
            unit->stationing = {visible, at.x, at.y};
            unit->drawFactors[2] = scale;
            side.out[i] = unit;
        }
    }
    return S_OK;
}

HRESULT GetStationingUnit(const void* owner, StationingRecord* record, CSLGPlace* place) {
    if (owner == nullptr || record == nullptr || place == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - 与えられた引数が不正です。"), "GetStationingUnit");
    if (const HRESULT hr = CheckSideCounts(*place); Failed(hr))
        return hr;
    *record = StationingRecord{};
    // No camera is needed: the positions are those last stored in the units, and are as old as
    // that calculation.
    record->place = place;
    for (int i = 0; i < kUnitsPerSide; ++i) {
        // Units keep their index from the place's arrays, so empty entries stay null in the
        // record.
        if (CSLGUnit* unit = place->enemyUnits[i]) {
            record->enemyUnits[i] = unit;
            record->enemyPositions[i] = {unit->stationing.x, unit->stationing.y};
        }
        if (CSLGUnit* unit = place->playerUnits[i]) {
            record->playerUnits[i] = unit;
            record->playerPositions[i] = {unit->stationing.x, unit->stationing.y};
        }
    }
    return S_OK;
}

CSLGPlace* SLGPickPlace(CSLGPlace* places, std::int32_t count, const engine::CMMD3DCamera& camera,
                        std::int32_t mouseX, std::int32_t mouseY, std::int32_t size) {
    if (places == nullptr || count < 1)
        return nullptr;
    std::int32_t x = mouseX, y = mouseY;
    if (!engine::CVFS::WindowToScreen(&x, &y))
        return nullptr;
    // The pick area is a square ten pixels larger than size, centred on the pointer. A size of 20
    // gives a side of 30, from 15 pixels left of it to 14 pixels right.
    const std::int32_t side = size + 10;
    const std::int32_t left = x - (side >> 1), top = y - (side >> 1);
    const gpu::Vector3& position = camera.Position();
    const gpu::Vector3& offset = camera.Offset();
    const float eye[3] = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
    CSLGPlace* best = nullptr;
    // The square of 2500, compared with squared distances so that no root is needed. A place at
    // that distance from the eye or beyond is never picked.
    float nearest = 6250000.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        CSLGPlace& place = places[i];
        if (!IsActive(place) || place.point == nullptr)
            continue;
        // The unsigned comparison tests both edges at once: a place one pixel left of the square
        // gives -1, which turns into a huge number and fails the test.
        if (static_cast<std::uint32_t>(place.screenPos[0] - left) >=
                static_cast<std::uint32_t>(side) ||
            static_cast<std::uint32_t>(place.screenPos[1] - top) >=
                static_cast<std::uint32_t>(side))
            continue;
        float d = 0;
        for (int k = 0; k < 3; ++k)
            d += (place.point->position[k] - eye[k]) * (place.point->position[k] - eye[k]);
        // Of several places under the pointer, the one nearest to the eye wins; at equal distance
        // the earlier one in the list stays.
        if (d < nearest) {
            nearest = d;
            best = &place;
        }
    }
    return best;
}

HRESULT SLGTestWall(const gpu::Vector3* point, const CSLGPlace* place, engine::CRenderScene* scene,
                    const engine::CRenderElementEx* wall) {
    if (point == nullptr)
        return E_INVALIDARG;
    // With nothing to test against, the way counts as free. The scene is only checked for null
    // here.
    if (scene == nullptr || wall == nullptr || place == nullptr || place->point == nullptr)
        return S_OK;
    // The start takes its height from the tested point, so the ray runs level at that height.
    const gpu::Vector3 origin{place->point->position[0], point->y, place->point->position[2]};
    const float dx = point->x - origin.x, dz = point->z - origin.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // A point straight above or below the place has no direction, and the division further down
    // would fail.
    if (!(d > 0))
        return S_OK;
    gpu::Vector3 hit;
    float nearest = engine::kNoHitDistance;
    const bool met = engine::SLGIntersectMesh(&hit, &nearest, nullptr, nullptr,
                                              gpu::Vector3{dx / d, 0, dz / d}, origin, wall);
    // The direction has length 1, so nearest and d are in the same unit. A wall between the two
    // gives S_FALSE, one beyond the point S_OK. Both are success codes, so callers must compare
    // with S_FALSE.
    return met && nearest < d ? S_FALSE : S_OK;
}

// ---- routes ----------------------------------------------------------------

SSLGNode* SLGFindRouteLink(const CSLGPlace* a, const CSLGPlace* b) {
    if (a == nullptr || b == nullptr || a->point == nullptr || b->point == nullptr)
        return nullptr;
    const std::int32_t ida = a->point->pointNumber, idb = b->point->pointNumber;
    // Only the links of a are searched, and a link fits in either direction. The first fit is
    // returned.
    for (SSLGNode* link : a->point->links) {
        if (link != nullptr &&
            ((link->endA == ida && link->endB == idb) || (link->endA == idb && link->endB == ida)))
            return link;
    }
    return nullptr;
}

HRESULT SLGSetRouteMark(bool set, CSLGPlace* a, CSLGPlace* b) {
    return SLGPlaceRouteProtection(set, a, b);
}

void SLGClearRouteMarks() {
    SLGPlaceRouteProtectionClear();
}

void SLGRestoreRouteMarks() {
    SLGCheckTrafficProtectionNode();
}

HRESULT SLGGetRouteLinkPoints(gpu::Vector3 (&out)[kRoutePoints], std::int32_t startId,
                              const SSLGNode* link) {
    if (link == nullptr)
        return BadArgument(SRCLOC);
    const auto at = [](const float* p) { return gpu::Vector3{p[0], p[1], p[2]}; };
    // A startId that is not end A is taken for end B without a check, so the caller must pass an
    // id belonging to this link.
    const bool forward = startId == link->endA;
    out[0] = at(forward ? link->positionA : link->positionB);
    // The eight path points stand between the two ends, ten in all. Going backwards, out[1] is
    // path[7] and out[8] is path[0].
    for (int i = 0; i < 8; ++i)
        out[1 + i] = at(link->path[forward ? i : 7 - i]);
    out[9] = at(forward ? link->positionB : link->positionA);
    return S_OK;
}

HRESULT SLGGetRoutePoints(gpu::Vector3 (&out)[kRoutePoints], const CSLGPlace* from,
                          const CSLGPlace* to) {
    if (from == nullptr || to == nullptr || from->point == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("%s - 与えられた引数が不正です。"), "SLGGetRoutePoints");
    const SSLGNode* link = SLGFindRouteLink(from, to);
    // Two places without a link are an ordinary answer, so unlike the bad arguments above this is
    // not reported.
    if (link == nullptr)
        return E_FAIL;
    return SLGGetRouteLinkPoints(out, from->point->pointNumber, link);
}

CSLGPlace* RouteLinkPlace(std::int32_t number) {
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    CSLGPlace* places = ctrl.GetPlaces();
    // The numbers come from the map scene: one past the list joins nothing.
    if (places == nullptr || number < 0 || number >= ctrl.GetPlaceCount())
        return nullptr;
    CSLGPlace& place = places[number];
    // A closed place joins nothing either, so the route ends there as if the number were not
    // valid.
    return IsActive(place) ? &place : nullptr;
}

// ---- unit IP list -------------------------------------------------------------

namespace {

float UnitRatio(const CSLGUnit& unit, std::int32_t bonus) {
    const CSLGPlace* place = unit.GetPlace(kCurrent);
    // A unit without a usable place, or one left out of the time, gets -1. That is below the
    // lowest real ratio of -0.5, so such units sort to the end.
    if (place == nullptr || unit.TestFlag(unitbit::kExcludedFromTime) || place->point == nullptr)
        return -1.0f;
    const int placeIP = place->GetIP();
    // Avoids a division by zero; at a place without IP the unit counts as full.
    if (placeIP < 1)
        return 1.0f;
    // The bonus is in 256ths of the average character IP, multiplied in 64 bits before the
    // division. With 600 IP, an average of 200 and a bonus of 128 the amount is 700; at a place of
    // 1000 the ratio is 0.7.
    const long long amount = static_cast<long long>(unit.GetIP()) +
                             static_cast<long long>(bonus) * unit.GetAverageCharacterIP() / 256;
    return std::clamp(static_cast<float>(amount) / static_cast<float>(placeIP), -0.5f, 1.0f);
}

}  // namespace

HRESULT BuildUnitIPInfoList(SMMUnitIPInfo** list, std::int32_t previousCount, std::int32_t bonus) {
    if (list == nullptr)
        return E_INVALIDARG;
    CSLGUnitCtrl& units = SLGUnitCtrl();
    const std::int32_t n = units.CountPlayerUnits() + units.CountEnemyUnits();
    // With no units the list is freed and set to null, and S_OK doubles as a count of 0.
    if (n < 1) {
        FreeUnitIPInfoList(list);
        return S_OK;
    }
    // The array is used again while the number of units stays the same, so previousCount must be
    // the result of the last call for this very list.
    if (n != previousCount || *list == nullptr) {
        FreeUnitIPInfoList(list);
        *list = new (std::nothrow) SMMUnitIPInfo[static_cast<std::size_t>(n)];
        if (*list == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error,
                            text::Cp932("new SMMUnitIPInfo[%d] の実行に失敗しました。"), n);
    }
    SMMUnitIPInfo* entries = *list;
    std::fill(entries, entries + n, SMMUnitIPInfo{});
    std::int32_t k = 0;
    for (int side = 0; side < 2; ++side) {
        // The check against n keeps the writes inside the array, should the linked lists be longer
        // than the counts.
        for (CSLGUnit* u = side == 0 ? units.GetFirstPlayerUnit() : units.GetFirstEnemyUnit();
             u != nullptr && k < n; u = u->sideNext)
            entries[k++] = {side, UnitRatio(*u, bonus), u, u->GetPlace(kCurrent)};
    }
    // Insertion sort, largest ratio first. Equal ratios are not swapped, so players stay ahead of
    // enemies and units keep their list order.
    for (std::int32_t i = 1; i < n; ++i) {
        for (std::int32_t j = i; j > 0 && entries[j].ratio > entries[j - 1].ratio; --j)
            std::swap(entries[j], entries[j - 1]);
    }
    // The count is returned as a positive HRESULT, which Failed() takes for success.
    return static_cast<HRESULT>(n);
}

std::int32_t SelectUnitIPInfo(SMMUnitIPInfo* (&out)[128], bool enemy, SMMUnitIPInfo* list,
                              std::int32_t count) {
    // The entries point into list itself, so they must not be used after the list is built again
    // or freed. With fewer than 128 hits a null follows the last one.
    std::fill(std::begin(out), std::end(out), nullptr);
    std::int32_t n = 0;
    for (std::int32_t i = 0; list != nullptr && i < count && n < 128; ++i) {
        // Units without a place are left out; the others keep the order of the sorted list.
        if (list[i].place != nullptr && list[i].side == (enemy ? 1 : 0))
            out[n++] = &list[i];
    }
    return n;
}

void FreeUnitIPInfoList(SMMUnitIPInfo** list) {
    if (list != nullptr) {
        delete[] * list;
        *list = nullptr;
    }
}

HRESULT CalcPlaceWorldToScreen(const engine::CMMD3DCamera* camera) {
    if (camera == nullptr)
        return E_FAIL;
    CSLGPlaceCtrl& ctrl = SLGPlaceCtrl();
    CSLGPlace* places = ctrl.GetPlaces();
    for (int i = 0; places != nullptr && i < ctrl.GetPlaceCount(); ++i) {
        CSLGPlace& place = places[i];
        // A place without a map point keeps the values it had before.
        if (place.point == nullptr)
            continue;
        engine::SPlaceView view;
        const float* p = place.point->position;
        // Closed places are projected as well; it is up to the readers to skip them, as
        // SLGPickPlace does.
        place.viewResult = engine::ComputePlaceView(
            *camera, &view, p[0], p[1], p[2], kVirtualScreenWidth, kVirtualScreenHeight, nullptr);
        place.inFront = view.inFront ? 1 : 0;
        place.screenPos[0] = view.x;
        place.screenPos[1] = view.y;
        place.viewDistance = view.distance;
        place.viewDepth = view.depth;
    }
    return S_OK;
}

// Sets the states and restores none of them, so whatever is drawn afterwards must set its own.
void SetGroundRingStates(gpu::Device* device) {
    using namespace gpu;
    device->SetFVF(0x142);  // position, diffuse, one texture pair
    device->SetRenderState(rs::Lighting, 0);
    device->SetRenderState(rs::ShadeMode, rsv::ShadeGouraud);
    // The rings are flat and have to show from either side.
    device->SetRenderState(rs::CullMode, rsv::CullNone);
    // Rings write no depth, so they hide nothing drawn after them.
    device->SetRenderState(rs::ZWriteEnable, 0);
    device->SetRenderState(rs::ZEnable, rsv::ZTrue);
    // Passes at every depth, so the ground the rings lie on cannot cover them.
    device->SetRenderState(rs::ZFunc, rsv::CmpAlways);
    device->SetRenderState(rs::FogEnable, 0);
    device->SetRenderState(rs::AlphaBlendEnable, 1);
    device->SetRenderState(rs::SrcBlend, rsv::BlendSrcAlpha);
    // Adds the ring to the picture in proportion to its alpha, so overlapping rings grow brighter
    // and black parts leave no trace.
    device->SetRenderState(rs::DestBlend, rsv::BlendOne);
    device->SetRenderState(rs::AlphaTestEnable, 1);
    device->SetRenderState(rs::AlphaFunc, rsv::CmpGreaterEqual);
    // Tested on the product of texture and vertex alpha: 128 with a vertex alpha of 30 gives about
    // 15 and is dropped, so the faintest pixels of a fading ring vanish first.
    device->SetRenderState(rs::AlphaRef, 16);
    // Colour and alpha are both multiplied by the vertex colour, so a ring can be tinted and faded
    // through its vertices alone.
    device->SetTextureStageState(0, tss::ColorOp, top::Modulate);
    device->SetTextureStageState(0, tss::ColorArg1, ta::Texture);
    device->SetTextureStageState(0, tss::ColorArg2, ta::Diffuse);
    device->SetTextureStageState(0, tss::AlphaOp, top::Modulate);
    device->SetTextureStageState(0, tss::AlphaArg1, ta::Texture);
    device->SetTextureStageState(0, tss::AlphaArg2, ta::Diffuse);
    (void)engine::SLGSetLinerFiler(device, true, true);
}

}  // namespace talvenia::game::slg
