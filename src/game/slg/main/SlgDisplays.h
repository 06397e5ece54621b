#pragma once
// The map's display tasks as the main task makes and drives them. The
// display library, above the main task, installs its set at start-up;
// without a set every display the task makes fails. The calls with a body
// here do nothing by default, for the tests' sets that leave them out.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

enum class SlgTextureStep { Order = 0, Release = 1, Restore = 2 };

class ISlgDisplays {
public:
    virtual ~ISlgDisplays() = default;
    virtual HRESULT MakePlaneFilter(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    // fadeIn: from black to clear over ms; else to black (0 ms: at once).
    virtual HRESULT FilterFade(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                               std::uint32_t ms, bool fadeIn) = 0;
    virtual bool IsFilterFading(engine::CTaskInfo* filter) = 0;
    // The map dimmed under a window or a screen: tinted towards colour at
    // alpha over ms (by the growing squares for a screen); and the tint
    // faded back to clear over ms from where it stands, nothing when the
    // filter is clear. The base form dims nothing.
    virtual HRESULT FilterTint(engine::CTaskInfo** /*slot*/, engine::CTaskInfo* /*parent*/,
                               std::uint32_t /*ms*/, std::uint32_t /*colour*/,
                               std::uint8_t /*alpha*/, bool /*squares*/) {
        return S_OK;
    }
    virtual HRESULT FilterClear(engine::CTaskInfo** /*slot*/, engine::CTaskInfo* /*parent*/,
                                std::uint32_t /*ms*/) {
        return S_OK;
    }
    virtual void FinishFilterFade(engine::CTaskInfo* filter) = 0;
    // The wait icon while any wait flag is set (the loading flag among them).
    virtual HRESULT MakeWaitDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    // Whether the icon is still up; false without a node.
    virtual bool IsWaitShowing(engine::CTaskInfo* wait) = 0;
    virtual HRESULT MakePlaceDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    virtual HRESULT MakeUnitDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    virtual HRESULT MakeArtifactDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    // The place under a window point, picked within size pixels of its
    // screen point; null off every place and for one behind the camera. The
    // base form takes the places' screen points as they stand.
    virtual CSLGPlace* PickPlace(std::int32_t windowX, std::int32_t windowY, std::int32_t size);
    // The highlight and info window of the place, the window beside the
    // window point (made again only when it has gone); null ends both. The
    // base form shows none.
    virtual HRESULT ShowPlaceInfo(engine::CTaskInfo* /*parent*/, CSLGPlace* /*place*/,
                                  std::int32_t /*windowX*/, std::int32_t /*windowY*/) {
        return S_OK;
    }
    // The textures of the place display (slot 5) and of the artifact display
    // (slot 4) around the screens that need the device memory: marked for
    // the graphics object to release after the frame, released now, or made
    // again; nothing without the display or before its textures are loaded.
    virtual HRESULT PlaceDrawTextures(SlgTextureStep /*step*/) { return S_OK; }
    virtual HRESULT ArtifactDrawTextures(SlgTextureStep /*step*/) { return S_OK; }
    // The resources the displays share for the whole run, freed when the map
    // ends.
    virtual void ReleaseShared() {}
    // The place window's 17 textures (its digits): released while a story
    // scene runs over the map, made again with the common pictures; nothing
    // before the place window's set is loaded.
    virtual HRESULT ReleasePlaceInfoTextures() { return S_OK; }
    virtual HRESULT SetupPlaceInfoTextures() { return S_OK; }
    // The compass shown again (on a turn of the camera).
    virtual HRESULT ShowCompass() { return S_OK; }
    // The compass made in its slot when missing (drawn once shown), hidden
    // until the next show, or ended.
    virtual HRESULT MakeCompass(engine::CTaskInfo* /*parent*/) { return S_OK; }
    virtual HRESULT HideCompass() { return S_OK; }
    virtual HRESULT KillCompass() { return S_OK; }
    // The battle lead-in: the transition, with heavy effects the blur too;
    // ended by a fade out, the battle made once the transition is gone.
    virtual HRESULT StartBattleIn(engine::CTaskInfo** /*transition*/,
                                  engine::CTaskInfo** /*effect*/, engine::CTaskInfo* /*parent*/,
                                  bool /*heavy*/) {
        return S_OK;
    }
    virtual HRESULT EndBattleIn(engine::CTaskInfo* /*transition*/, engine::CTaskInfo* /*effect*/) {
        return S_OK;
    }
    virtual bool IsBattleInShowing(engine::CTaskInfo* /*transition*/) { return false; }
    // A march (mode 0, 4107 once over), appearance or vanish of units.
    virtual HRESULT MakeUnitMove(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                 std::uint32_t mode, CSLGUnit* unit, CSLGPlace* destination) = 0;
    // The IP gauge in its slot shown (faded in) or hidden (faded out, or at
    // once).
    virtual HRESULT ShowGauge(engine::CTaskInfo* /*parent*/, bool /*show*/, bool /*atOnce*/) {
        return S_OK;
    }
    // An announcement held for ms (-1: until replaced).
    virtual HRESULT ShowInfoText(engine::CTaskInfo* /*parent*/, const char* /*text*/,
                                 std::int32_t /*ms*/) {
        return S_OK;
    }
    // Ends the announcement gently (it fades out first).
    virtual HRESULT EndInfoText(engine::CTaskInfo* /*parent*/) { return S_OK; }
    // The mission banner in its slot with its two texts, fading in; its end
    // fades it out.
    virtual HRESULT MakeWarningString(engine::CTaskInfo** /*slot*/, engine::CTaskInfo* /*parent*/,
                                      const char* /*text1*/, const char* /*text2*/) {
        return S_OK;
    }
    virtual HRESULT KillWarningString(engine::CTaskInfo* /*banner*/) { return S_OK; }
    // The marker over a place on the place display.
    virtual HRESULT ShowTargetMarker(engine::CTaskInfo* /*placeDraw*/, CSLGPlace* /*place*/) {
        return S_OK;
    }
    virtual bool IsTargetMarkerShown(engine::CTaskInfo* /*placeDraw*/) { return false; }
    // The panels of a commanded unit, each in its slot. The state panel
    // slides in, or out when hidden (or goes at once).
    virtual HRESULT ShowStatePanel(engine::CTaskInfo* /*parent*/, bool /*show*/, bool /*atOnce*/) {
        return S_OK;
    }
    // The marks over the unit's origin and next places; null ends them.
    virtual HRESULT ShowReserveMarks(engine::CTaskInfo* /*parent*/, CSLGUnit* /*unit*/) {
        return S_OK;
    }
    // The rings on the places the unit may go to next; null ends them.
    virtual HRESULT ShowNextPlaces(engine::CTaskInfo* /*parent*/, CSLGUnit* /*unit*/) {
        return S_OK;
    }
    // The highlight of the unit's mark; null ends it.
    virtual HRESULT ShowUnitInfo(engine::CTaskInfo* /*parent*/, CSLGUnit* /*unit*/) { return S_OK; }
    // The artifact display: a finished summon shown with its appear effect,
    // a returned one broken, then taken away; whether every effect is over.
    virtual HRESULT ShowArtifact(CSLGPlace* /*place*/) { return S_OK; }
    virtual HRESULT BreakArtifact(CSLGPlace* /*place*/) { return S_OK; }
    virtual HRESULT DeleteArtifact(CSLGPlace* /*place*/) { return S_OK; }
    virtual bool IsArtifactEffectFinished() { return true; }
    // The bloom task with the scene's values, or ended.
    virtual HRESULT SetBloomTask(engine::CTaskInfo* /*parent*/, bool /*on*/,
                                 std::int32_t /*radius*/, std::int32_t /*addAlpha*/,
                                 std::int32_t /*baseAlpha*/) {
        return S_OK;
    }
    // The gauge's unit list rebuilt from the model (the tick phase as the
    // ready bonus).
    virtual HRESULT RebuildGaugeList(std::int32_t /*bonus*/) { return S_OK; }
    virtual void FreeGaugeList() {}
    // The gauge's marks under a virtual-screen point: S_FALSE off every mark
    // (or without a gauge); one party is *chosen at once, several open the
    // chooser in its slot, whose choice TakeGaugeChoice hands over once it
    // has gone (null when cancelled).
    virtual HRESULT PickFromGauge(engine::CTaskInfo* /*parent*/, std::int32_t /*x*/,
                                  std::int32_t /*y*/, CSLGUnit** chosen) {
        if (chosen != nullptr)
            *chosen = nullptr;
        return S_FALSE;
    }
    virtual CSLGUnit* TakeGaugeChoice() { return nullptr; }
    // The same test without opening anything: how many parties the mark
    // under the point holds, its front party in *front; 0 off every mark.
    virtual std::int32_t HitGauge(std::int32_t /*x*/, std::int32_t /*y*/, CSLGUnit** front) {
        *front = nullptr;
        return 0;
    }
    // The map's shared eso player: made at the map's set-up, freed with the
    // map. A scene is made paused into its slot, reporting its camera, and
    // started apart; alive until it has played out.
    virtual HRESULT InitEsoControl() { return S_OK; }
    virtual void ReleaseEsoControl() {}
    virtual HRESULT MakeEsoScene(engine::CTaskInfo** /*slot*/, engine::CTaskInfo* /*parent*/,
                                 const char* /*file*/, const char* /*composition*/) {
        return S_OK;
    }
    virtual HRESULT StartEsoScene(engine::CTaskInfo* /*scene*/) { return S_OK; }
    virtual bool IsEsoSceneAlive(engine::CTaskInfo* /*scene*/) { return false; }
    // The looping damage effect of a wounding walk in the scene's slot, and
    // the stop of whatever plays there (it ends at its next step).
    virtual HRESULT MakeDamageEffect(engine::CTaskInfo** /*slot*/, engine::CTaskInfo* /*parent*/) {
        return S_OK;
    }
    virtual HRESULT StopEsoScene(engine::CTaskInfo* /*scene*/) { return S_OK; }
};

// The display library installs its set at start-up (InstallSlgDisplays);
// null leaves none, and every display the task makes then fails.
void SetSlgDisplays(ISlgDisplays* displays);
ISlgDisplays& SlgDisplays();

}  // namespace talvenia::game::slg
