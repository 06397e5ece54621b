// The training window on the software device: the worker loads the sample
// sheet and digits, the real task controller runs it, and the parent
// receives and applies each confirmed training.
#include "game/slg/windows/TrainingWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../engine/scenario/FakeInputHost.h"
#include "WindowFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/font/FontTable.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/DialogArt.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/StatusArt.h"
#include "fixtures/TrainingArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;
namespace GsUIF = engine::GsUIF;

// A character of the window: trainer level 0 makes a trainee only.
class Chara final : public CSLGCharacter {
public:
    // The story index doubles as number and name, so Chara(2, ...) becomes "Chara2" and rows can
    // be told apart in captures. The beast class defaults to 1, which puts a test's characters in
    // one class unless it says otherwise.
    Chara(std::uint16_t story, std::uint32_t level, std::int32_t cost, std::int32_t beast = 1,
          std::int32_t trainerLevel = 0)
        : beast_(beast), trainerLevel_(trainerLevel) {
        SetStoryIndex(story);
        SetNumber(story);
        SetLevel(level);
        SetTrainingCost(cost);
        SetDataName("T");
        SetName(("Chara" + std::to_string(story)).c_str());
    }
    std::int32_t GetBeastClass() override { return beast_; }
    std::int32_t GetTrainerLevel() override { return trainerLevel_; }
    // Follows the trainer level, so level 0 gives number 0 and both getters agree that the
    // character is no trainer. An offer list holding nothing but such characters is refused with
    // E_FAIL.
    std::int32_t GetTrainerNumber() override { return trainerLevel_ != 0 ? 1 : 0; }

private:
    std::int32_t beast_, trainerLevel_;
};

// The arguments of one AddEntry call. The defaults make {&trainer} an idle, available, unused
// entry. The pointer is borrowed, so the character has to be declared in the test body and stay
// alive as long as the window does.
struct SOffer {
    Chara* chara;
    bool inTraining = false, available = true, used = false;
};

// The notify callback is a plain function pointer without a user argument, so the records live in
// a static that the callback and the tests both reach. It outlasts a single test, which is why
// SetUp clears it.
std::vector<STrainingReport>& Reports() {
    static std::vector<STrainingReport> reports;
    return reports;
}

// The map's part: keep the record and apply it.
HRESULT ParentNotify(CTaskInfo*, std::uint32_t code, void* argument) {
    if (code == engine::TaskMessage::ChildReport && argument != nullptr) {
        // The report is copied before it is applied, so the tests can still read its fields after
        // the window has moved on. The result of applying it goes back to the sender, while other
        // messages and a null argument get S_OK.
        Reports().push_back(*static_cast<const STrainingReport*>(argument));
        return ApplyTrainingReport(Reports().back(), SLGCtrl());
    }
    return S_OK;
}

