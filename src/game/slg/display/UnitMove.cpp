/*
 * Runs the display values of units over time, reports progress to the parent node, and draws a
 * burst over vanishing units with a second task. TMakeUnitMove checks the request, makes or reuses
 * the node and picks its first move function; from there each step installs its follower with
 * SetMoveFunc. A march goes from RouteStart to Travel, or takes Pause alone when there is no way
 * to go. An appear or a vanish goes through its start, Phase1, Phase2, Tail and WaitEffect. Both
 * end with kUnitMoveOver and EndMove. Factors and alpha are written into the units themselves.
 */
#include "game/slg/display/UnitMove.h"

#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kPauseSteps = 200;
constexpr std::uint32_t kFactorMs = 125;
// Twice kFactorMs, so Phase1 lasts until the alpha is through: its factors reach their end after
// 125 ms and hold there for as long again.
constexpr std::uint32_t kAlphaMs = 250;
constexpr std::uint32_t kTailMs = 50;

CWork_UnitMove* MoveWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_UnitMove*>(node->GetWork()) : nullptr;
}

CWork_UnitMoveEffect* EffectWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_UnitMoveEffect*>(node->GetWork()) : nullptr;
}

bool IsVanish(std::uint32_t mode) {
    const std::uint32_t low = mode & 0xFFFF;
    return low == kUnitVanishPlayer || low == kUnitVanishEnemy;
}

// The given unit, or every unit of the side (a vanish: only those reserved
// for deletion), in list order.
template <class F>
void ForEachUnit(CSLGUnit* unit, std::int32_t side, bool reservedOnly, F&& f) {
    // A given unit is taken as it is; neither the side nor the reservation is looked at.
    if (unit != nullptr) {
        f(*unit);
        return;
    }
    CSLGUnitCtrl& units = SLGUnitCtrl();
    // sideNext is read after f has run, so f must leave the unit in its list.
    for (CSLGUnit* u = side == 0 ? units.GetFirstPlayerUnit() : units.GetFirstEnemyUnit();
         u != nullptr; u = u->sideNext) {
        if (!reservedOnly || u->IsDeleteReserved())
            f(*u);
    }
}

// Copies the current values into the units once a frame. In the vanish of a whole side only the
// reserved units are written, so the others keep their size and alpha.
void WriteFactors(const CWork_UnitMove& work) {
    const float a = work.m_motion[0].GetValue(), b = work.m_motion[1].GetValue();
    const auto alpha = static_cast<std::uint8_t>(work.m_alpha.GetValue() & 0xFF);
    ForEachUnit(work.m_unit, work.m_side, IsVanish(work.m_mode), [&](CSLGUnit& u) {
        u.drawFactors[0] = a;
        u.drawFactors[1] = b;
        u.drawAlpha = alpha;
    });
}

TaskResult EndMove(CTaskInfo* node) {
    return SlgTaskClose(node);
}

// m_effect is the slot handed to TMakeUnitMoveEffect. Without a burst it is empty and the node
// closes at once; otherwise the node stays until the child has left the slot.
TaskResult TMvUnitMove_WaitEffect(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_effect != nullptr)
        return TaskResult::Continue;
    // The map waits for the end of an appear or a vanish as for a walk's.
    PostChildNotify(node, kUnitMoveOver);
    return EndMove(node);
}

// Holds the finished values for 50 ms. WaitEffect is then called in the same frame, so a display
// without a burst does not lose another frame before it closes.
TaskResult TMvUnitMove_Tail(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsDisplayFastForward())
        work->m_counter.Finish();
    if (work->m_counter.Step(static_cast<int>(DisplayFrameMs())) != 0)
        return TaskResult::Continue;
    node->SetMoveFunc(&TMvUnitMove_WaitEffect, nullptr);
    return TMvUnitMove_WaitEffect(node);
}

