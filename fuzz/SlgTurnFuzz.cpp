// The strategy map's turn loop over a model loaded from a local save's
// strategy-map run: outside input that decides every unit, place and event
// the loop meets. The run is loaded over a small linked scene, then the
// loop runs up to 600 steps on a main-task node of a headless controller,
// four ticks of time a step; a walk's march ends at once.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "MemoryFile.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/ScenePoints.h"
#include "game/world/save/SlgSave.h"
#include "platform/os/Process.h"

namespace talvenia::game::slg {

namespace {

constexpr int kSteps = 600;

SMapScene SmallScene() {
    SMapScene scene;
    scene.name = "map01";
    for (const char* name : {"a", "b", "c"}) {
        SScenePoint p;
        p.name = name;
        p.nameLength = 1;
        p.pointNumber = static_cast<std::uint16_t>(scene.points.size());
        p.kindOwner = 1u << 16;
        p.capacity = 6;
        p.ip = 1000;
        scene.points.push_back(p);
    }
    // a - b - c
    scene.nodes.resize(2);
    for (int i = 0; i < 2; ++i) {
        scene.nodes[static_cast<std::size_t>(i)].endA = i;
        scene.nodes[static_cast<std::size_t>(i)].endB = i + 1;
    }
    scene.points[0].neighbourIndex[0] = 1;
    scene.points[1].neighbourIndex[0] = 0;
    scene.points[1].neighbourIndex[1] = 2;
    scene.points[2].neighbourIndex[0] = 1;
    return scene;
}

struct Tasks {
    engine::fuzztask::CQuietDevice device;
    engine::fuzztask::CQuietInput input;
    engine::fuzztask::CQuietHooks hooks;
    engine::CTaskController controller;
    Tasks() {
        engine::SetMainThreadId(os::GetCurrentThreadId());
        engine::SetTaskAppHooks(&hooks);
        (void)controller.Init(&input, &device);  // a fresh controller always starts
        engine::SetTaskController(&controller);
        SetMapSceneSource([](const char*, SMapScene* out) {
            *out = SmallScene();
            return S_OK;
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Tasks tasks;
    lib::CMemoryFile file(data, size);
    if (SGLLoad(&file) == S_OK) {
        CTaskInfo* slot = nullptr;
        CTaskInfo* node = engine::CreateTask(&slot, "turn");
        engine::CTaskWorkAlloc<CWork_SlgMain> alloc;
        auto* work = node != nullptr ? dynamic_cast<CWork_SlgMain*>(engine::AttachWork(
                                           node, &engine::ReleaseWorkCallback, alloc))
                                     : nullptr;
        if (work != nullptr) {
            node->SetMoveFunc(&TMvSlgMain_PhaseDecision, nullptr);
            for (int i = 0; i < kSteps; ++i) {
                SLGCtrl().autoSaveFlag = 1;  // no save files from a fuzzer
                work->m_nTickMs += 4 * kTickMs;
                work->m_bEventRunning = 0;  // the story answers at once
                work->FinishOwnedCounter();
                engine::TaskFunc move = node->GetMoveFunc();
                if (move == &TMvSlgMain_WalkCamera)
                    move = &TMvSlgMain_Arrival;
                if (move == nullptr || SlgRunNow(node, move) == TaskResult::Error)
                    break;
            }
        }
        engine::ReleaseTask(node, SRCLOC);
        (void)tasks.controller.RunFrame();  // releases the ended children
    }
    SlgPointedUnit() = nullptr;
    SlgPointedPlace() = nullptr;
    (void)mcrSLGInitialize();
    return 0;
}

}  // namespace talvenia::game::slg
