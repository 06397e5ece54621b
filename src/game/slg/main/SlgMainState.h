#pragma once
// The map main task's process-wide state in one owner: the script's walk and
// eso flow, the camera's counters and cursor, the installed displays, render
// utilities, windows and mark measure, the gauge pick, the pointed unit and
// place, the children's slots and the scene's shared texture lists.
// ResetSlgMainState frees the lists and puts everything back as before
// start-up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/animation/AccelMotion.h"
#include "engine/animation/MMD3DCamera.h"
#include "engine/render3d/TextureList.h"
#include "engine/task/TaskInfo.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgSlots.h"
#include "game/slg/main/SlgWindows.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;
class ISlgDisplays;
class ISlgRenderUtilities;

constexpr std::size_t kSlgBannerBytes = 256;

// The unit a script walks and whether it walks all the way; its next place
// is where it goes, the pointed place the step it takes.
struct SScriptWalk {
    CSLGUnit* unit = nullptr;
    bool all = false;
    bool sounding = false;
};

struct SCameraCounters {
    engine::CAccelMotion lookAt[3];
    engine::CAccelMotion rotation[3];  // yaw, pitch, distance
    CSLGPlace* lastTarget = nullptr;
};

// How the look-around over the gauge ended.
enum class EGaugeState : std::uint8_t {
    Chosen,   // a party was picked (or the chooser cancelled)
    Menu,     // the system menu opened
    Pointed,  // a click on a unit or place outside the marks
    Left,     // the cursor left the strip
};

struct SSlgSharedLists {
    engine::CTalveniaTextureList common;
    engine::CTalveniaTextureList artifactEffects;
    engine::CTalveniaTextureList moveEffects;
    bool artifactStarted = false;
    bool moveStarted = false;
};

struct SSlgMainState {
    // The running map's controls: the mission banner, the animation flow (an
    // eso scene plays; whether it or the camera animation under way is the
    // map's opening) and the script's walk.
    char banner[2][kSlgBannerBytes] = {};
    bool esoPlaying = false;
    bool openingEso = false;
    bool openingCameraAnim = false;
    SScriptWalk walk;

    SCameraCounters cameraCounters;
    SVirtualCursor cursor;
    engine::TaskFunc dialogReturn = nullptr;  // where the out-of-area notice goes back to
    engine::CMMD3DCamera mapCamera;

    // Null: the program's own.
    ISlgDisplays* displays = nullptr;
    ISlgRenderUtilities* renderUtilities = nullptr;
    BriefingWindowFunc briefingWindow = nullptr;
    EnergyJumpWindowFunc energyJumpWindow = nullptr;
    TrainingWindowFunc trainingWindow = nullptr;
    SlgMarkSizeFunc markSize = nullptr;

    bool developerMode = false;
    EGaugeState gaugeState = EGaugeState::Left;
    CSLGUnit* gaugeChosen = nullptr;
    CSLGUnit* pointedUnit = nullptr;
    CSLGPlace* pointedPlace = nullptr;
    CSLGUnit* infoUnit = nullptr;  // the unit whose window is up

    std::uint32_t sceneUsers = 0;
    std::array<engine::CTaskInfo*, kSlgChildSlots> childTasks{};
    std::array<std::uint32_t, kSlgChildSlots> childValues{};
    // Held apart so the rest can be assigned anew; made at first use.
    std::unique_ptr<SSlgSharedLists> lists;
};

SSlgMainState& SlgMainState();
SSlgSharedLists& SlgSharedLists();
void ResetSlgMainState();

}  // namespace talvenia::game::slg
