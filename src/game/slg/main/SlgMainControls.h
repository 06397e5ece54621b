#pragma once
// The running map's side of the controls the script commands call.
#include "engine/task/TaskInfo.h"

namespace talvenia::game::slg {

// Installs the map's controls in place of the stand-in; the map's start
// calls it.
void InstallSlgMainControls();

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
