// The skill swap screen over a god beast read from save bytes and fuzzed
// input. Four parts (FuzzParts.h): the first gives the animation and pixel bits, the
// request flags, then one frame of input per three bytes (command keys,
// mouse x and y, each of 255 steps across the screen); the second is the
// beast's save form (record, selections, the learned sorvanes, the nine
// cells), read into character 1's beast; the third "SG000.vosk"; the fourth
// the skill archive with beast 1's "Skill01.bin" and "SkillSorvane01.bin"
// (the seeds take the sample data's). The manager runs screen 5 on a
// headless task controller, the software device and the worker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzBeastParts.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "FuzzScreenScene.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "game/data/GameTables.h"
#include "game/data/SkillBullet.h"
#include "game/screens/ExclScreenManager.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

// Enough to select, scroll, open both cards and swap; every frame draws the
// whole screen in software under the sanitizers.
constexpr int kFrames = 120;
constexpr std::uint32_t kFrameMs = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 4);
    CCharaInfo chara;
    LoadFuzzBeast("skillswap", parts, {kExclArchive, kSkillArchive}, chara);
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    const std::uint8_t style = in.U8();  // bit 0 clear: animation; bit 1: pixels asked
    const bool drawn = FuzzDrawsPixels(style, data, size);
    engine::g_SystemInf.SetUiAnimation((style & 1) == 0);
    CExclScreenCall request;
    request.code = kExclSkillSwap;
    request.flags = in.U8();
    (void)request.PushChara(&chara, 1);

    // The byte's bits: left and right click, up, down, left, right, decide,
    // cancel.
    static constexpr std::uint32_t kCommands[8] = {0, 1, 3, 4, 5, 6, 7, 8};
    engine::CTaskInfo* manager = nullptr;
    const bool made = Succeeded(TMakeExclScreen(&manager, &request, engine::GetRootTask()));
    scene.RunFrames(in, manager, kCommands, made ? kFrames : 0, kFrameMs, drawn);
    ReleaseGameTables();
    SkillBullet().Release();
    lib::ResetInputState();
    lib::ResetArchiveState();  // its index caches go with the input
    return 0;
}

}  // namespace talvenia::game
