/*
 * Resets, fills and opens the strategy model by driving its shared singletons: the control block,
 * the unit and place controls, the event stack, the tutorial and the global skill sets.
 * TaskLocalSaveDefault is the new-game path and runs in a fixed order: version stamp, skill
 * tables, model reset, starting parties, then removal of the automatic save. ResetSLGForClear is
 * the lighter path after a game clear and leaves the player's side standing. A map scene can be
 * opened only after SetMapSceneSource has installed a reader. Failures are reported where they are
 * met and come back as an HRESULT, so a caller must test the result before going on.
 */
#include "game/world/model/SlgModel.h"

#include <algorithm>

#include <cstdio>
#include <iterator>
#include <utility>

#include "engine/save/LocalSave.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SlgVersionStamp.h"
#include "engine/task/TaskServices.h"
#include "game/data/SkillBullet.h"
#include "game/data/TableBase.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/ScenePoints.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

constexpr std::uint32_t kAutoSaveSlot = 700;
// The clear counter stops here: 999 becomes 1000, and further clears leave it at 1000.
constexpr std::uint32_t kClearCountLimit = 1000;
// Splits the set indices: 0 to 14 are common, and 15 up to kSkillSets - 1 = 57 depend on the
// difficulty.
constexpr std::uint32_t kCommonSets = 15;
constexpr std::uint32_t kSkillSets = 58;

// A null array selects the global sets, so one loader serves both a caller's own 58 sets and the
// live ones.
CSkillArray& SetOf(CSkillArray* arrays, std::uint32_t i) {
    return arrays ? arrays[i] : SkillSet(i);
}

// Loads set i from its member number; a failure of the content names
// archive and member.
HRESULT LoadSet(CSkillArray& set, std::uint32_t number) {
    // The old data goes before the load is tried, so a failed load does not bring the set's former
    // content back.
    set.ReleaseData();
    return set.LoadTableFromArchiveByNumber(number, 0);
}

}  // namespace

// Full reset, player included: mana is zeroed and both sides' units go, whereas SLGResetAll writes
// no mana and clears one side.
HRESULT mcrSLGInitialize() {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.manaPending = 0;
    ctrl.mana = 0;
    ctrl.Reset();
    ResetUnitControl();
    ResetPlaceControl();
    ResetEventStack();
    SLGTutorial().Clear();
    return S_OK;
}

void ResetSlgModelState() {
    (void)mcrSLGInitialize();
    // A new map's reset keeps these; a fresh process has them at zero.
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.autoSaveFlag = 0;
    std::fill(std::begin(ctrl.cameraTarget), std::end(ctrl.cameraTarget), 0.0f);
    MapMoveAIFrame().Clear();
    SetMapSceneSource(nullptr);
}

void ResetUnitControl() {
    SLGUnitCtrl().ClearAll();
}
void ResetPlaceControl() {
    SLGPlaceCtrl().ReleaseAll();
}
void ResetEventStack() {
    SLGEventStack().ClearAll();
}

namespace {
MapSceneSource& SceneSource() {
    // Built on first use, so a source may be set at any point of start-up. Setting nullptr empties
    // it, which the opening of a scene tests before calling, since calling an empty std::function
    // throws.
    static MapSceneSource source;
    return source;
}
}  // namespace

void SetMapSceneSource(MapSceneSource source) {
    SceneSource() = std::move(source);
}

