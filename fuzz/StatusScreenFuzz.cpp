// The status screens over fuzzed characters, request words and input. Two
// parts (FuzzParts.h): the first gives the animation and pixel bits, up to four characters' values
// and the request, then one frame of input per three bytes (command keys, mouse x and y, each of
// 255 steps across the screen); the second is "SG000.vosk" (the seeds take the sample data's). Two
// more may follow: "Info000.vosk" (god beasts and sorvane names) and, per character, a beast
// number, a slot count (up to 120) and that many 32-bit sorvane slots. The manager runs 200 frames
// on a headless task controller, the software device and the worker.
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
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "game/screens/ExclScreenManager.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Process.h"

namespace talvenia::game {

namespace {

constexpr int kFrames = 200;
constexpr std::uint32_t kFrameMs = 50;
constexpr std::uint32_t kCharas = 4;

const char* const kDataNames[] = {"Chara01", "Chara02", "Chara03", "", "Nobody"};

void FillChara(CFuzzReader& in, CCharaInfo& c) {
    c.SetNumber(in.U8());
    c.SetFlagsA(in.U8());
    c.SetDataName(kDataNames[in.U8() % 5]);
    c.SetLevel(static_cast<std::uint32_t>(in.I32()));
    c.SetMaxHpBase(in.I32());
    c.SetHp(in.I32());
    c.SetAttack(in.I32());
    c.SetDefence(in.I32());
    c.SetIntellect(in.I32());
    c.SetResistance(in.I32());
    c.SetIp(in.I32());
    c.SetMana(in.I32());
    c.SetExtraA(in.I32());
    c.SetExtraB(in.I32());
    c.SetExtraC(in.I32());
    c.SetParam5(in.I32());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 4);
    const std::string folder = FreshFuzzFolder("status") + "/";
    if (parts.size() > 1)
        WriteFuzzFile("status/" + std::string(kExclArchive), parts[1]);
    if (parts.size() > 2)
        WriteFuzzFile("status/" + std::string(kInfoArchive), parts[2]);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    if (parts.size() > 2)
        (void)SorvaneArray().LoadTableFromArchive("Sorvane.bin", 0);
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    const std::uint8_t style = in.U8();  // bit 0 clear: animation; bit 1: pixels asked
    const bool drawn = FuzzDrawsPixels(style, data, size);
    engine::g_SystemInf.SetUiAnimation((style & 1) == 0);
    CCharaInfo charas[kCharas];
    CExclScreenCall request;
    const std::uint32_t count = in.U8() % (kCharas + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        FillChara(in, charas[i]);
        (void)request.PushChara(&charas[i], in.U8());
    }
    if (parts.size() > 3) {
        CFuzzReader beasts(reinterpret_cast<const std::uint8_t*>(parts[3].data()), parts[3].size());
        for (std::uint32_t i = 0; i < count; ++i) {
            CGodBeastInfo& beast = *charas[i].GetBeastInfoAddress();
            if (const std::uint8_t n = beasts.U8(); n != 0)
                (void)TUtilityGodBreastData(beast, n);
            for (std::uint32_t k = beasts.U8() % (kLearnedSorvanes + 1); k > 0; --k)
                (void)beast.AddSorvane(static_cast<std::uint32_t>(beasts.I32()));
        }
    }
    request.code = static_cast<std::int8_t>(in.U8());
    request.flags = in.U8();
    request.param = in.I32();
    request.currentIndex = static_cast<std::int8_t>(in.U8());
    request.exitTarget = static_cast<std::int8_t>(in.U8());
    request.value = in.I32();

    static constexpr std::uint32_t kCommands[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    engine::CTaskInfo* manager = nullptr;
    const bool made = Succeeded(TMakeExclScreen(&manager, &request, engine::GetRootTask()));
    scene.RunFrames(in, manager, kCommands, made ? kFrames : 0, kFrameMs, drawn);
    lib::ResetInputState();
    lib::ResetArchiveState();  // its index caches go with the input
    SorvaneArray().ReleaseData();
    return 0;
}

}  // namespace talvenia::game