// Drives one training window by item ids and frames. Open starts it below parent_, the helpers
// send clicks, focus and keys, and Reports() shows what reached the parent. Much of what SetUp
// changes is process-wide state, so TearDown has to put it back for the next test.
class TrainingWndTest : public SlgWindowFixture {
protected:
    // The base comes first because it provides the folder, the worker and the parent task used
    // below. The archives and tables must be in place before a test calls Open, since the window's
    // pictures are loaded from them.
    void SetUp() override {
        SlgWindowFixture::SetUp();
        std::vector<fixtures::VoskMember> art;
        fixtures::AddTrainingArt(&art);
        WriteArt(art);
        fixtures::WriteFileBytes(folder_ + "SG000.vosk", fixtures::StatusArchive());
        WriteTables(30);
        engine::SetDifficulty(0);
        // The middle value is the mana at hand, the one GetManaValues returns as mana. With 1000,
        // a cost of 1000 is still payable and 1001 is not.
        SLGCtrl().SetManaValues(0, 1000, 0);
        engine::g_SystemInf.SetAutoSelectDefault(true);
        parent_->SetNotifyFunc(&ParentNotify);
        Reports().clear();
    }
    // The controller is cleared first, so that the windows are gone before the dialog state, fonts
    // and tables they draw from are released. The base goes last because it stops the worker and
    // resets the widget control.
    void TearDown() override {
        tasks_->controller.Clear();
        // Dialog state, fonts and the skip host are set up by PrepareQuestion alone, so they are
        // released only for a test that completed it.
        if (question_) {
            engine::ResetDialogState();
            engine::ReleaseFonts();
            engine::SetSkipStateHost(nullptr);
        }
        // g_SystemInf is global. The fade test turns animation on and another test turns question
        // 16 off, so both go back to the values the remaining tests count on.
        engine::g_SystemInf.SetUiAnimation(false);
        (void)engine::g_SystemInf.SetConfirm(16, true);
        engine::g_SystemInf.SetAutoSelectDefault(false);
        SLGCtrl().SetManaValues(0, 0, 0);
        ReleaseGameTables();
        SlgWindowFixture::TearDown();
    }
    // The limit is the highest level training may reach: with 30, a level 29 character can still
    // be trained to 30, while a level 30 one would need 31 and is refused.
    void WriteTables(std::int32_t limit) {
        fixtures::WriteFileBytes(folder_ + kInfoArchive, fixtures::TrainingInfoArchive(limit));
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
    }
    HRESULT Open(const std::vector<SOffer>& offers, int reserved = 0,
                 CTrainingWndRes* res = nullptr) {
        // The parameter block lives on this function's stack and is gone when Open returns, so the
        // window can rely on it during the creating call only. The characters it points to belong
        // to the test.
        CTrainingWndParam p;
        for (const SOffer& o : offers)
            EXPECT_EQ(p.AddEntry(o.chara, o.inTraining, o.available, o.used), S_OK);
        p.rootItemId = 2000;
        p.movePriority = 7501;
        p.drawPriority = 7511;
        return TMakeTrainingWnd(&window_, parent_, &p, res, reserved);
    }
    CTWork_TrainingWnd* Work() const { return WorkOf<CTWork_TrainingWnd>(window_); }
    // The default limit of 60 frames at 16 ms covers 960 ms, more than the 300 ms fade in. A state
    // that is not reached adds a test failure and also returns false, so callers wrap it in
    // ASSERT_TRUE to stop there.
    bool RunUntil(std::int32_t state, int limit = 60) {
        return RunWindowUntil<CTWork_TrainingWnd>(window_, state, limit, Log());
    }
    std::string Log() const {
        // Each line starts with a line break, so the text can be appended directly to a failure
        // message.
        std::string out;
        for (const auto& l : capture_.Lines())
            out += "\n" + l.text;
        return out;
    }
    // Hands the clicked notification straight to the window's work without a mouse position, then
    // runs a frame for the window to act on it. The result is dropped on purpose, because tests
    // also click grey rows and check the state afterwards.
    void Click(std::int32_t id) {
        ASSERT_NE(Work()->Item(id), nullptr) << id;
        (void)Work()->OnItem(Work()->Item(id), GsUIF::kNotifyClicked);
        Step();
    }
    // Moves the focus without running a frame. The hovered row and its detail colours follow in
    // the next Step, so tests that read them step first.
    void Focus(std::int32_t id) {
        ASSERT_NE(Work()->Item(id), nullptr) << id;
        ASSERT_TRUE(GsUIF::g_UIControl.SetFocusItem(Work()->Item(id), false));
    }
    std::int32_t FocusedId() const {
        const GsUIF::CItem* f = GsUIF::g_UIControl.GetFocusItem();
        return f != nullptr ? f->GetId() : -1;
    }
    // Opens on the trainee page of the first trainer row.
    void OpenTrainees(const std::vector<SOffer>& offers) {
        // The first offer has to be a trainer, since the click on the first row picks whoever
        // stands there. Page 1 is the trainee page.
        ASSERT_EQ(Open(offers), S_OK) << Log();
        ASSERT_TRUE(RunUntil(kTrainTrainerInput));
        Click(kTrainingFirstRowId);
        ASSERT_TRUE(RunUntil(kTrainTraineeInput));
        ASSERT_EQ(Work()->GetPage(), 1);
    }
    // Frames until the window has disabled its task.
    bool RunUntilGone(int limit = 60) {
        for (int i = 0; i < limit && engine::IsTaskAlive(window_); ++i)
            Step();
        const bool gone = !engine::IsTaskAlive(window_);
        // The pointer is dropped whatever the outcome, so after this call Work() returns null and
        // the test can no longer reach the window.
        window_ = nullptr;
        return gone;
    }
    // The question's pictures, skin and fonts.
    void PrepareQuestion() {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr),
                      S_OK);
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        WriteMember("wnd", "Dest.4ag", fixtures::DestPicture().Build());
        ASSERT_EQ(engine::InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(engine::UploadDialogTextures(), S_OK);
        engine::SetSkipStateHost(&input_);
        ASSERT_TRUE(engine::g_SystemInf.SetConfirm(16, true));
        // Set last, once everything above has succeeded, because TearDown takes it as the sign
        // that there are dialog resources to release.
        question_ = true;
    }
    void Close() {
        // Ending the task is followed by one frame, which lets the controller process the removal
        // before the pointer is cleared.
        engine::EndTask(window_);
        Step();
        window_ = nullptr;
    }

    fixtures::ReportCapture capture_;
    CTaskInfo* window_ = nullptr;
    bool question_ = false;
    engine::scenariotest::FakeInputHost input_;
};

