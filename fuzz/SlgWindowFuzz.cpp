// The party information window over fuzzed character values and input. Two
// parts (FuzzParts.h): the first gives the mode, the candidate count, per
// candidate its unit id and three members (face, story index, HP, maximum
// HP, training goal and progress, flags B, beast class), then one frame of
// input per three bytes (command keys, mouse x and y); the second is
// "gd.arc" (the seeds take the sample data's). The window runs 40 frames
// on a headless task controller, the software device and the worker, its
// items fed by the widget control.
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
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

// Every frame draws both sides in software under the sanitizers: more frames
// would pass the fuzzer's time limit for one input.
constexpr int kFrames = 40;
constexpr std::uint32_t kFrameMs = 50;

// A member whose beast class comes from the input.
class CFuzzChara final : public slg::CSLGCharacter {
public:
    CFuzzChara() : CSLGCharacter(false) {}
    std::int32_t GetBeastClass() override { return beastClass; }
    std::uint32_t GetFlagsB() override { return flagsB; }
    std::int32_t beastClass = 1;
    std::uint32_t flagsB = 0;
};

CFuzzChara* Member(CFuzzReader& in, std::vector<std::unique_ptr<CFuzzChara>>* keep) {
    if ((in.U8() & 3) == 0)
        return nullptr;  // an empty position
    auto c = std::make_unique<CFuzzChara>();
    c->SetNumber(in.U8());
    c->SetExtraC(static_cast<std::int8_t>(in.U8()));
    c->SetStoryIndex(in.U8());
    c->SetHp(in.I32());
    c->SetMaxHpBase(in.I32());
    c->SetTrainingGoal(in.I32());
    c->SetTrainingProgress(in.I32());
    c->flagsB = in.U8() & 1 ? slg::kPartyFixedMember : 0;
    c->beastClass = static_cast<std::int8_t>(in.U8());
    keep->push_back(std::move(c));
    return keep->back().get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 2);
    const std::string folder = FreshFuzzFolder("slgwindow") + "/";
    if (parts.size() > 1)
        WriteFuzzFile("slgwindow/gd.arc", parts[1]);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());

    std::vector<std::unique_ptr<CFuzzChara>> charas;
    std::vector<std::unique_ptr<slg::CSLGUnit>> units;
    const auto makeUnit = [&](bool enemy) {
        auto u = std::make_unique<slg::CSLGUnit>();
        u->unitID = static_cast<std::int8_t>(in.U8());
        u->turnValue = in.U8();
        u->stateFlags = in.U8() & 1 ? slg::unitbit::kEnabled : 0;
        u->SetFlag(slg::unitbit::kEnemySide, enemy);
        for (auto& role : u->roles)
            role = Member(in, &charas);
        units.push_back(std::move(u));
        return units.back().get();
    };
    slg::CPartyInfoWndParam param;
    std::int32_t result = 0;
    param.mode = in.U8() % 4;
    param.result = &result;
    param.turn = in.U8();
    param.selectedUnit = in.U8() % 9;
    param.options = in.U8();
    const std::uint32_t count = in.U8() % 8;  // seven is refused
    for (std::uint32_t i = 0; i < count; ++i)
        (void)param.AddUnit(makeUnit(false));
    (void)param.AddOpponent(makeUnit(true));
    if (param.mode == slg::kPartyModeBattleSides) {
        slg::CSLGUnit* a = makeUnit(false);
        slg::CSLGUnit* b = makeUnit(true);
        (void)param.SetFirstSide(a->roles[0], a->roles[1], a->roles[2], nullptr, in.U8() & 1);
        (void)param.SetSecondSide(b->roles[0], b->roles[1], b->roles[2], a->roles[0], in.U8() & 1,
                                  in.U8());
    }

    engine::GsUIF::g_UIControl.Reset();
    (void)engine::GsUIF::g_UIControl.BuildRoot();
    BindFuzzWindowKeys();
    engine::CTaskInfo* window = nullptr;
    if (Succeeded(slg::TMakePartyInfoWnd(&window, engine::GetRootTask(), &param, nullptr)))
        for (int frame = 0, idle = 0;
             frame < kFrames && window != nullptr && FuzzWindowRunsOn(in, &idle); ++frame) {
            RunFuzzWindowFrame(scene, in, kFrameMs);
            if (window != nullptr && slg::TCtrlPartyInfoWnd_IsWaiting(window))
                (void)slg::TCtrlPartyInfoWnd_WaitEnd(window);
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
