// The skill screen of one sample character held open on the software device
// with the card of its first skill shown: the background, the left panel,
// the headers, the nine skill windows and the card with its first page
// (ScreenFrame.h). The screen's own frame is aimed at no more than pixman's.
#include <string>
#include <vector>

#include "ScreenFrame.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/SkillArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/CharaInfo.h"
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"
#include "game/screens/ScrSkill.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

using screenbench::ScreenFrame;

constexpr std::uint32_t kDecideBit = 0x80;
constexpr std::uint8_t kDecideKey = 0x48;

// Nine skills of beast 1, three of each type, so every window holds one;
// the first has two description pages, an ability image and two feature
// icons, the others vary attribute, timing and duration.
std::vector<fixtures::Bytes> NineSkills() {
    std::vector<fixtures::Bytes> set;
    for (std::int32_t i = 0; i < 9; ++i) {
        fixtures::SkillRow r;
        r.globalId = r.localId = i + 1;
        r.name = "skill " + std::to_string(i + 1);
        r.type = i / 3 + 1;
        r.attribute = i % 5 + 1;
        r.level = 3 + i;
        r.maxUses = 4;
        r.cost = 20 + i;
        r.material = 12;
        r.force = 34;
        r.timing = 2 + i % 6;
        r.opponent.duration = i % 3 == 0 ? 0 : i % 3 == 1 ? 3 : 100;
        r.descriptionId = 1;
        r.descriptionPages = 1;
        set.push_back(fixtures::SkillRecord(r));
    }
    fixtures::SkillRow first;
    first.name = "skill 1";
    first.attribute = 2;
    first.ability = 2;
    first.flags = 0x40 | 0x400000;  // protect, mana burst
    first.maxUses = 4;
    first.descriptionId = 1;
    first.descriptionPages = 2;
    set[0] = fixtures::SkillRecord(first);
    return set;
}

class Screen {
public:
    Screen() {
        const std::string folder = lib::HdDataFolder();
        fixtures::WriteFileBytes(folder + "SG001.vosk", fixtures::SkillPageArchive());
        fixtures::WriteFileBytes(
            folder + kSkillArchive,
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(NineSkills())}}).bytes);
        fixtures::GodBeastRow beast;
        beast.beastClass = 2;
        fixtures::WriteFileBytes(
            folder + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(beast)})}})
                .bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder.c_str());
        if (Failed(SkillSet(0).LoadTableFromArchive("set0", 0)))
            return;
        chara_.SetNumber(1);
        chara_.SetDataName("c01_a");
        chara_.SetFlagsA(1 | 2);
        screenbench::SetSampleFigures(chara_);
        if (Failed(TUtilityGodBreastData(*chara_.GetBeastInfoAddress(), 1)))
            return;
        for (std::int32_t id = 1; id <= 9; ++id)
            if (Failed(chara_.GetBeastInfoAddress()->AddSkill(id)))
                return;
        request_.Init();
        if (Failed(request_.PushChara(&chara_, 1)))
            return;
        request_.code = kExclSkillShow;
        (void)lib::GlobalInput().Bind(kDecideBit, 0, kDecideKey);
        // Once the windows are in, one decide opens the first window's card;
        // at rest when the card is open with its page loaded.
        frame.Open(&request_, [this] {
            auto* w = frame.ScreenWork<CSkillShowWork>();
            if (w == nullptr)
                return false;
            if (pressed_) {
                lib::GlobalInput().ClearTriggers();
                return w->IsDetailShown() && w->Detail().HasPageTexture(0);
            }
            if (w->IsIdle()) {
                lib::GlobalInput().LatchKey(kDecideKey);
                lib::GlobalInput().Update(true, false, screenbench::kFrameMs);
                pressed_ = true;
            }
            return false;
        });
    }
    ~Screen() {
        frame.Close();
        lib::ResetInputState();
        ReleaseGameTables();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    ScreenFrame frame;

private:
    CCharaInfo chara_;
    CExclScreenCall request_;
    bool pressed_ = false;
};

}  // namespace

}  // namespace talvenia::game

TALVENIA_SCREEN_FRAME_BENCH(SkillScreenFrame, "the skill screen's card did not open")
