#pragma once
// The one ordered list of start-up work that belongs to other subsystems
// (transitions, sound, skins, dialogs, scene objects, text history, game
// data tables, saves). The first task chain and the initial load job run
// the slots of their stage in this order; a slot nobody filled is skipped.
// Each subsystem fills its slots when it is linked in.
#include <atomic>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::app {

enum class StartUpStep : std::uint32_t {
    // The first step of the chain, on the main thread.
    ScreenCopyTexture,
    BloomTextures,
    WaitScreen,
    Transitions,
    // The stacked sound states.
    SoundStack,
    // Queues the window-skin job; its id goes to *jobId and is awaited.
    WindowSkinJob,
    // The initial load job, on the worker thread.
    SaveLoadImages,
    PopupMenuTexture,
    SpriteVertexBuffer,
    DialogResources,
    SceneObjects,
    SoundManager,
    TextHistory,
    // The game data, on the main thread.
    DialogTextures,
    FilterIndexTable,
    ChargeManaTable,
    InformationTables,
    GameDataTables,
    MapTable,
    OrihalconNames,
    ArchitectTables,
    BuildingTables,
    SorvaneTable,
    // The screens' name index of .4ag contents ("SG001.vosk").
    Kel4agIndexList,
    // The default local-save state (also before every story start).
    LocalSaveDefault,
    // The story start.
    SceneReset,
    NewGameTitle,  // a negative story slot: the scene title "mainAssort"
    DeleteWorkingSlot,
    RestoreSlot,  // loads the story slot and copies its companion files
    Count,
};

struct SStartUpStepContext {
    std::uint32_t* jobId = nullptr;             // for steps that queue a job
    const std::atomic<bool>* cancel = nullptr;  // the initial job's own flag
    std::int32_t storySlot = 0;
};

// Reports its own failures where they happen and returns the code.
using StartUpStepFunc = HRESULT (*)(SStartUpStepContext& context);

void SetStartUpStep(StartUpStep step, StartUpStepFunc func);
StartUpStepFunc GetStartUpStep(StartUpStep step);
void ClearStartUpSteps();

// Runs the filled slots from first to last; stops at the first failure.
HRESULT RunStartUpSteps(StartUpStep first, StartUpStep last, SStartUpStepContext& context);

}  // namespace talvenia::app