TEST_F(TrainingWndTest, TenTraineesShowNineRowsAndTheListScrollsInsteadOfWrapping) {
    Chara trainer(1, 5, 10, 1, 2);
    // The characters are held through unique_ptr because the offers keep raw pointers: the vector
    // may grow and move its elements, yet the characters stay where they are.
    std::vector<std::unique_ptr<Chara>> others;
    std::vector<SOffer> offers{{&trainer}};
    // Nine trainees and the trainer make ten entries for nine visible rows, so the first shown
    // entry can be 0 or 1 and nothing beyond.
    for (std::uint16_t s = 2; s <= 10; ++s) {
        others.push_back(std::make_unique<Chara>(s, 5, 10));
        offers.push_back({others.back().get()});
    }
    OpenTrainees(offers);
    EXPECT_EQ(Work()->GetVisible(), 9);
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId) << "the automatic default focuses the first row";
    Step(GsUIF::kCmdUp);
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId) << "no wrap at the top";
    EXPECT_EQ(Work()->GetFirst(), 0);
    Focus(kTrainingFirstRowId + 8);
    // At the last visible row the list moves instead of the focus: the first entry goes from 0 to
    // 1 and the same ninth row now shows the tenth entry. A second press finds the list at its end
    // and changes nothing.
    Step(GsUIF::kCmdDown);
    EXPECT_EQ(Work()->GetFirst(), 1) << "down on the ninth row scrolls";
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId + 8);
    Step(GsUIF::kCmdDown);
    EXPECT_EQ(Work()->GetFirst(), 1);
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId + 8) << "no wrap at the bottom";
    Step(GsUIF::kCmdUp);
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId + 7);
    // The arrows scroll too, and a row outside the list is refused.
    Click(kTrainArrowUp);
    EXPECT_EQ(Work()->GetFirst(), 0);
    EXPECT_EQ(Work()->ItemState(kTrainArrowUp), 1);
    // Nine rows carry the offsets 0 to 8, so offset 9 is the first id past them.
    EXPECT_EQ(Work()->OnRowKey(kTrainingFirstRowId + 9, false), E_INVALIDARG);
}

