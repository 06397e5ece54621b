// The map's run saved in the middle of a turn, as the command start's
// automatic save takes it, read back into the model.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "SlgTurnFixture.h"
#include "engine/save/SaveSlots.h"
#include "fixtures/Bytes.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/TempDir.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSave.h"
#include "lib/file/File.h"

namespace talvenia::game::slg {

namespace {

class SlgTurnSaveTest : public slgtest::SlgTurnFixture {
protected:
    fixtures::Bytes SaveRun(const char* name) {
        const std::string path = files_.File(name);
        lib::CRWFile out;
        EXPECT_EQ(out.Open(path.c_str(), true, true, true), S_OK);
        EXPECT_EQ(SGLSave(&out), S_OK);
        (void)out.Close();
        return fixtures::ReadFileBytes(path);
    }
    HRESULT LoadRun(const fixtures::Bytes& run) {
        const std::string path = files_.File("in.bin");
        fixtures::WriteFileBytes(path, run);
        lib::CRWFile in;
        if (const HRESULT hr = in.Open(path.c_str(), true, false, false); Failed(hr))
            return hr;
        return SGLLoad(&in);
    }
    fixtures::TempDir files_;
};

// On the sample map, time passed, party 2 walked to the free place and
// took it, the enemy waits with part of its IP, and party 1 stands at its
// command start: the run saved then comes back whole, and any byte turned
// in it is refused.
TEST_F(SlgTurnSaveTest, ARunSavedAtTheCommandStartReadsBackByteForByte) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    CSLGPlace* a = P(fixtures::kTurnPlaceA);
    CSLGPlace* b = P(fixtures::kTurnPlaceB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CSLGUnit* party = Party(1, a);
    CSLGUnit* second = Party(2, a);
    (void)Enemy(P(fixtures::kTurnPlaceC), 40, 300);
    ASSERT_EQ(mcrSLGVisitUnit(second, b, 0), S_OK);
    b->owner = kPlayerOwner;
    work_->m_nTickMs = 3 * kTickMs;
    Run(&TMvSlgMain_TurnAdvance);
    party->SetIP(1000);
    SLGCtrl().SetTemporaryUnit(party);
    SLGCtrl().autoSaveFlag = 0;
    (void)engine::DeleteLocalSave(kAutoSaveSlot);
    Run(&TMvSlgMain_CommandStart);
    ASSERT_NE(engine::GetLocalSaveAttributes(kAutoSaveSlot), os::kInvalidFileAttributes);

    const fixtures::Bytes first = SaveRun("first.bin");
    ASSERT_EQ(LoadRun(first), S_OK);
    EXPECT_EQ(SaveRun("again.bin"), first);
    CSLGUnit* back = mcrSLGGetPlayerUnit(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->places[kCurrent], P(fixtures::kTurnPlaceA));
    EXPECT_EQ(back->GetIP(), 1000);
    EXPECT_EQ(mcrSLGGetPlayerUnit(2)->places[kCurrent], P(fixtures::kTurnPlaceB));
    EXPECT_EQ(P(fixtures::kTurnPlaceB)->owner, kPlayerOwner);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 1);

    // A turned byte in a chunk's tag, in the middle of the run and in the
    // last chunk's check value.
    for (const std::size_t at : {std::size_t{1}, first.size() / 2, first.size() - 1}) {
        SCOPED_TRACE(at);
        fixtures::Bytes damaged = first;
        damaged[at] ^= 0x40;
        EXPECT_EQ(LoadRun(damaged), E_FAIL);
    }
    fixtures::Bytes cut(first.begin(), first.end() - 3);
    EXPECT_EQ(LoadRun(cut), E_FAIL) << "cut short";
}

}  // namespace

}  // namespace talvenia::game::slg
