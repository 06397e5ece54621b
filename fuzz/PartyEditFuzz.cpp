// The party edit screen over a fuzzed strategy model, request flags and
// input. Two parts (FuzzParts.h): the first gives the animation and pixel bits, the
// request flags, the six parties' state words, up to twelve player
// characters (number, party, role, flags A, HP, IP), how many of them the
// request lists, then one frame of input per three bytes (command keys,
// mouse x and y, each of 255 steps across the screen); the second is
// "SG000.vosk" (the seeds take the sample data's). The manager runs 300
// frames of screen 4 on a headless task controller, the software device and
// the worker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFile.h"
#include "FuzzScreenScene.h"
#include "FuzzGraphics.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Process.h"

namespace talvenia::game {

namespace {

// Enough for an exchange and the closing motion; every frame draws the whole
// screen in software under the sanitizers, so more would pass the fuzzer's
// time limit for one input on a busy machine.
constexpr int kFrames = 120;
constexpr std::uint32_t kFrameMs = 50;
constexpr std::uint32_t kMaxCharas = 12;

void BuildModel(CFuzzReader& in, CExclScreenCall* request) {
    slg::CSLGUnitCtrl& units = slg::SLGUnitCtrl();
    units.ClearAll();
    slg::SLGCtrl().Reset();
    (void)units.MakeInitialParties();
    for (slg::CSLGUnit* unit : units.party)
        if (unit)
            unit->stateFlags = static_cast<std::uint32_t>(in.I32());
    const std::uint32_t count = in.U8() % (kMaxCharas + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* c = new slg::CSLGCharacter(false);
        c->SetNumber(in.U8());
        const std::int32_t party = in.U8();
        const std::int32_t role = static_cast<std::int8_t>(in.U8());
        c->SetFlagsA(in.U8());
        c->SetMaxHpBase(100);
        c->SetHp(in.I32());
        c->SetIp(in.I32());
        c->SetUnitId(-1);
        units.AddCharacterToSide(false, c, "pc");
        if (slg::CSLGUnit* unit = units.GetPartyUnit(party))
            (void)unit->SetChara(c, role);  // the unit refuses a bad or taken role
    }
    std::uint32_t listed = in.U8();
    for (slg::CSLGCharacter* c = units.GetFirstPlayerCharacter(); c && listed > 0;
         c = c->listNext, --listed)
        (void)request->PushChara(c, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 2);
    const std::string folder = FreshFuzzFolder("partyedit") + "/";
    if (parts.size() > 1)
        WriteFuzzFile("partyedit/" + std::string(kExclArchive), parts[1]);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    const std::uint8_t style = in.U8();  // bit 0 clear: animation; bit 1: pixels asked
    const bool drawn = FuzzDrawsPixels(style, data, size);
    engine::g_SystemInf.SetUiAnimation((style & 1) == 0);
    CExclScreenCall request;
    request.code = kExclPartyEdit;
    request.flags = in.U8();
    BuildModel(in, &request);

    // The byte's bits: left and right click, up, down, left, right, decide,
    // cancel.
    static constexpr std::uint32_t kCommands[8] = {0, 1, 3, 4, 5, 6, 7, 8};
    engine::CTaskInfo* manager = nullptr;
    const bool made = Succeeded(TMakeExclScreen(&manager, &request, engine::GetRootTask()));
    scene.RunFrames(in, manager, kCommands, made ? kFrames : 0, kFrameMs, drawn);
    slg::SLGUnitCtrl().ClearAll();
    lib::ResetInputState();
    lib::ResetArchiveState();  // its index caches go with the input
    return 0;
}

}  // namespace talvenia::game
