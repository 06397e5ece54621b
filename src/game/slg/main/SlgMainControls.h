#pragma once
// The running map's side of the controls the script commands call.
#include "engine/task/TaskInfo.h"

#include "engine/task/TaskInfo.h"

namespace talvenia::game::slg {

// Installs the map's controls in place of the stand-in; the map's start
// calls it.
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

// The mission banner's texts (index 0 and 1) as the script set them.
const char* SlgMissionBannerText(int index);

}  // namespace talvenia::game::slg
