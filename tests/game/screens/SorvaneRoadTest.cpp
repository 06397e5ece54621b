// The whole road of command 291: the story asks for the sorvane screen, the
// status screens open the skill screen in learning mode, a window is chosen
// and the question answered, the screens close and the story goes on.
#include <gtest/gtest.h>

#include "../adv/CommandFixture.h"
#include "SkillScreenFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/task/TaskUtility.h"
#include "platform/text/Cp932.h"
#include "fixtures/StatusArt.h"
#include "game/adv/SubTasks.h"
#include "game/screens/ExclScreenManager.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::CommandFixture;

// The story's place request as the program's shell makes it for a sorvane:
// the characters that can take it, the skill screen in learning mode.
class SorvaneScreens final : public IExclScreens {
public:
    // Reset comes first because the same request object serves a further opening, and characters
    // from an earlier one would otherwise remain in it. Another kind, or a mask that pushes no
    // character, gives S_FALSE with a null child, so the story has no task to wait for.
    HRESULT Open(CTaskInfo* parent, const SExclScreenRequest& r, CTaskInfo** child) override {
        request.Reset();
        if (r.kind != kSubScreenSorvane || request.PushByClassMask(r.param, 0xFFFFFFFFu) == 0) {
            *child = nullptr;
            return S_FALSE;
        }
        // The manager gets the address of the request, so that object has to outlive the screens.
        const HRESULT hr = game::TMakeExclScreen(child, &request, parent);
        // Kept as a plain pointer, which is why Skills() asks IsTaskAlive before it touches the
        // task.
        manager = *child;
        return hr;
    }
    game::CExclScreenCall request;
    CTaskInfo* manager = nullptr;
};

class SorvaneRoadTest : public CommandFixture {
protected:
    // The order matters: the archives are written first, then the archive state is reset and the
    // folder set, and the tables load from there. The script commands and the character come last,
    // since the character's beast is built from table data.
    void SetUp() override {
        CommandFixture::SetUp();
        fixtures::WriteFileBytes(dir_.File("SG000.vosk"), fixtures::StatusArchive());
        fixtures::WriteFileBytes(dir_.File("SG001.vosk"), fixtures::SkillPageArchive());
        std::vector<fixtures::Bytes> set;
        for (const fixtures::SkillRow& r : game::screenstest::SkillScreenSkills())
            set.push_back(fixtures::SkillRecord(r));
        // The list record (1, 5) makes sorvane 1 teach skill 5, and the tests look for that id
        // after the learning. Sorvane 1 is the one entry of the list, so 2 serves as a number past
        // its end.
        fixtures::WriteFileBytes(
            dir_.File(game::kSkillArchive),
            fixtures::BuildVoskArchive(
                {{"set0", fixtures::GameTable(set)},
                 {"list0", fixtures::GameTable({fixtures::SkillSorvaneRecord(1, 5)})}})
                .bytes);
        fixtures::WriteFileBytes(
            dir_.File(game::kInfoArchive),
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord({})})},
                 {"Sorvane.bin", fixtures::GameTable({fixtures::SorvaneRecord(1, "Ember")})}})
                .bytes);
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(game::SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
        ASSERT_EQ(game::SkillSorvaneList(0).LoadTableFromArchive("list0", 0), S_OK);
        ASSERT_EQ(game::LoadSorvanes(), S_OK);
        ASSERT_EQ(game::slg::RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(game::slg::mcrSLGInitialize(), S_OK);
        chara_ = new game::slg::CSLGCharacter;  // the side owns it
        chara_->SetNumber(1);
        chara_->SetFlagsA(1 | 2);
        ASSERT_EQ(game::TUtilityGodBreastData(*chara_->GetBeastInfoAddress(), 1), S_OK);
        // These four skills leave cell (0, 2) empty. That is the window the tests expect skill 5
        // to fill.
        for (const std::int32_t id : {1, 2, 3, 4})
            ASSERT_EQ(chara_->GetBeastInfoAddress()->AddSkill(id), S_OK);
        game::slg::SLGUnitCtrl().AddCharacterToSide(false, chara_, "hero");
        SetExclScreens(&screens_);
    }
    // The hook is taken back first because it points at a member of this fixture. The tasks are
    // cleared before the tables are released, so no screen is still running when its data goes.
    void TearDown() override {
        SetExclScreens(nullptr);
        tasks_->controller.Clear();
        ResetDialogState();
        (void)game::slg::mcrSLGInitialize();
        game::ReleaseGameTables();
        CommandFixture::TearDown();
    }
    // Walks from the manager task to its current screen and gives null if either has ended or the
    // screen is of another type. Call it anew after every wait instead of keeping the pointer,
    // because the node can end in between.
    game::CSkillShowWork* Skills() {
        CTaskInfo* m = screens_.manager;
        auto* manager =
            m && IsTaskAlive(m) ? dynamic_cast<game::CExclScreenManager*>(m->GetWork()) : nullptr;
        CTaskInfo* node = manager ? manager->GetScreenNode() : nullptr;
        return node && IsTaskAlive(node) ? dynamic_cast<game::CSkillShowWork*>(node->GetWork())
                                         : nullptr;
    }
    // The scripts write this variable with their "33 v32768 n" lines, so its value tells how far
    // the story has come.
    std::int32_t Rv() { return *GetScenarioVariableByName("rv"); }

    SorvaneScreens screens_;
    game::slg::CSLGCharacter* chara_ = nullptr;
};