TEST_F(TrainingWndTest, RowsTheRuleRefusesAreGreyWithTheCauseInOrange) {
    // Limit 30 for every class, mana 1000.
    Chara trainer(1, 40, 10, 1, 2);
    // The values sit on both sides of each bound. Level 29 with cost 1000 is the last allowed
    // combination for limit 30 and mana 1000; level 30 and cost 1001 are the first refused ones.
    // The character in training would pass both checks, so its grey comes from the flag.
    Chara capped(2, 99, 10), pastLimit(3, 30, 10), poor(4, 5, 1001), fine(5, 29, 1000),
        busy(6, 5, 10);
    // The order here fixes the row numbers in the table below. The trainer appears on the trainee
    // page too, as row 0, and at level 40 it is past the limit itself.
    OpenTrainees({{&trainer}, {&capped}, {&pastLimit}, {&poor}, {&fine}, {&busy, true}});
    struct Case {
        const char* what;
        std::int32_t row;
        bool grey;
        // Expected text colours as ARGB: 0xFFFFA000 is the orange that marks the cause, 0xFFFFFFFF
        // the plain white. A row in training is grey with both white, because neither level nor
        // mana is to blame.
        std::uint32_t level, cost;
    } const cases[] = {
        {"trainer past its own limit", 0, true, 0xFFFFA000u, 0xFFFFFFFFu},
        {"level 99", 1, true, 0xFFFFA000u, 0xFFFFFFFFu},
        {"next level past the limit", 2, true, 0xFFFFA000u, 0xFFFFFFFFu},
        {"mana below the cost", 3, true, 0xFFFFFFFFu, 0xFFFFA000u},
        {"level 30 reachable, mana equal to the cost", 4, false, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"already in training", 5, true, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        const std::int32_t id = kTrainingFirstRowId + c.row;
        Focus(id);
        Step();
        EXPECT_EQ(Work()->GetHovered(), id) << c.what;
        EXPECT_EQ(Work()->IsGrey(id), c.grey) << c.what;
        EXPECT_EQ(Work()->NextLevelColour(), c.level) << c.what;
        EXPECT_EQ(Work()->CostColour(), c.cost) << c.what;
    }
    // The loop ends on the last row, so the focus goes back to row 2 before the capture. The
    // golden then shows a grey row with its next level in orange.
    Focus(kTrainingFirstRowId + 2);
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-training-trainees", Capture()));
    Click(kTrainingFirstRowId + 1);
    EXPECT_EQ(Work()->GetState(), kTrainTraineeInput) << "a grey row cannot be chosen";
}

TEST_F(TrainingWndTest, AnUnavailableTrainerOpensButEveryTraineeIsGrey) {
    Chara trainer(1, 40, 10, 1, 2), trainee(2, 5, 10);
    // The third field marks the trainer as unavailable. The trainee at level 5 and cost 10 would
    // pass the level and mana checks, so its grey row can only come from the trainer.
    OpenTrainees({{&trainer, false, false}, {&trainee}});
    EXPECT_TRUE(Work()->IsGrey(kTrainingFirstRowId));
    EXPECT_TRUE(Work()->IsGrey(kTrainingFirstRowId + 1));
    Click(kTrainingFirstRowId + 1);
    EXPECT_EQ(Work()->GetState(), kTrainTraineeInput);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TrainingWndTest, EachConfirmedTrainingReachesTheMapAndTheLastOneCloses) {
    (void)engine::g_SystemInf.SetConfirm(16, false);  // the question counts as yes
    Chara trainer(1, 40, 10, 1, 2), a(2, 5, 300), b(3, 6, 400);
    // Exactly the sum of both costs: 700 - 300 leaves 400, just enough for the second trainee, and
    // 400 - 400 leaves 0. This takes the window through both outcomes, back to the list and
    // closing.
    SLGCtrl().SetManaValues(0, 700, 0);
    OpenTrainees({{&trainer}, {&a}, {&b}});
    Click(kTrainingFirstRowId + 1);
    ASSERT_TRUE(RunUntil(kTrainTrainerInput)) << "back on the trainer list while mana lasts";
    ASSERT_EQ(Reports().size(), 1u);
    const STrainingReport& r = Reports()[0];
    EXPECT_EQ(r.report.sender, window_);
    EXPECT_EQ(r.report.kind, kTrainingReportCode);
    // Both characters travel as addresses in integer fields, the trainer in the shared report part
    // and the trainee in the training part.
    EXPECT_EQ(r.report.value, reinterpret_cast<std::uintptr_t>(&trainer));
    EXPECT_EQ(r.trainee, reinterpret_cast<std::intptr_t>(&a));
    EXPECT_EQ(r.duration, 5) << "trainer level 2: duration 5";
    EXPECT_EQ(r.level, 6);
    EXPECT_EQ(r.cost, 300);
    EXPECT_EQ(a.GetTrainingGoal(), 5);
    // The window and the map each hold a mana figure. Both must show 700 - 300 = 400, otherwise
    // the window would judge the next trainee by an amount the map does not have.
    EXPECT_EQ(Work()->GetMana(), 400u);
    int pending = 0, mana = 0, rate = 0;
    SLGCtrl().GetManaValues(&pending, &mana, &rate);
    EXPECT_EQ(mana, 400) << "the map spent the cost";

    Click(kTrainingFirstRowId);
    ASSERT_TRUE(RunUntil(kTrainTraineeInput));
    EXPECT_TRUE(Work()->IsGrey(kTrainingFirstRowId + 1)) << "a trained row stays grey";
    // A click on the trained row must leave the report count at one, otherwise the same character
    // would be paid for twice.
    Click(kTrainingFirstRowId + 1);
    EXPECT_EQ(Reports().size(), 1u);
    Click(kTrainingFirstRowId + 2);
    ASSERT_TRUE(RunUntil(kTrainFadeOut)) << "nothing is left to train";
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Work()->GetMana(), 0u);
    EXPECT_TRUE(RunUntilGone()) << "the window disables its task";
}

