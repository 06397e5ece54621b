// The training window over fuzzed characters, tables, pictures and input.
// Four parts (FuzzParts.h): the first gives the mana, the entries (story
// index, data number, level, training cost, beast class, trainer level,
// offer flags), then one frame of input per three bytes (command keys,
// mouse x and y); then "gd.arc", "Info000.vosk" (trainer and growth
// tables) and "SG000.vosk" (the digits). The question is switched off, so
// that a chosen trainee is trained at once; the window runs 60 frames on a
// headless task controller, the software device and the worker.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "FuzzScreenScene.h"
#include "FuzzWindowFrame.h"
#include "FuzzTaskServices.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/slg/windows/TrainingWnd.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

constexpr int kFrames = 60;
constexpr std::uint32_t kFrameMs = 50;

class CFuzzChara final : public slg::CSLGCharacter {
public:
    CFuzzChara() : CSLGCharacter(false) {}
    std::int32_t GetBeastClass() override { return beastClass; }
    std::int32_t GetTrainerLevel() override { return trainerLevel; }
    std::int32_t GetTrainerNumber() override { return trainerLevel != 0 ? 1 : 0; }
    std::int32_t beastClass = 1;
    std::int32_t trainerLevel = 0;
};

// The map's part: applies each record it hears.
HRESULT ApplyReports(engine::CTaskInfo*, std::uint32_t code, void* argument) {
    if (code == engine::TaskMessage::ChildReport && argument != nullptr)
        (void)slg::ApplyTrainingReport(*static_cast<const slg::STrainingReport*>(argument),
                                       slg::SLGCtrl());  // null characters are refused
    return S_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 4);
    const std::string folder = FreshFuzzFolder("training") + "/";
    static constexpr const char* kFiles[3] = {"gd.arc", "Info000.vosk", "SG000.vosk"};
    for (std::size_t i = 1; i < parts.size() && i <= 3; ++i)
        WriteFuzzFile(std::string("training/") + kFiles[i - 1], parts[i]);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());

    slg::SLGCtrl().SetManaValues(0, in.I32(), 0);
    (void)engine::g_SystemInf.SetConfirm(16, false);
    std::vector<std::unique_ptr<CFuzzChara>> charas;
    slg::CTrainingWndParam param;
    const std::uint32_t count = in.U8() % 32;  // past 30 is refused
    for (std::uint32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<CFuzzChara>();
        c->SetStoryIndex(in.U8());
        c->SetNumber(in.U8());
        c->SetLevel(in.U8());
        c->SetTrainingCost(in.I32());
        c->SetDataName("T");
        c->beastClass = static_cast<std::int8_t>(in.U8());
        c->trainerLevel = in.U8() % 8;
        const std::uint8_t flags = in.U8();
        (void)param.AddEntry(c.get(), flags & 1, flags & 2, flags & 4);
        charas.push_back(std::move(c));
    }
    param.mouseMode = in.U8() & 1;

    engine::GsUIF::g_UIControl.Reset();
    (void)engine::GsUIF::g_UIControl.BuildRoot();
    BindFuzzWindowKeys();
    engine::CTaskInfo* parent = engine::GetRootTask();
    parent->SetNotifyFunc(&ApplyReports);
    engine::CTaskInfo* window = nullptr;
    if (Succeeded(slg::TMakeTrainingWnd(&window, parent, &param, nullptr, 0)))
        for (int frame = 0, idle = 0;
             frame < kFrames && window != nullptr && FuzzWindowRunsOn(in, &idle); ++frame) {
            RunFuzzWindowFrame(scene, in, kFrameMs);
        }
    if (window != nullptr)
        engine::EndTask(window);
    scene.ReleaseLeftTasks();
    engine::GsUIF::g_UIControl.Reset();
    lib::ResetInputState();
    lib::ResetArchiveState();  // its index caches go with the input
    return 0;
}

}  // namespace talvenia::game