TEST_F(SorvaneRoadTest, TheChosenWindowLearnsTheSorvaneAndTheStoryGoesOn) {
    Play("102 50 0\n291 1\n33 v32768 9\n", 2);
    ASSERT_TRUE(Until([&] { return Skills() && Skills()->IsIdle(); }, 400));
    EXPECT_TRUE(Skills()->IsLearning());
    EXPECT_EQ(Rv(), 0) << "the story waits";
    Press(uitest::kCmdDown);
    Press(uitest::kCmdDown);
    EXPECT_EQ(Skills()->GetIndex(), 2) << "the row's empty window";
    Press(uitest::kCmdDecide);
    // The condition also acts: once the question's body reaches state 4 it sends the decision for
    // the Yes button and returns true, which ends the wait. Until then the dialog node or its body
    // may be null, and each stage is tested before use.
    ASSERT_TRUE(Until([&] {
        CTaskInfo* node = Skills()->GetDialogNode();
        auto* es = node ? dynamic_cast<CTWork_QueryDialogEs*>(node->GetWork()) : nullptr;
        auto* body =
            es && es->body ? dynamic_cast<CTWork_QueryDialog*>(es->body->GetWork()) : nullptr;
        if (!body || body->GetState() != 4)
            return false;
        GsUIF::SNotify n{GsUIF::kNotifyDecide, body->GetButton(CTWork_QueryDialog::kYes).item};
        body->GetPanel()->SendMessage(GsUIF::kMsgNotify, &n);
        return true;
    }));
    // The skill screen stays open after the answer and merely leaves learning mode, so the test
    // has to close it itself.
    ASSERT_TRUE(Until([&] { return Skills() && !Skills()->IsLearning() && Skills()->IsIdle(); }));
    EXPECT_EQ(chara_->GetBeastInfoAddress()->GetSkillCell(0, 2)->GetSkill()->GetLocalId(), 5);
    EXPECT_EQ(chara_->GetBeastInfoAddress()->GetSorvaneSlot(0), 1u);
    Press(uitest::kCmdCancel);  // the back tab closes the screens
    // The 9 comes from the line after 291, so it can appear only when the command has stopped
    // waiting for the screens.
    ASSERT_TRUE(Until([&] { return Rv() == 9; }, 400));
    ASSERT_NE(Adv(), nullptr);
    EXPECT_EQ(Adv()->m_bBusy, 0);
    EXPECT_EQ(Fatal(), S_OK);
}

TEST_F(SorvaneRoadTest, ASorvaneNobodyCanTakeIsReportedAndTheStoryGoesOn) {
    // Number 0 is valid but finds no taker, while 2 is invalid, hence the two different messages.
    // The final 5 shows that neither call held the story up.
    Play("291 0\n33 v32768 4\n291 2\n33 v32768 5\n", 6);
    EXPECT_TRUE(Logged("SorvaneUI 命令\n\nソルヴァーネ（番号 0）を誰も食べませんでした。"));
    EXPECT_TRUE(Logged("SorvaneUI 命令\n\nソルヴァーネ番号（2）は不正です。"));
    EXPECT_EQ(Rv(), 5);
    EXPECT_EQ(Fatal(), S_OK);
}

// 272 announces a sorvane some character can take in a box over the story;
// one nobody can take, or past the lists, shows nothing and the story goes on.
TEST_F(SorvaneRoadTest, TheAnnouncementShowsTheSorvaneAndTheStoryGoesOn) {
    // The first two calls pass without a box, so 4 is written. The box of "272 1" then holds the
    // story, which is why the variable is still 4 and not 5.
    Play("272 0\n272 2\n33 v32768 4\n102 50 0\n272 1\n33 v32768 5\n", 1);
    EXPECT_EQ(Rv(), 4);
    EXPECT_TRUE(Logged("SorvaneUI 命令\n\nソルヴァーネ番号（2）は不正です。"));
    CTWork_MessageDialogInter* message = nullptr;
    // The box may be the pending root task or already the root. GetTaskWork succeeds once that
    // task carries a message box, and it fills the pointer used below.
    ASSERT_TRUE(Until([&] {
        CTaskInfo* box = GetPendingRootTask() != nullptr ? GetPendingRootTask() : Root();
        return Succeeded(GetTaskWork(box, &message));
    }));
    EXPECT_EQ(message->message, text::Cp932("ソルヴァーネを手に入れました。\n\n　　・Ember"));
    EXPECT_EQ(Fatal(), S_OK);
}

TEST_F(SorvaneRoadTest, SorvaneGrantsWhatTheBeastCanLearn) {
    // One call grants 1 twice and then the unknown 7: the repeat adds nothing and 7 is logged. The
    // unknown key "nobody" is logged as well, and the story still reaches the 3.
    Play("195 \"hero\" 1 1 7\n195 \"nobody\" 1\n33 v32768 3\n", 4);
    EXPECT_EQ(Rv(), 3);
    EXPECT_EQ(chara_->GetBeastInfoAddress()->CountSorvanes(), 1u) << "taken once";
    // The script grant fills the same empty window as the player's choice does, without a
    // question.
    EXPECT_EQ(chara_->GetBeastInfoAddress()->GetSkillCell(0, 2)->GetSkill()->GetLocalId(), 5);
    EXPECT_TRUE(Logged("命令: Sorvane  原因: ソルヴァーネ番号（7）が不正です。神獣番号（1）"));
    EXPECT_TRUE(Logged("命令: Sorvane  原因: キャラクタ（キー=\"nobody\"）が存在しない"));
}

}  // namespace

}  // namespace talvenia::AdvPart
