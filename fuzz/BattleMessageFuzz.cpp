// The battle's line window over a word member of the data archive: the
// first byte picks the show (general, fixed, reaction, skill lines, skill
// follow-up) and the skip input, the second its section values, the rest is
// "bw001.cd" as a loose member. The window then runs and draws 200 frames
// headless.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "game/battle/view/BattleMessage.h"
#include "game/data/SkillInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"

namespace talvenia::game::battle {

namespace {

constexpr int kFrames = 200;
constexpr std::uint8_t kSkipKey = 0x46;

// The first call does the set-up for the whole run: graphics, fonts, the skip key's binding and
// the data folder. The static initialiser runs once, so later inputs get the same texture back and
// repeat none of it.
engine::CVTexture* FrameTexture() {
    static engine::CVTexture* texture = [] {
        engine::CVTexture* t = nullptr;
        if (!engine::StartFuzzGraphics() ||
            Failed(g_Graphics.CreateTexture(&t, 1024, 1, 0, false, "")))
            __builtin_trap();
        for (int i = 0; i < 4; ++i)
            (void)engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr);
        lib::GlobalInput().Bind(0x1000, 0, kSkipKey);
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        return t;
    }();
    return texture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // Has to come before the window is made and the word file is read, since both rest on the
    // set-up done in this call.
    engine::CVTexture* frame = FrameTexture();
    (void)WriteFuzzFileAt("bw/bw001.cd", data + 2, size - 2);
    engine::CTaskInfo* node = nullptr;
    if (Failed(TMakeBattleMessage(&node, nullptr, 0, 288, frame)))
        __builtin_trap();
    CSkillInfo skill;
    // The show and the skip bit share this byte without limiting each other: 0x83 is 131, 131 % 5
    // is 1, so the fixed section runs with skipping on.
    const std::uint8_t pick = data[0];
    const std::uint8_t value = data[1];
    switch (pick % 5) {
        case 0:
            (void)TCtrlChild_BattleMessage_ShowGeneral(node, "001");
            break;
        case 1:
            (void)TCtrlChild_BattleMessage_ShowFixedSection(node, "001");
            break;
        // One byte feeds four arguments: 45 gives true, 22 % 6 = 4, 45 and 2.
        case 2:
            (void)TCtrlChild_BattleMessage_ShowReaction(node, "001", (value & 1) != 0,
                                                        (value >> 1) % 6, value, value >> 4);
            break;
        case 3: {
            std::int32_t followUp = 0;
            (void)TCtrlChild_BattleMessage_ShowSkillLines(node, "001", &skill, &followUp);
            break;
        }
        // Subtracting 128 turns 0..255 into -128..127, so negative follow-up values are tried too.
        default:
            (void)TCtrlChild_BattleMessage_ShowSkillFollowUp(node, "001", &skill, value - 128);
            break;
    }
    CTWork_BattleMessage* w = nullptr;
    if (Failed(engine::GetTaskWork(node, &w)))
        __builtin_trap();
    for (int i = 0; i < kFrames; ++i) {
        // Latched anew in each frame and ahead of Update, so a skipping input presses the key for
        // all 200 frames.
        if ((pick & 0x80) != 0)
            lib::GlobalInput().LatchKey(kSkipKey);
        lib::GlobalInput().Update(true, false, 33);
        (void)w->Step(33);
        // EndScene is paired only with a BeginScene that succeeded; otherwise the frame goes
        // undrawn and stepping continues.
        if (Succeeded(g_Graphics.BeginScene())) {
            (void)w->Draw();
            (void)g_Graphics.EndScene();
        }
    }
    // The node belongs to this one input, while the texture stays for the next; w came from the
    // node and is not used past here.
    engine::ReleaseTask(node, SRCLOC);
    return 0;
}

}  // namespace talvenia::game::battle