// One frame of a factor phase: true once the alpha, both factors and the
// phase timer stand.
bool StepFactors(CWork_UnitMove& work) {
    // Fast forward finishes the factors and the timer but not the alpha, which is stepped with the
    // frame time as usual, so the phase still waits for it.
    if (IsDisplayFastForward()) {
        work.m_motion[0].Finish();
        work.m_motion[1].Finish();
        work.m_counter.Finish();
    }
    const std::uint32_t ms = DisplayFrameMs();
    // All four are stepped before the test. Stepping them inside the && chain would stop at the
    // first one still running and leave the rest behind.
    const int alpha = work.m_alpha.Step(static_cast<int>(ms));
    const int a = work.m_motion[0].UpdateMs(ms);
    const int b = work.m_motion[1].UpdateMs(ms);
    const int timer = work.m_counter.Step(static_cast<int>(ms));
    WriteFactors(work);
    return alpha == 0 && a == 0 && b == 0 && timer == 0;
}

TaskResult TMvUnitMove_Phase2(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!StepFactors(*work))
        return TaskResult::Continue;
    work->StartOwnedCounter(static_cast<int>(kTailMs), 0, kTailMs);
    node->SetMoveFunc(&TMvUnitMove_Tail, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvUnitMove_Phase1(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (!StepFactors(*work))
        return TaskResult::Continue;
    // Appearing marks settle to their size; vanishing ones shrink away.
    if (IsVanish(work->m_mode)) {
        // Each motion begins at the value the phase before ended on, or the marks would jump: a
        // vanish has swelled to 1.5 and drops to 0.1, an appear has reached 0.1 and 2.5 and brings
        // both to 1.0.
        work->m_motion[0].StartMs(kFactorMs, 1.5f, 0.1f, 0);
        work->m_motion[1].StartMs(kFactorMs, 1.5f, 0.1f, 0);
    } else {
        work->m_motion[0].StartMs(kFactorMs, 0.1f, 1.0f, 0);
        work->m_motion[1].StartMs(kFactorMs, 2.5f, 1.0f, 0);
    }
    work->StartOwnedCounter(static_cast<int>(kFactorMs), 0, kFactorMs);
    node->SetMoveFunc(&TMvUnitMove_Phase2, nullptr);
    return TMvUnitMove_Phase2(node);
}

TaskResult TMvUnitMove_AppearStart(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_motion[0].StartMs(kFactorMs, 0.1f, 0.1f, 0);
    work->m_motion[1].StartMs(kFactorMs, 0.1f, 2.5f, 0);
    work->StartOwnedCounter(static_cast<int>(kFactorMs), 0, kFactorMs);
    work->m_alpha.Start(static_cast<int>(kAlphaMs), 0, 255);
    // The units get the start values here because StepFactors first writes in a later call; until
    // then they would keep whatever they had before, such as full size.
    ForEachUnit(work->m_unit, work->m_side, false, [](CSLGUnit& u) {
        u.drawFactors[0] = u.drawFactors[1] = 0.1f;
        u.drawAlpha = 0;
    });
    node->SetMoveFunc(&TMvUnitMove_Phase1, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvUnitMove_VanishStart(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // The burst is made first, so a failure leaves the factors and alpha of the units untouched.
    // It may outlast the marks: kind 1 runs 1000 ms, while the marks need about 425 (250, 125 and
    // 50) at normal speed.
    if (const std::uint32_t kind = UnitMoveEffectKind(work->m_mode); kind != 0) {
        if (const HRESULT hr =
                TMakeUnitMoveEffect(node, &work->m_effect, kind, work->m_side, work->m_unit);
            Failed(hr))
            return FatalTask(SRCLOC, hr, text::Cp932("TMakeUnitMoveEffect() の実行に失敗"),
                             NameLine::Yes);
    }
    work->m_motion[0].StartMs(kFactorMs, 1.0f, 1.5f, 0);
    work->m_motion[1].StartMs(kFactorMs, 1.0f, 1.5f, 0);
    work->StartOwnedCounter(static_cast<int>(kFactorMs), 0, kFactorMs);
    work->m_alpha.Start(static_cast<int>(kAlphaMs), 255, 0);
    ForEachUnit(work->m_unit, work->m_side, true, [](CSLGUnit& u) {
        u.drawFactors[0] = u.drawFactors[1] = 1.0f;
        u.drawAlpha = 255;
    });
    node->SetMoveFunc(&TMvUnitMove_Phase1, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvUnitMove_Pause(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_counter.Step(static_cast<int>(DisplayFrameMsFast())) != 0)
        return TaskResult::Continue;
    PostChildNotify(node, kUnitMoveOver);
    return EndMove(node);
}

void StartSegment(CWork_UnitMove& work, std::int32_t segment) {
    const gpu::Vector3& a = work.m_route[segment];
    const gpu::Vector3& b = work.m_route[segment + 1];
    work.m_motion[0].StartMs(kRouteSegmentMs, a.x, b.x, 0);
    work.m_motion[1].StartMs(kRouteSegmentMs, a.y, b.y, 0);
    work.m_motion[2].StartMs(kRouteSegmentMs, a.z, b.z, 0);
}

// The counter holds the time along the whole route and picks the segment; the three motions give
// x, y and z inside it. A last kUnitMoveStep goes out before kUnitMoveOver. The unit is not null
// here, since TMakeUnitMove refuses a march without one.
TaskResult TMvUnitMove_Travel(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    const std::uint32_t ms = DisplayFrameMsFast();
    const int before = work->m_counter.GetValue();
    for (engine::CAccelMotion& m : work->m_motion)
        (void)m.UpdateMs(ms);
    const int running = work->m_counter.Step(static_cast<int>(ms));
    const int after = work->m_counter.GetValue();
    constexpr int kSegment = static_cast<int>(kRouteSegmentMs);
    // A frame that crosses a boundary starts the new segment with the time already spent in it:
    // from 170 to 190 ms the index goes from 0 to 1 and the motions advance by 190 % 177 = 13 ms.
    // The index comes from the time and is not counted up, so a long frame may skip a segment
    // whole.
    if (before / kSegment != after / kSegment) {
        work->m_segment = after / kSegment;
        // Nine segments take 9 x 177 = 1593 ms of the 1600, so index 9 comes up for the last 7 ms.
        // StartSegment reads the point after its index, so past the last pair the motions are made
        // to stand on the end point instead.
        if (work->m_segment > kRoutePoints - 2) {
            const gpu::Vector3& end = work->m_route[kRoutePoints - 1];
            work->m_motion[0].StartMs(0u, end.x, end.x, 0);
            work->m_motion[1].StartMs(0u, end.y, end.y, 0);
            work->m_motion[2].StartMs(0u, end.z, end.z, 0);
            for (engine::CAccelMotion& m : work->m_motion)
                m.Finish();
        } else {
            StartSegment(*work, work->m_segment);
            for (engine::CAccelMotion& m : work->m_motion)
                (void)m.UpdateMs(static_cast<std::uint32_t>(after % kSegment));
        }
    }
    float point[3] = {work->m_motion[0].GetValue(), work->m_motion[1].GetValue(),
                      work->m_motion[2].GetValue()};
    PostChildNotify(node, kUnitMoveStep, reinterpret_cast<std::uintptr_t>(point));
    if (GetSLGCurrentCamera() != nullptr) {
        if (const HRESULT hr =
                CalcStationingCommandUnit(work, work->m_unit, point, nullptr, nullptr);
            Failed(hr))
            return TaskResult::Error;
    }
    if (running != 0)
        return TaskResult::Continue;
    PostChildNotify(node, kUnitMoveOver);
    return EndMove(node);
}

TaskResult TMvUnitMove_RouteStart(CTaskInfo* node) {
    CWork_UnitMove* work = MoveWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_segment = 0;
    StartSegment(*work, 0);
    work->StartOwnedCounter(static_cast<int>(kRouteMs), 0, kRouteMs);
    node->SetMoveFunc(&TMvUnitMove_Travel, nullptr);
    return TMvUnitMove_Travel(node);
}

// A failed draw does not return at once: the blend state goes back to alpha and the scene is ended
// first, and only then is the error reported, ahead of one from SLGEndScene.
TaskResult TDrUnitMoveEffect(CTaskInfo* node) {
    CWork_UnitMoveEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    gpu::Device* device = g_Graphics.GetDevicePointer();
    (void)engine::SLGSetLinerFiler(device, true, true);
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    engine::CMMPlane& plane = engine::GetSLGSpriteDrawer();
    plane.SetAdditiveBlendStates();
    const int frame = work->m_frame.GetValue();
    CVTexture* texture = frame >= 0 && static_cast<std::uint32_t>(frame) < kMoveEffectCount
                             ? MoveEffectTextures().GetTexture(static_cast<std::uint32_t>(frame))
                             : nullptr;
    HRESULT hr = S_OK;
    ForEachUnit(work->m_unit, work->m_side, false, [&](CSLGUnit& u) {
        // ForEachUnit does not filter here, so the reservation is tested for a single unit as
        // well. After a failed draw the remaining units are passed over, which keeps the first
        // error.
        if (Failed(hr) || texture == nullptr || !u.IsDeleteReserved() || u.stationing.value == 0)
            return;
        const bool selected = u.IsMarked();
        const int kind = SLGGetUnitMarkType(&u);
        SSize size;
        if (Failed(GetScaledRectSize(&size,
                                     kind >= 0 && static_cast<std::uint32_t>(kind) < kMarkKinds
                                         ? static_cast<std::uint32_t>(kind)
                                         : 0,
                                     &u, selected, selected ? 1.0f : u.drawFactors[2])))
            return;
        engine::SLGDrawItem item;
        item.texture = texture;
        item.x = static_cast<float>((size.cx >> 1) + u.stationing.x);
        // Counted from the middle of the mark, 13 higher, and 8 more for kind 1: a mark 40 high at
        // y 100 gives 107 for kind 2 and 99 for kind 1.
        item.y =
            static_cast<float>(u.stationing.y + (size.cy >> 1) - 13 - (work->m_kind == 1 ? 8 : 0));
        item.source = {0, 0, 128, 128};
        item.scaleX = item.scaleY = 1.5f;
        hr = engine::DrawSLGItemsA(1, &item, 0);
    });
    plane.SetAlphaBlendStates();
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("エフェクトのレンダリングに失敗しました"),
                         NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

TaskResult TMvUnitMoveEffect(CTaskInfo* node) {
    CWork_UnitMoveEffect* work = EffectWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_frame.Step(static_cast<int>(DisplayFrameMsFast())) != 0)
        return TaskResult::Continue;
    // The pictures stay loaded for the next vanish.
    (void)MoveEffectTextures().ReleaseVideoTextures();
    return SlgTaskClose(node);
}

HRESULT UpdateEffectTextures() {
    // Nothing polls the list while the map runs: a first poll collects the
    // ended jobs, the second counts them.
    engine::CTalveniaTextureList& list = MoveEffectTextures();
    HRESULT error = S_OK;
    const bool loaded =
        list.IsLoadingFinished(&error) || (Succeeded(error) && list.IsLoadingFinished(&error));
    // Pictures still loading count as a failure too: with no error from the list the result is
    // E_FAIL, so the list must have been loaded before a burst is asked for.
    HRESULT hr = loaded ? list.UpdateAll() : (Failed(error) ? error : E_FAIL);
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("UpdateTexture() 失敗しました"));
        ReportHResultError(SRCLOC, hr);
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
    }
    return hr;
}

bool RestoreEffect(CTaskInfo* node) {
    if (Failed(UpdateEffectTextures()))
        return false;
    return engine::SLGTaskRestoreHook(node);
}

}  // namespace

std::uint32_t UnitMoveEffectKind(std::uint32_t mode) {
    // Kind 1 wins when the bits of both are set: 0x30002 gives 1, 0x20002 gives 2 and a plain 2
    // gives 0.
    if ((mode & (kUnitEffectKind1 | kUnitEffectKind1Alt)) != 0)
        return 1;
    return (mode & kUnitEffectKind2) != 0 ? 2 : 0;
}

HRESULT TMakeUnitMoveEffect(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t kind,
                            std::int32_t side, CSLGUnit* unit) {
    if (parent == nullptr) {
        Report(SRCLOC, ReportLevel::Error, text::Cp932("%s - 引数が不正 "), "TMakeUnitMoveEffect");
        return E_INVALIDARG;
    }
    CWork_UnitMoveEffect* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kUnitMoveEffectMovePriority, &TMvUnitMoveEffect,
                                 kUnitMoveEffectMovePriority + 10, &TDrUnitMoveEffect},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // S_OK stands for a new node; with any other success the slot's node is reused and keeps the
    // hooks it has.
    if (made == S_OK) {
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&RestoreEffect);
        engine::EnableTask(*slot);
    }
    if (const HRESULT hr = UpdateEffectTextures(); Failed(hr))
        return hr;
    work->m_kind = kind;
    work->m_unit = unit;
    work->m_side = side;
    // The counter's values are indexes into MoveEffectTextures: kind 1 runs through pictures 0 to
    // 12, the other kind through 13 to 21.
    if (kind == 1)
        work->m_frame.Start(1000, 0, 12);
    else
        work->m_frame.Start(800, 13, 21);
    return S_OK;
}