TEST_F(TrainingWndTest, CancelOnTheTraineesReturnsToTheTrainersAtTheSameScroll) {
    std::vector<std::unique_ptr<Chara>> trainers;
    std::vector<SOffer> offers;
    for (std::uint16_t s = 1; s <= 10; ++s) {
        trainers.push_back(std::make_unique<Chara>(s, 5, 10, 1, 2));
        offers.push_back({trainers.back().get()});
    }
    ASSERT_EQ(Open(offers), S_OK) << Log();
    ASSERT_TRUE(RunUntil(kTrainTrainerInput));
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId);
    Focus(kTrainingFirstRowId + 8);
    Step(GsUIF::kCmdDown);
    // Entry 9, the tenth trainer, now stands in row 8 with the list starting at 1. Both numbers
    // have to survive the visit to the trainee page, whose own list starts at 0.
    ASSERT_EQ(Work()->GetFirst(), 1);
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-training-trainers", Capture()));
    Click(kTrainingFirstRowId + 8);
    ASSERT_TRUE(RunUntil(kTrainTraineeInput));
    EXPECT_EQ(Work()->GetFirst(), 0);
    Step(GsUIF::kCmdCancel);
    ASSERT_EQ(Work()->GetState(), kTrainTrainerInput);
    EXPECT_EQ(Work()->GetFirst(), 1);
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId + 8) << "the chosen trainer's row";
    // An idle frame separates the two cancels, so the second one arrives as a press of its own on
    // the trainer page.
    Step();
    Step(GsUIF::kCmdCancel);
    EXPECT_EQ(Work()->GetState(), kTrainFadeOutStart) << "cancel on the trainers closes";
    EXPECT_TRUE(RunUntilGone());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TrainingWndTest, TheWindowFadesInOverThreeHundredMilliseconds) {
    // The other tests run without animation and reach the input states quickly; here the fade
    // itself is checked. Frame is called directly because Step is fixed at 16 ms. Halfway through
    // 300 ms the alpha is 255 * 150 / 300 = 127.5, cut to 127.
    engine::g_SystemInf.SetUiAnimation(true);
    Chara trainer(1, 5, 10, 1, 2);
    ASSERT_EQ(Open({{&trainer}}), S_OK) << Log();
    ASSERT_TRUE(RunUntil(kTrainOpen));
    Frame(100);  // opens
    Frame(50);   // 100 ms in
    Frame(16);   // 150 ms in
    EXPECT_EQ(Work()->GetAlpha(), 127);
    EXPECT_EQ(Work()->GetSlide(), -5);
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-training-fade", Capture()));
}

