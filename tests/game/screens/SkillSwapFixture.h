#pragma once
// The skill swap screen on the screens fixture: beast 1's skill set and
// sorvane list in "Info001.vosk", its record in "Info000.vosk", the card
// pages in "SG001.vosk" and the skill references made from the set.
// Skills by local id: 1-12 of type 1 (grid row 0; global id 100 + local,
// but 11 and 12 share 150), 13 and 14 of type 2, 15 of type 3, 16 of type
// 0; sorvane n teaches skill n (1-16), 17 teaches nothing. Character 1
// ("c01_a") has beast 1 with skills 1 and 2 in row 0, 13 in row 1 and 15 in
// row 2, and has learned nothing; character 2 has no god beast.
#include <cstdint>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/SkillArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillBullet.h"
#include "game/screens/ScrSkillSwap.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::screenstest {

inline std::vector<fixtures::SkillRow> SkillSwapSkills() {
    std::vector<fixtures::SkillRow> rows(16);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fixtures::SkillRow& r = rows[i];
        r.localId = static_cast<std::int32_t>(i + 1);
        r.globalId = 100 + r.localId;
        r.name = "skill " + std::to_string(i + 1);
        r.attribute = 1 + static_cast<std::int32_t>(i % 5);
        r.maxUses = 3;
        r.cost = 10 + r.localId;
        r.descriptionId = 1;
        r.descriptionPages = 1;
        r.type = i < 12 ? 1 : i < 14 ? 2 : i < 15 ? 3 : 0;
    }
    rows[10].globalId = rows[11].globalId = 150;
    rows[1].descriptionPages = 2;
    return rows;
}

class SkillSwapFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        fixtures::WriteFileBytes(folder_ + "SG001.vosk", fixtures::SkillPageArchive());
        std::vector<fixtures::Bytes> set, sorvanes;
        for (const fixtures::SkillRow& r : SkillSwapSkills())
            set.push_back(fixtures::SkillRecord(r));
        for (std::int32_t n = 1; n <= 16; ++n)
            sorvanes.push_back(fixtures::SkillSorvaneRecord(n, n));
        sorvanes.push_back(fixtures::SkillSorvaneRecord(17, 0));
        fixtures::WriteFileBytes(
            folder_ + kSkillArchive,
            fixtures::BuildVoskArchive(
                {{"set0", fixtures::GameTable(set)}, {"list0", fixtures::GameTable(sorvanes)}})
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
        ASSERT_EQ(SkillBullet().Create(), S_OK);
        CCharaInfo& c = charas_[0];
        c.SetDataName("c01_a");
        c.SetFlagsA(1 | 2);
        ASSERT_EQ(TUtilityGodBreastData(*c.GetBeastInfoAddress(), 1), S_OK);
        for (const std::int32_t id : {1, 2, 13, 15})
            ASSERT_EQ(c.GetBeastInfoAddress()->AddSkill(id), S_OK);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        ReleaseGameTables();
        ScreensFixture::TearDown();
    }
    CCharaInfo& Chara(int i = 0) { return charas_[i]; }
    CGodBeastInfo& Beast(int i = 0) { return *charas_[i].GetBeastInfoAddress(); }
    // Learned entries in list order (stored as the beast keeps them).
    void Learn(const std::vector<std::int32_t>& entries, int i = 0) {
        for (const std::int32_t n : entries)
            (void)Beast(i).AddSorvane(static_cast<std::uint32_t>(n));
    }
    // The local id of cell (row, column)'s skill; 0 for an empty cell.
    std::int32_t CellSkill(std::int32_t row, std::int32_t column, int i = 0) {
        const CSkillRef* cell = Beast(i).GetSkillCell(row, column);
        return cell ? cell->GetSkill()->GetLocalId() : 0;
    }

    // The skill swap screen of the first count characters, at rest.
    void OpenSwap(int count) {
        FillRequest(count);
        request_.code = kExclSkillSwap;
        ASSERT_EQ(Open(), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->IsIdle(); }));
        Sounds().clear();
    }
    CScreenSkillSwapWork* Swap() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node)
                   ? dynamic_cast<CScreenSkillSwapWork*>(node->GetWork())
                   : nullptr;
    }
    // The mouse on a grid cell or a candidate window, as they stand.
    void PointAtCell(std::int32_t n) {
        const CKelSkillWindow& w = Swap()->Cell(n);
        Point(w.GetX() + 60, w.GetY() + 20);
    }
    void PointAtCandidate(std::int32_t i) {
        const CKelSkillWindow& w = Swap()->Candidate(i);
        Point(w.GetX() + 60, w.GetY() + 20);
    }
    // A click there: the pointer first, the button next frame, then up.
    void Click(std::uint32_t key = 1) {
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());
    }
};

}  // namespace talvenia::game::screenstest
