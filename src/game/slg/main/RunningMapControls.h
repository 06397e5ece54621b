#pragma once
// The running map's side of the controls the script commands call.
#include "engine/task/TaskInfo.h"

#include "engine/task/TaskInfo.h"

namespace talvenia::game::slg {

// Installs the map's controls in place of the no-map ones; the map's
// start calls it.
void InstallSlgMainControls();

// The script's announcement: the map waits until it has gone, then waits
// for the script again.
engine::TaskResult TMvSlgMain_InfoMessageWait(engine::CTaskInfo* node);
// The script's walk of a unit to its next place: a step at a time, all the
// way or the first step only, then a visit of the place it stands on.
engine::TaskResult TMvSlgMain_ScriptMoveStart(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_ScriptMoveStep(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_ScriptMoveWalk(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_ScriptMoveArrive(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_ScriptMoveEnd(engine::CTaskInfo* node);
// A script's eso scene: the screen fades out, the scene plays from above
// its place, the map fades back in and waits for the script again.
engine::TaskResult TMvSlgMain_EsoFadeOut(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_EsoStart(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_EsoWait(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_EsoEnd(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_EsoDone(engine::CTaskInfo* node);
// A camera animation of the map scene: asked for by the script or kept for
// the map's start; the map fades out, the scene's camera flies its keys
// (skipped by a key or a click), and the map's own camera comes back.
engine::TaskResult TMvSlgMain_CameraAnimCheck(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraAnimStart(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraAnimRun(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraAnimEnd(engine::CTaskInfo* node);
engine::TaskResult TMvSlgMain_CameraAnimDone(engine::CTaskInfo* node);
// After the opening's eso scene or camera animation: the other one, if
// kept, then the map's first event step.
engine::TaskResult TMvSlgMain_OpeningNext(engine::CTaskInfo* node);
// The map's start plays what the script kept for it: an eso scene, else a
// camera animation. False when nothing was kept.
bool StartSlgOpeningScene(engine::CTaskInfo* node, engine::TaskResult* result);
// An eso scene plays, from the fade before it to the fade after it.
bool IsSlgEsoPlaying();

// The mission banner's texts (index 0 and 1) as the script set them.
const char* SlgMissionBannerText(int index);

}  // namespace talvenia::game::slg