HRESULT mcrSLGOpenActiveScene(const char* sceneFile) {
    if (sceneFile == nullptr || sceneFile[0] == '\0')
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CSLGCtrl& ctrl = SLGCtrl();
    // The name is stored before the scene is read, so after a failed opening the control block
    // already names the new scene while the place list was not made from it.
    CopyName(ctrl.mapSceneFile, sceneFile);
    // The main task installs the scene reader with itself.
    if (!SceneSource())
        return lib::ReportErrorHr(SRCLOC, E_NOTIMPL);
    // The scene lives only for this call; the source fills it and MakePlaceList reads it before it
    // is destroyed on return.
    SMapScene scene;
    if (const HRESULT hr = SceneSource()(sceneFile, &scene); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = SLGPlaceCtrl().MakePlaceList(scene); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT mcrSLGMakePlayerUnit() {
    return SLGUnitCtrl().MakeInitialParties();
}

HRESULT SLGCreatePlayerCharacter(const char* displayName, int dataNumber, int level,
                                 CSLGCharacter** out) {
    if (const HRESULT hr = SLGUnitCtrl().MakePlayerCharacter(displayName, dataNumber, level, out);
        Failed(hr)) {
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT ResetPlayerUnitIp() {
    for (CSLGUnit* u = GetFirstPlayerUnit(); u; u = GetNext(u)) {
        u->SetIP(0);
    }
    return S_OK;
}

CSLGUnit* GetFirstPlayerUnit() {
    return SLGUnitCtrl().GetFirstPlayerUnit();
}
// Null gives null, so a walk begun with GetFirstPlayerUnit on an empty side ends at once.
CSLGUnit* GetNext(const CSLGUnit* unit) {
    return unit ? unit->sideNext : nullptr;
}

HRESULT SLGResetAll() {
    SLGCtrl().Reset();
    CSLGUnitCtrl& units = SLGUnitCtrl();
    // Clearing by side, not with ClearAll, is what lets the player's units outlive this reset.
    units.ClearSide(true);
    SLGClearAllPlaceInfo();
    SLGPlaceCtrl().ReleaseAll();
    SLGTutorial().Clear();
    SLGEventStack().ClearAll();
    return S_OK;
}

HRESULT LoadDifficultySkillArrays(std::uint32_t difficulty, CSkillArray* arrays) {
    static constexpr const char* kGroups[] = {"N", "H", "S"};
    // Must come before kGroups is indexed, as it has entries for 0, 1 and 2 only.
    if (difficulty > 2) {
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    }
    std::uint32_t base = 0;
    if (const HRESULT hr = lib::GetArchiveMemberNumber(&base, kSkillArchive, kGroups[difficulty]);
        Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    for (std::uint32_t i = kCommonSets; i < kSkillSets; ++i) {
        // Members follow their group's entry in set order: set 15 is base + 1, set 20 is base + 6
        // and set 57 is base + 43. A failure at set 20 leaves 15 to 19 already replaced and 21 to
        // 57 untouched.
        if (const HRESULT hr = LoadSet(SetOf(arrays, i), base + 1 + (i - kCommonSets));
            Failed(hr)) {
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s %08X: dif=%u, index1=%d",
                                 "error", static_cast<std::uint32_t>(hr), difficulty,
                                 static_cast<int>(i));
        }
    }
    return S_OK;
}

HRESULT LoadCommonSkillArrays(CSkillArray* arrays) {
    std::uint32_t base = 0;
    if (const HRESULT hr = lib::GetArchiveMemberNumber(&base, kSkillArchive, "F"); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    for (std::uint32_t i = 0; i < kCommonSets; ++i) {
        // Here the set index is the offset itself: set 0 is base + 1 and set 14 is base + 15.
        if (const HRESULT hr = LoadSet(SetOf(arrays, i), base + 1 + i); Failed(hr)) {
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s %08X: index1=%d", "error",
                                 static_cast<std::uint32_t>(hr), static_cast<int>(i));
        }
    }
    return S_OK;
}

// Replaces only the global sets that depend on the difficulty; the common ones must be loaded
// separately through LoadCommonSkillArrays. If SkillBullet fails, the new sets stay in place.
HRESULT ReloadSkillTables() {
    if (const HRESULT hr = LoadDifficultySkillArrays(engine::GetDifficulty()); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (const HRESULT hr = SkillBullet().Create(); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT TaskLocalSaveDefault() {
    engine::SlgVersionState() = engine::CurrentSlgVersionStamp();
    // Runs before the reset, so a table failure returns with the units, places and events still as
    // they were, though the version stamp is already set. Unlike the later steps, it does not call
    // ReportFatalHr.
    if (const HRESULT hr = ReloadSkillTables(); Failed(hr)) {
        return hr;
    }
    if (const HRESULT hr = mcrSLGInitialize(); Failed(hr)) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - mcrSLGInitialize() の実行に失敗。"), "TaskLocalSaveDefault");
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    if (const HRESULT hr = mcrSLGMakePlayerUnit(); Failed(hr)) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - mcrSLGMakePlayerUnit() の実行に失敗。"),
                    "TaskLocalSaveDefault");
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    (void)engine::DeleteLocalSave(kAutoSaveSlot);
    // Reached only once the parties exist, so a failed set-up keeps the automatic save. The result
    // of the deletion is dropped and cannot fail the new game.
    return S_OK;
}

HRESULT ResetSLGForClear() {
    (void)SLGResetAll();
    // Changes the header in memory only; nothing here writes it to a save.
    if (engine::g_LocalSaveHeader.m_dwClearCount < kClearCountLimit) {
        ++engine::g_LocalSaveHeader.m_dwClearCount;
    }
    return S_OK;
}

}  // namespace talvenia::game::slg
