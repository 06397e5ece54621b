// A story scene comes from a local save file: outside input. The input is
// an 'ADVs' chunk read alone, a 3D view chunk 'AdWO' read alone, then the
// same bytes as a whole scene.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MemoryFile.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/text/AdvTextInfoPack.h"
#include "game/adv/AdvWedObject.h"
#include "game/adv/AdvWork.h"

namespace talvenia::AdvPart {

namespace {

struct SceneWorld {
    SceneWorld() {
        engine::CreateAdvTextInfoPacks();
        (void)engine::GlobalScenarioVariables().Create(engine::kGlobalVariableCapacity);
        (void)engine::GlobalScenarioVariables().Add("g0", 0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SceneWorld world;
    {
        CTWork_Adventure work;
        work.m_nVibrateDrawPriority = 77;
        lib::CMemoryFile file(data, size);
        std::uint32_t version = 0;
        if (work.ReadState(&file, &version) == S_OK) {
            // Names that build file names always end inside their field.
            if (version != 1 || std::memchr(work.m_sz3DScene, 0, kAdv3DNameSize) == nullptr ||
                std::memchr(work.m_sz3DAnimation, 0, kAdv3DNameSize) == nullptr)
                __builtin_trap();
        } else if (work.m_nVibrateDrawPriority != 77) {
            __builtin_trap();  // a refused chunk leaves the work as it was
        }
    }
    {
        SWedViewParam view;
        view.BloomPower = 77;
        lib::CMemoryFile file(data, size);
        if (Failed(AdvWedObject_ReadSaveData(&file, &view)) && view.BloomPower != 77)
            __builtin_trap();  // a refused chunk leaves the view as it was
    }
    CTWork_Adventure work;
    engine::CTWork_Scenario scenario;
    engine::CTaskInfo node;
    node.SetWork(&scenario);
    work.m_pScenarioTask = &node;
    lib::CMemoryFile file(data, size);
    (void)work.ReadSceneData(&file);
    work.m_pScenarioTask = nullptr;
    node.SetWork(nullptr);
    return 0;
}

}  // namespace talvenia::AdvPart
