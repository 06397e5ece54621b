#pragma once
// The map's main task under a running story, on the sample map.
#include <string>
#include <vector>

#include "../../adv/AdvFixture.h"
#include "SlgTestDisplays.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/StatusArt.h"
#include "fixtures/VoskWriter.h"
#include "game/adv/HandOver.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMainState.h"
#include "game/slg/main/SlgMenu.h"
#include "game/slg/main/SlgMapHost.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/file/File.h"

namespace talvenia::game::slg::slgtest {

using AdvPart::CTWork_Adventure;
using engine::CTaskInfo;

// The test displays, for a test to override what it watches.
class CForwardingDisplays : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo** slot, CTaskInfo* parent) override {
        return base().MakePlaneFilter(slot, parent);
    }
    HRESULT FilterFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms,
                       bool fadeIn) override {
        return base().FilterFade(slot, parent, ms, fadeIn);
    }
    bool IsFilterFading(CTaskInfo* filter) override { return base().IsFilterFading(filter); }
    void FinishFilterFade(CTaskInfo* filter) override { base().FinishFilterFade(filter); }
    HRESULT MakeWaitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return base().MakeWaitDraw(slot, parent);
    }
    bool IsWaitShowing(CTaskInfo* wait) override { return base().IsWaitShowing(wait); }
    HRESULT MakePlaceDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return base().MakePlaceDraw(slot, parent);
    }
    HRESULT MakeUnitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return base().MakeUnitDraw(slot, parent);
    }
    HRESULT MakeArtifactDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return base().MakeArtifactDraw(slot, parent);
    }
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t mode, CSLGUnit* unit,
                         CSLGPlace* destination) override {
        return base().MakeUnitMove(slot, parent, mode, unit, destination);
    }

private:
    static ISlgDisplays& base() { return TestDisplays(); }
};

// The map displays' unit marks, which the menus and the pointing measure:
// 23 x 34 at the scale given.
inline HRESULT TestMarkSize(std::int32_t* width, std::int32_t* height, const CSLGUnit*,
                            float scale) {
    *width = static_cast<std::int32_t>(23 * scale);
    *height = static_cast<std::int32_t>(34 * scale);
    return S_OK;
}

class SlgMapFixture : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        SetSlgMarkSizeFunc(&TestMarkSize);
        SetSlgDisplays(&TestDisplays());
        ASSERT_EQ(RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(InstallSlgMain(), S_OK);
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        SetSlgDeveloperMode(false);
        fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
        WriteWindowArt({});
    }
    void TearDown() override {
        tasks_->controller.Clear();
        AdvPart::SetSlgMapHost(nullptr);
        SLGResetGlobals();
        ResetSlgMainState();
        ResetSlgModelState();
        AdvFixture::TearDown();
    }
    // The map loads its windows' pictures at its start: "gd.arc" with
    // them and the members given, and the training digits' "SG000.vosk".
    void WriteWindowArt(std::vector<fixtures::VoskMember> members) {
        fixtures::AddMapWindowArt(&members);
        fixtures::WriteFileBytes(dir_.File("gd.arc"), fixtures::BuildVoskArchive(members).bytes);
        fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
    }
    // A face and a god-beast of class 1: what the party window draws a
    // member by.
    void GiveWindowLooks(CSLGCharacter* c) {
        c->SetExtraC(1);
        const std::string path = dir_.File("beast.bin");
        fixtures::WriteFileBytes(
            path, fixtures::GodBeastSave(fixtures::GodBeastRow{}, fixtures::GodBeastPlay{}));
        lib::CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
        EXPECT_EQ(c->GetBeastInfoAddress()->ReadFromSave(file.GetHandle()), S_OK);
        (void)file.Close();  // only read
    }
    CTaskInfo* Map() { return Adv() != nullptr ? Adv()->m_pSlgTask : nullptr; }
    CWork_SlgMain* MapWork() {
        return Map() != nullptr ? dynamic_cast<CWork_SlgMain*>(Map()->GetWork()) : nullptr;
    }
    // A story that opens the sample map and then does what follows.
    void StartOnMap(const std::string& after) {
        WriteMain(std::string("230 \"") + fixtures::kSampleMapScene + "\" \"north\"\n233\n" +
                  after);
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
    }
    // Party 1 with one character, standing on the place.
    CSLGUnit* PartyOn(const char* place) {
        if (mcrSLGGetPlayerUnit(1) == nullptr) {
            EXPECT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        }
        CSLGUnit* party = mcrSLGGetPlayerUnit(1);
        auto* c = new CSLGCharacter;
        c->SetNumber(1);
        c->SetMaxHpBase(100);
        c->SetHp(100);
        GiveWindowLooks(c);
        SLGUnitCtrl().AddCharacterToSide(false, c, "walker");
        EXPECT_EQ(party->SetChara(c, 0), S_OK);
        party->owner = kPlayerOwner;
        EXPECT_EQ(mcrSLGVisitUnit(party, SLGPlaceCtrl().FindPlace(place), 0), S_OK);
        return party;
    }
    // A scene without units lets time pass; the test then hands the map to
    // the player's look-around, as an acting unit's closed menu does.
    void ToLookAround() {
        ASSERT_TRUE(Until(
            [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_TurnAdvance; },
            600));
        Map()->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    }
};

}  // namespace talvenia::game::slg::slgtest