TEST_F(TrainingWndTest, TheQuestionNamesBothAndDecliningRefocusesTheRow) {
    // Has to run before the question opens, since it registers the fonts and skin and makes sure
    // question 16 is asked rather than taken as yes.
    PrepareQuestion();
    Chara trainer(1, 40, 10, 1, 2), a(2, 5, 300), b(3, 6, 400);
    OpenTrainees({{&trainer}, {&a}, {&b}});
    Focus(kTrainingFirstRowId + 2);
    Step();
    (void)Work()->OnItem(Work()->Item(kTrainingFirstRowId + 2), GsUIF::kNotifyDecide);
    ASSERT_TRUE(RunUntil(kTrainConfirmWait));
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(Work()->GetState(), kTrainConfirmWait) << "the question waits for its answer";
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-training-question", Capture()));
    input_.pressed = input_.held = GsUIF::kCmdCancel;  // the question reads the skip host
    Step();
    // The fake host keeps its bits until they are changed, so they are cleared after one frame or
    // the cancel would go on into the following frames.
    input_.pressed = input_.held = 0;
    ASSERT_TRUE(RunUntil(kTrainTraineeInput)) << "declined";
    EXPECT_EQ(FocusedId(), kTrainingFirstRowId + 2) << "the chosen trainee's row again";
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(Work()->IsGrey(kTrainingFirstRowId + 2));
}

// The map lends its pictures while they may still load: a window that
// goes meanwhile leaves the load to its owner.
TEST_F(TrainingWndTest, AWindowThatGoesLeavesTheLentPicturesLoading) {
    Chara trainer(1, 5, 10, 1, 2);
    CTrainingWndRes res;
    (void)worker_.Pause();  // the job waits until the window has gone
    // With the worker paused, this queues the load and returns S_OK without a picture having
    // arrived. The window opened next therefore stops in its load wait.
    ASSERT_EQ(res.Initialize(), S_OK);
    ASSERT_EQ(Open({{&trainer}}, 0, &res), S_OK);
    ASSERT_TRUE(RunUntil(kTrainLoadWait));
    Step();
    EXPECT_EQ(Work()->GetState(), kTrainLoadWait) << "the job has not run";
    // The window goes while the load is still queued. The holder is a local of the test and
    // outlives it, so the job can finish into it once the worker resumes.
    Close();
    (void)worker_.Resume();
    (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
    EXPECT_EQ(res.GetResult(), S_OK) << Log();
    EXPECT_GT(res.pictures.GetCount(), 0u);
    EXPECT_NE(res.digits, nullptr);
}

TEST_F(TrainingWndTest, RefusedParametersAndMissingPictures) {
    Chara trainee(2, 5, 10), trainer(1, 5, 10, 1, 2);
    EXPECT_EQ(Open({{&trainer}}, 1), E_INVALIDARG) << "the reserved flag";
    EXPECT_EQ(Open({}), E_INVALIDARG);
    EXPECT_EQ(window_, nullptr);
    // Empties the captured log, so that the message found below must come from the next call and
    // not from the two refusals above.
    capture_.Clear();
    EXPECT_EQ(Open({{&trainee}}), E_FAIL);
    EXPECT_TRUE(capture_.Contains(text::Cp932("訓練能力を持つキャラクターが存在していません。")));
    EXPECT_EQ(window_, nullptr);

    ASSERT_EQ(Open({{&trainer}}), S_OK);
    EXPECT_EQ(Work()->SetState(kTrainStateCount), E_INVALIDARG);
    // The window has to go before the loop rewrites the archives its pictures came from.
    Close();

    // The holder reports the job's failure: no "training.4ag", no digits.
    for (const bool sheet : {false, true}) {
        WriteArt(sheet ? std::vector<fixtures::VoskMember>{{"training.4ag",
                                                            fixtures::TrainingContainer()}}
                       : std::vector<fixtures::VoskMember>{{"other.4ag", {1, 2, 3}}});
        // The status archive is empty in both passes. The first pass therefore lacks the training
        // sheet as well, and the second has the sheet but no digits, so each picture source is
        // seen to fail the load.
        fixtures::WriteFileBytes(folder_ + "SG000.vosk", fixtures::BuildVoskArchive({}).bytes);
        lib::ResetArchiveState();
        CTrainingWndRes res;
        ASSERT_EQ(res.Initialize(), S_OK);
        (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
        // Asking for the result consumes the failure: the first call returns it and the second
        // gives S_OK. A caller that needs the error twice has to keep it.
        EXPECT_TRUE(Failed(res.GetResult())) << sheet;
        EXPECT_EQ(res.GetResult(), S_OK) << "the failed job is forgotten";
    }
}

}  // namespace

}  // namespace talvenia::game::slg