// The checks come before MakeSlgTask, so a request they refuse leaves a running display alone. A
// null unit is allowed for an appear or a vanish and stands for the whole side; a given unit must
// have a current place.
HRESULT TMakeUnitMove(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t mode, CSLGUnit* unit,
                      CSLGPlace* destination) {
    if (parent == nullptr)
        return ReportBadParent(SRCLOC);
    const std::uint32_t low = mode & 0xFFFF;
    if (low == kUnitMarch && unit == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "%s",
                        text::Cp932("ユニットが指定されていません。"));
    if (low > kUnitVanishEnemy)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                        text::Cp932("指定されたモードは処理できません。[dwMode = %d] "),
                        static_cast<int>(mode));
    if (unit != nullptr && unit->GetPlace(kCurrent) == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("ユニットに拠点に設置されていない。 "));
        return E_INVALIDARG;
    }
    CWork_UnitMove* work = nullptr;
    const HRESULT made = MakeSlgTask(
        slot, parent,
        SSlgTaskSpec{nullptr, kUnitMoveMovePriority, nullptr, kUnitMoveMovePriority + 10, nullptr},
        &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // A running display starts again; its effect child keeps its node.
    work->m_mode = mode;
    work->m_unit = unit;
    work->m_from = work->m_to = nullptr;
    work->m_segment = 0;
    // A reused node may have been stopped in the middle of a fade, so the alpha is put back to
    // rest at 255.
    work->m_alpha.Start(0, 255, 255);
    engine::TaskFunc first = nullptr;
    switch (low) {
        case kUnitMarch:
            work->m_side = unit->IsEnemy() ? 1 : 0;
            if (destination != nullptr && destination != unit->GetPlace(kCurrent)) {
                if (Failed(SLGGetRoutePoints(work->m_route, unit->GetPlace(kCurrent), destination)))
                    return E_FAIL;
                work->m_from = unit->GetPlace(kCurrent);
                work->m_to = destination;
                first = &TMvUnitMove_RouteStart;
            } else {
                // With no destination, or with the place the unit already stands on, there is no
                // route, and the parent gets only the end report.
                work->StartOwnedCounter(static_cast<int>(kPauseSteps), 0, 255);
                first = &TMvUnitMove_Pause;
            }
            break;
        case kUnitAppearPlayer:
        case kUnitAppearEnemy:
            work->m_side = low == kUnitAppearEnemy ? 1 : 0;
            first = &TMvUnitMove_AppearStart;
            break;
        // Only the two vanishes come here, since every value above kUnitVanishEnemy was refused at
        // the top.
        default:
            work->m_side = low == kUnitVanishEnemy ? 1 : 0;
            first = &TMvUnitMove_VanishStart;
            break;
    }
    (*slot)->SetMoveFunc(first, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
