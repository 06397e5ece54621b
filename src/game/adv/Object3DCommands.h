#pragma once
// The 3D object commands 154 to 165: open, wait for the textures, show,
// close, the camera's eye, target and field of view, play, wait for and end
// an animation.
#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

HRESULT RegisterObject3DCommands();

// The wait of command 162, run each frame until the animation has ended.
HRESULT Object3DAnimWaitHandler(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                                std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
