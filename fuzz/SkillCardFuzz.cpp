// The skill windows and cards over skills and cells read from outside
// bytes. Five parts (FuzzParts.h): the first gives the animation and pixel bits, the
// request flags, the row of the battle's card, how many frames the skill
// screen runs, then one frame of input per three bytes (command keys, mouse
// x and y, each of 255 steps across the screen), the screen's frames first
// and the card's after them; the second is the god beast's save form
// (record, selections, learned sorvanes, the nine cells), read into
// character 1's beast; the third "SG000.vosk"; the fourth the skill archive
// with beast 1's "Skill01.bin" and "SkillSorvane01.bin"; the fifth
// "SG001.vosk", the description pages. The skill screen (the nine windows,
// a cell's card opened and its pages turned) runs first, then the battle's
// card of the chosen row, each on a headless task controller, the software
// device and the worker.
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
#include "game/screens/SkillPanel.h"
#include "game/screens/SkillPanelTask.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

// Enough to open a card and turn its pages; every drawn frame draws the
// whole screen in software under the sanitizers.
constexpr int kScreenFrames = 100;
constexpr int kCardFrames = 60;
constexpr std::uint32_t kFrameMs = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SFuzzScreenScene scene;
    if (!scene.ready)
        __builtin_trap();
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 5);
    CCharaInfo chara;
    LoadFuzzBeast("skillcard", parts, {kExclArchive, kSkillArchive, kSkillPageArchive}, chara);
    CFuzzReader in(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    const std::uint8_t style = in.U8();  // bit 0 clear: animation; bit 1: pixels asked
    const bool drawn = FuzzDrawsPixels(style, data, size);
    engine::g_SystemInf.SetUiAnimation((style & 1) == 0);
    const std::uint8_t flags = in.U8();
    // A row outside the grid finds no skill, and the card ends at once.
    const std::int32_t cardRow = static_cast<std::int8_t>(in.U8());
    const int screenFrames = in.U8() % (kScreenFrames + 1);
    // The value stays 0, so the screen browses: learning asks its question
    // through the dialog skin, which this scene has not.
    CExclScreenCall request;
    request.code = kExclSkillShow;
    request.flags = flags;
    (void)request.PushChara(&chara, 1);

    // The byte's bits: left and right click, up, down, left, right, decide,
    // cancel.
    static constexpr std::uint32_t kCommands[8] = {0, 1, 3, 4, 5, 6, 7, 8};
    engine::CTaskInfo* manager = nullptr;
    const bool made = Succeeded(TMakeExclScreen(&manager, &request, engine::GetRootTask()));
    scene.RunFrames(in, manager, kCommands, made ? screenFrames : 0, kFrameMs, drawn);

    engine::CTaskInfo* card = nullptr;
    const bool shown = Succeeded(TMakeBattleSkillShow(&card, engine::GetRootTask(), &chara,
                                                      chara.GetBeastSkill(cardRow), 7000));
    scene.RunFrames(in, card, kCommands, shown ? kCardFrames : 0, kFrameMs, drawn);
    ReleaseGameTables();
    SkillBullet().Release();
    lib::ResetInputState();
    lib::ResetArchiveState();  // its index caches go with the input
    return 0;
}

}  // namespace talvenia::game
