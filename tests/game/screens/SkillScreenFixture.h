#pragma once
// The skill screen on the screens fixture: beast 1's skill set and sorvane
// list in "Info001.vosk", its record in "Info000.vosk", the description
// pages in "SG001.vosk", and the dialog art, fonts and widget root the
// questions need. Character 1 ("c01_a") has beast 1 with skills 1 and 2 in
// row 0, 3 in row 1 and 4 in row 2, the first column of each row active;
// character 2 has no god beast.
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/DialogArt.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/SkillArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "game/screens/ScrSkill.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::screenstest {

// Skills of beast 1 by local id: 1-2 and 5 of type 1, 3 of type 2, 4 of
// type 3, 6 of type 0. Sorvane 1 teaches 5, 2 teaches 6, 3 teaches 3.
inline std::vector<fixtures::SkillRow> SkillScreenSkills() {
    std::vector<fixtures::SkillRow> rows(6);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fixtures::SkillRow& r = rows[i];
        r.globalId = r.localId = static_cast<std::int32_t>(i + 1);
        r.name = "skill " + std::to_string(i + 1);
        r.level = 3 + static_cast<std::int32_t>(i);
        r.maxUses = 4;
        r.cost = 20 + static_cast<std::int32_t>(i);
        r.material = 12;
        r.force = 34;
        r.descriptionId = 1;
        r.descriptionPages = 1;
    }
    rows[0].attribute = 2;
    rows[0].flags = 0x40 | 0x400000;  // protect, mana burst
    rows[1].attribute = 3;
    rows[1].flags = 0x800 | 0x1;  // silent, plus sign
    rows[1].descriptionPages = 2;
    rows[1].ability = 2;
    rows[1].opponent.duration = 3;
    rows[1].targetLevel = 7;
    rows[2].type = 2;
    rows[2].attribute = 4;
    rows[2].reverseRate = 10;
    rows[2].counterRate = 5;
    rows[2].opponent.duration = 100;
    rows[2].descriptionId = 2;
    rows[2].descriptionPages = 2;
    rows[3].type = 3;
    rows[3].attribute = 5;
    rows[3].flags = 0x10 | 0x20;
    rows[3].timing = 1;
    rows[3].limit = 1;
    rows[4].attribute = 1;
    rows[5].type = 0;
    return rows;
}

class SkillScreenFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ASSERT_TRUE(engine::GsUIF::g_UIControl.BuildRoot());
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        ASSERT_EQ(engine::InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(engine::UploadDialogTextures(), S_OK);
        fixtures::WriteFileBytes(folder_ + "SG001.vosk", fixtures::SkillPageArchive());
        std::vector<fixtures::Bytes> set;
        for (const fixtures::SkillRow& r : SkillScreenSkills())
            set.push_back(fixtures::SkillRecord(r));
        fixtures::WriteFileBytes(
            folder_ + kSkillArchive,
            fixtures::BuildVoskArchive(
                {{"set0", fixtures::GameTable(set)},
                 {"list0", fixtures::GameTable({fixtures::SkillSorvaneRecord(1, 5),
                                                fixtures::SkillSorvaneRecord(2, 6),
                                                fixtures::SkillSorvaneRecord(3, 3)})}})
                .bytes);
        fixtures::GodBeastRow beast;
        beast.beastClass = 2;
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(beast)})}})
                .bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
        ASSERT_EQ(SkillSorvaneList(0).LoadTableFromArchive("list0", 0), S_OK);
        CCharaInfo& c = charas_[0];
        c.SetDataName("c01_a");
        c.SetFlagsA(1 | 2);
        ASSERT_EQ(TUtilityGodBreastData(*c.GetBeastInfoAddress(), 1), S_OK);
        for (const std::int32_t id : {1, 2, 3, 4})
            ASSERT_EQ(c.GetBeastInfoAddress()->AddSkill(id), S_OK);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        engine::ResetDialogState();
        engine::GsUIF::g_UIControl.DestroyAll();
        ReleaseGameTables();
        ScreensFixture::TearDown();
    }
    CGodBeastInfo& Beast(int i = 0) { return *charas_[i].GetBeastInfoAddress(); }
    // The skill screen of the first count characters; value n > 0 asks for
    // learning mode with sorvane n.
    void OpenSkills(int count, std::int32_t sorvane = 0) {
        FillRequest(count);
        request_.code = kExclSkillShow;
        if (sorvane > 0) {
            request_.flags = 29;
            request_.value = sorvane;
        }
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Skills() && Skills()->IsIdle(); }));
        Sounds().clear();
    }
    CSkillShowWork* Skills() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node) ? dynamic_cast<CSkillShowWork*>(node->GetWork())
                                                 : nullptr;
    }
    void Press(std::uint32_t key) {
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());
    }
    // The question of the screen, answered yes or no once it waits.
    void Answer(bool yes) {
        engine::CTWork_QueryDialog* q = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            q = Question();
            return q && q->GetState() == 4;
        }));
        GsUIF::SNotify n{GsUIF::kNotifyDecide, q->GetButton(yes ? engine::CTWork_QueryDialog::kYes
                                                                : engine::CTWork_QueryDialog::kNo)
                                                   .item};
        q->GetPanel()->SendMessage(GsUIF::kMsgNotify, &n);
        ASSERT_TRUE(RunUntil([&] { return !Skills()->IsAsking(); }));
    }
    engine::CTWork_QueryDialog* Question() const {
        engine::CTaskInfo* node = Skills() ? Skills()->GetDialogNode() : nullptr;
        engine::CTWork_QueryDialogEs* es = nullptr;
        engine::CTWork_QueryDialog* body = nullptr;
        if (!node || Failed(engine::GetTaskWork(node, &es)) || !es->body ||
            Failed(engine::GetTaskWork(es->body, &body)))
            return nullptr;
        return body;
    }
};

}  // namespace talvenia::game::screenstest
