#pragma once
// The map's turn loop on a bare main-task node over a small map: A (the
// player's) - B (free) - C (the enemy's) - D (the enemy's), and the
// player's E beside A and D, the short way to D.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlgMapFixture.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/SlgMapBuilder.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/VoskWriter.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game::slg::slgtest {

constexpr int kEnemyOwner = 4;

class SlgTurnFixture : public SlgMapFixture {
protected:
    void SetUp() override {
        SlgMapFixture::SetUp();
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        fixtures::SlgMapBuilder map;
        map.AddPoint({"A", 1, kPlayerOwner, 1000});
        map.AddPoint({"B", 1, 0, 1000});
        map.AddPoint({"C", 1, kEnemyOwner, 1000});
        map.AddPoint({"D", 1, kEnemyOwner, 1000});
        map.AddPoint({"E", 1, kPlayerOwner, 1000});
        map.Link(0, 1);
        map.Link(1, 2);
        map.Link(2, 3);
        map.Link(0, 4);
        map.Link(4, 3);
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
        SLGCtrl().SetOwnerState(kEnemyOwner, 3);
        node_ = engine::CreateTask(&slot_, "turn");
        ASSERT_NE(node_, nullptr);
        engine::CTaskWorkAlloc<CWork_SlgMain> alloc;
        work_ = dynamic_cast<CWork_SlgMain*>(
            engine::AttachWork(node_, &engine::ReleaseWorkCallback, alloc));
        ASSERT_NE(work_, nullptr);
        // A battle check or a pointed unit opens the party window, which
        // loads its sheets on the worker; without them the job can fail
        // before the window is made.
        std::vector<fixtures::VoskMember> art;
        fixtures::AddSlgWindowArt(&art);
        for (const fixtures::VoskMember& m : art)
            WriteMember("gd", m.name, m.content);
    }
    void TearDown() override {
        engine::ReleaseTask(node_, SRCLOC);
        SlgPointedUnit() = nullptr;
        SlgPointedPlace() = nullptr;
        SlgMapFixture::TearDown();
    }
    CSLGPlace* P(const char* name) { return SLGPlaceCtrl().FindPlace(name); }
    CSLGCharacter* Chara(bool enemy, int maxHp, int hp, int ip = 10) {
        auto* c = new CSLGCharacter;
        c->SetNumber(static_cast<std::uint32_t>(++charas_));
        c->SetMaxHpBase(maxHp);
        c->SetHp(hp);
        c->SetIp(ip);
        c->SetExtraC(1);  // a face the party window can show
        SLGUnitCtrl().AddCharacterToSide(enemy, c, ("c" + std::to_string(charas_)).c_str());
        return c;
    }
    CSLGUnit* Party(int n, CSLGPlace* at, int hp = 50) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        EXPECT_EQ(u->SetChara(Chara(false, 100, hp), 0), S_OK);
        u->owner = kPlayerOwner;
        EXPECT_EQ(mcrSLGVisitUnit(u, at, 0), S_OK);
        return u;
    }
    CSLGUnit* Enemy(CSLGPlace* at, int hp = 50, int ip = 0) {
        CSLGUnit* u = nullptr;
        CSLGCharacter* c = hp >= 0 ? Chara(true, 100, hp) : nullptr;
        EXPECT_EQ(SLGUnitCtrl().MakeUnit("e", true, at, nullptr, 0, ip, kEnemyOwner, c, nullptr,
                                         nullptr, 0, &u),
                  S_OK);
        return u;
    }
    // The procedure installed and run now, as its caller would.
    TaskResult Run(engine::TaskFunc proc) { return SlgRunNow(node_, proc); }
    // One frame of the node's move function.
    TaskResult Frame() { return node_->GetMoveFunc()(node_); }
    // The player's answer to the open question: the dialog gone, its result left.
    void AnswerQuestion(int answer) {
        CTaskInfo* dialog = GetChildTask(slot::kDialog);
        ASSERT_NE(dialog, nullptr) << "a question is open";
        engine::FinishTask(dialog);  // its work goes now; the list drops the node
        SlgChildSlots()[slot::kDialog] = nullptr;
        work_->m_nDialogAnswer = answer;
    }
    engine::TaskFunc Move() const { return node_->GetMoveFunc(); }
    // The camera's flight flown in frames of 100 ms; its follow-up is
    // installed, not yet run. The frames' clock is the fixture's meanwhile.
    void Fly() {
        lib::TheFrameTimer().SetClock(&FlightClock);
        for (int i = 0; i < 10 && Move() == &TMvSlgMain_CameraMove; ++i) {
            FlightTick(100);
            ASSERT_EQ(Frame(), TaskResult::Continue);
        }
        EXPECT_NE(Move(), &TMvSlgMain_CameraMove) << "the flight ends";
        FlightTick(0);
        lib::TheFrameTimer().SetClock(nullptr);
    }
    static std::uint32_t& FlightNow() {
        static std::uint32_t now = 0;
        return now;
    }
    static std::uint32_t FlightClock() { return FlightNow(); }
    static void FlightTick(std::uint32_t ms) {
        FlightNow() += ms;
        lib::TheFrameTimer().MarkFrameEnd();
        lib::TheFrameTimer().Update();
    }
    void Act(CSLGUnit* unit, CSLGPlace* target) {
        SLGCtrl().SetTemporaryUnit(unit);
        SLGCtrl().moveTargetPlace = target;
    }

    CTaskInfo* slot_ = nullptr;
    CTaskInfo* node_ = nullptr;
    CWork_SlgMain* work_ = nullptr;
    int charas_ = 0;
};

}  // namespace talvenia::game::slg::slgtest
