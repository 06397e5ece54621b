/*
 * Runs the start-up chain and the story start inside a real task controller, from the first stage
 * to the logo, title or story part. Recording functions fill the start-up slots and the part
 * entries, and tests compare the list they build with the expected order. Frames are driven by
 * hand at 33 ms of fake time, while a real worker thread does the background jobs. Two tests
 * install the real save steps instead and check the files and boxes they leave. Slots, entries and
 * folders are global, so they are set for a test and cleared after it.
 */
#include "app/AppGlobals.h"
#include "app/FirstTaskChain.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../engine/task/TaskTestSupport.h"
#include "app/ExitError.h"
#include "app/LocalSaveSteps.h"
#include "app/StartUpSteps.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveFolder.h"
#include "engine/scenario/ScenarioTask.h"
#include "game/adv/AdvPart.h"
#include "fixtures/Bytes.h"
#include "fixtures/LocalSaveFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Clock.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

std::uint32_t g_now = 0;
std::uint32_t FakeClock() {
    return g_now;
}

// Guards g_calls, since a start-up step can run inside a job on the worker thread while the main
// thread records too.
std::mutex g_lock;
std::vector<std::string> g_calls;
HRESULT g_failHr = S_OK;
// The step that answers g_failHr. Count stands for no step, so by default all the recorders
// succeed.
StartUpStep g_failAt = StartUpStep::Count;
std::int32_t g_slotSeen = 0;
std::uint32_t g_enteredAt = 0;

void Record(const std::string& call) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_calls.push_back(call);
}

// One recording step per slot: a template gives each its own function.
template <StartUpStep S>
HRESULT Step(SStartUpStepContext& context) {
    // The number of the step is its name in the list; N builds the same string for the
    // expectations.
    Record(std::to_string(static_cast<int>(S)));
    g_slotSeen = context.storySlot;
    return S == g_failAt ? g_failHr : S_OK;
}

template <StartUpStep... S>
void FillSlots() {
    (SetStartUpStep(S, &Step<S>), ...);
}

TaskResult LogoEntry(CTaskInfo*) {
    // Keeps the time of the first entry only; 0 means not entered yet.
    if (g_enteredAt == 0)
        g_enteredAt = TheFrameTimer().GetTotalRawTime();
    Record("logo");
    // Exit from the root task ends the program, which is what makes RunUntilEnd return.
    return TaskResult::Exit;
}

TaskResult StoryEntry(CTaskInfo*) {
    Record("story");
    return TaskResult::Exit;
}

std::string N(StartUpStep s) {
    return std::to_string(static_cast<int>(s));
}

class FirstTaskChainTest : public ::testing::Test, public tasktest::ControllerFixture {
protected:
    void SetUp() override {
        g_now = 10000;
        // The timer counts from its own start, so total raw time begins at 0 although the clock
        // begins at 10000.
        TheFrameTimer() = CFrameTimer(&FakeClock);
        g_calls.clear();
        g_failAt = StartUpStep::Count;
        g_enteredAt = 0;
        ClearExitError();
        ClearStartUpSteps();
        // The worker must be running before it is made the app's worker, as the chain hands it
        // jobs and waits for them over several frames.
        worker.Start(nullptr, 0);
        SetAppWorker(&worker);
        SetLogoPartEntry(&LogoEntry);
        SetStoryPartEntry(&StoryEntry);
    }
    void TearDown() override {
        // Tasks go first, then the thread stops, and only then is the global pointer cleared. The
        // worker is a member of this fixture, so the pointer must not outlast it.
        controller.Clear();
        worker.Stop();
        SetAppWorker(nullptr);
        SetLogoPartEntry(nullptr);
        SetStoryPartEntry(nullptr);
        ClearStartUpSteps();
        ClearExitError();
        AppGlobals().StartSlot = 0;
        TheFrameTimer() = CFrameTimer();
    }
    // Frames of 33 ms until the controller ends the program (or a bound).
    int RunUntilEnd(int limit = 500) {
        for (int frame = 1; frame <= limit; ++frame) {
            TheFrameTimer().Update();
            const bool go = controller.RunFrame();
            // The chain installs LogoEntry as the root's function in one frame and the controller
            // enters it in a later one. Sampling after RunFrame but before the clock moves gives
            // the time of the installing frame itself.
            if (installedAt == 0 && GetRootTask() != nullptr &&
                GetRootTask()->GetMoveFunc() == &LogoEntry)
                installedAt = TheFrameTimer().GetTotalRawTime();
            g_now += 33;
            TheFrameTimer().MarkFrameEnd();
            if (!go)
                return frame;
            // A real wait, unlike the 33 ms above. Without it the fake frames could run through
            // the limit before the worker thread got any time.
            os::Sleep(1);  // lets the worker finish the job in a few frames
        }
        return -1;
    }
    fixtures::ReportCapture capture;
    CThreadWorker worker;
    std::uint32_t installedAt = 0;  // total raw time of the frame that installed the logo
};

TEST_F(FirstTaskChainTest, RunsTheStagesInOrderAndWaitsOneSecondOfFrameTime) {
    using S = StartUpStep;
    FillSlots<S::ScreenCopyTexture, S::WaitScreen, S::SoundStack, S::WindowSkinJob,
              S::SaveLoadImages, S::TextHistory, S::FilterIndexTable, S::ChargeManaTable,
              S::SorvaneTable, S::LocalSaveDefault>();
    // FirstTaskStep replaces itself on the root task as the stages advance, so setting it once
    // starts the whole chain. Slots left empty are passed over.
    GetRootTask()->SetMoveFunc(FirstTaskStep, nullptr);
    ASSERT_GT(RunUntilEnd(), 0);
    const std::vector<std::string> expected = {
        N(S::ScreenCopyTexture),
        N(S::WaitScreen),
        N(S::SoundStack),
        N(S::WindowSkinJob),
        N(S::SaveLoadImages),
        N(S::TextHistory),
        N(S::FilterIndexTable),
        N(S::ChargeManaTable),
        N(S::SorvaneTable),
        N(S::LocalSaveDefault),
        "logo",
    };
    EXPECT_EQ(g_calls, expected);
    // The chain began in the first frame, at total raw time 0; everything
    // loaded within a few frames, yet the logo waited for the second to pass.
    EXPECT_GT(installedAt, kMinimumStartUpTime);
    // The wait may overshoot by one frame at most. For 1000 ms, frames fall at 0, 33 and so on:
    // 990 is too early, 1023 is the first past the second and lies within 1033.
    EXPECT_LE(installedAt, kMinimumStartUpTime + 33);
    EXPECT_GT(g_enteredAt, installedAt);
    EXPECT_EQ(GetRootTask()->GetWork(), nullptr) << "the start-up work is released";
    EXPECT_EQ(GetTaskLevel(), 0);
    EXPECT_EQ(GetExitError().errorClass, 0u);
}

// SorvaneTable follows the failing steps in the chain and is filled too, so a chain that went on
// after a failure would leave its number last in the list.
TEST_F(FirstTaskChainTest, AFailingStepEndsWithItsExitError) {
    using S = StartUpStep;
    struct Case {
        StartUpStep step;
        HRESULT hr;
    };
    const Case cases[] = {
        {S::ChargeManaTable, HR_FILE_NOT_FOUND},  // a missing table
        {S::SceneObjects, E_OUTOFMEMORY},         // inside the initial job
        {S::WaitScreen, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.step));
        controller.Clear();
        controller.Init(&input, &device);
        // The first record wins, so the code of the case before would otherwise still be there for
        // this one.
        ClearExitError();
        g_calls.clear();
        FillSlots<S::WaitScreen, S::SceneObjects, S::ChargeManaTable, S::SorvaneTable>();
        g_failAt = c.step;
        g_failHr = c.hr;
        GetRootTask()->SetMoveFunc(FirstTaskStep, nullptr);
        ASSERT_GT(RunUntilEnd(), 0);
        ASSERT_FALSE(g_calls.empty());
        EXPECT_EQ(g_calls.back(), N(c.step)) << "nothing runs after the failure";
        EXPECT_EQ(GetExitError().code, static_cast<std::uint32_t>(c.hr));
        EXPECT_NE(GetExitError().errorClass, 0u);
    }
}

// A missing logo entry is a normal end: the chain logs a line and stops, with no exit error to
// show.
TEST_F(FirstTaskChainTest, WithoutALogoPartTheProgramEndsCleanly) {
    SetLogoPartEntry(nullptr);
    GetRootTask()->SetMoveFunc(FirstTaskStep, nullptr);
    ASSERT_GT(RunUntilEnd(), 0);
    EXPECT_TRUE(capture.Contains("The logo part is not linked in; the program ends here."));
    EXPECT_EQ(GetExitError().errorClass, 0u);
}

TEST_F(FirstTaskChainTest, LeftOverWorkIsRefused) {
    CTaskWorkAlloc<CTWork_Initial> alloc;
    // The root already holds a work block when the chain starts. Both entries expect none, so they
    // log the message and end the program.
    AttachWork(GetRootTask(), ReleaseWorkCallback, alloc);
    for (TaskFunc chain : {&FirstTaskStep, &GameStartEntry}) {
        GetRootTask()->SetMoveFunc(chain, nullptr);
        ASSERT_GT(RunUntilEnd(), 0);
        EXPECT_TRUE(capture.Contains(text::Cp932("タスクのワークが設定されたままです。")));
    }
}

TEST_F(FirstTaskChainTest, StoryStartBranchesOnTheSlot) {
    using S = StartUpStep;
    struct Case {
        std::int32_t slot;
        std::vector<std::string> calls;
    };
    // Slot 0 starts a new story, -1 does the same with the NewGameTitle step added, and a saved
    // slot such as 5 runs RestoreSlot in place of deleting the working slot. LocalSaveDefault
    // comes before the branch in all three.
    const Case cases[] = {
        {0, {N(S::SceneReset), N(S::LocalSaveDefault), N(S::DeleteWorkingSlot), "story"}},
        {-1,
         {N(S::SceneReset), N(S::LocalSaveDefault), N(S::NewGameTitle), N(S::DeleteWorkingSlot),
          "story"}},
        {5, {N(S::SceneReset), N(S::LocalSaveDefault), N(S::RestoreSlot), "story"}},
    };
    FillSlots<S::SceneReset, S::LocalSaveDefault, S::NewGameTitle, S::DeleteWorkingSlot,
              S::RestoreSlot>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        g_calls.clear();
        AppGlobals().StartSlot = c.slot;
        GetRootTask()->SetMoveFunc(GameStartEntry, nullptr);
        ASSERT_GT(RunUntilEnd(), 0);
        EXPECT_EQ(g_calls, c.calls);
        // The slot reaches the steps through their context, not only through the global.
        EXPECT_EQ(g_slotSeen, c.slot);
        EXPECT_EQ(GetTaskLevel(), 0);
    }
}

// The story start with the save area's own slots, on files.
// The story start's new-game set-up reads the skill sets of the data folder.
void WriteSkillData(const fixtures::TempDir& dir) {
    fixtures::WriteFileBytes(dir.File("Info000.vosk"), fixtures::SampleInfoArchive());
    fixtures::WriteFileBytes(dir.File("Info001.vosk"), fixtures::SampleSkillArchive());
    // The path is used as a prefix, so it has to end in a slash.
    lib::SetHdDataFolder((dir.path().string() + "/").c_str());
}

TEST_F(FirstTaskChainTest, StoryStartMovesTheWorkingFiles) {
    fixtures::TempDir dir;
    engine::SetSaveFolderPath(dir.path().string() + "/");
    WriteSkillData(dir);
    // Puts the real save steps into the slots, so here g_calls holds only the part entries and the
    // results are read from the disk.
    InstallLocalSaveSteps();
    const auto slotFile = [](const char* title) {
        fixtures::LocalSaveContent c;
        c.title = title;
        c.smallThumb = {1};
        c.largeThumb = {2};
        return fixtures::LocalSaveFile(c);
    };
    const auto path = [](std::uint32_t slot) { return engine::SaveSlotFilePath(slot); };
    const auto exists = [&path](std::uint32_t slot) { return std::filesystem::exists(path(slot)); };
    const auto start = [this](std::int32_t slot) {
        AppGlobals().StartSlot = slot;
        GetRootTask()->SetMoveFunc(GameStartEntry, nullptr);
        // Inside a lambda ASSERT leaves only the lambda; the test itself goes on to its next
        // check.
        ASSERT_GT(RunUntilEnd(), 0);
        EXPECT_EQ(g_calls.back(), "story");
    };

    fixtures::WriteFileBytes(path(2000), slotFile("retry"));
    start(0);
    EXPECT_FALSE(exists(2000)) << "a new game has no retry save";

    // A slot's companion files sit at fixed offsets: 3005 and 2005 belong to slot 5, 3000 and 2000
    // are the working copies. Loading 5 copies the first pair over the second. Slot 5 has nothing
    // to put in 4000, so the other game's file there must go.
    fixtures::WriteFileBytes(path(5), slotFile("five"));
    fixtures::WriteFileBytes(path(3005), slotFile("restore of five"));
    fixtures::WriteFileBytes(path(2005), slotFile("retry of five"));
    fixtures::WriteFileBytes(path(4000), slotFile("another game"));
    start(5);
    EXPECT_EQ(fixtures::ReadFileBytes(path(3000)), slotFile("restore of five"));
    EXPECT_EQ(fixtures::ReadFileBytes(path(2000)), slotFile("retry of five"));
    EXPECT_FALSE(exists(4000)) << "slot 5 has no retry restore point";

    start(-1);
    EXPECT_STREQ(engine::LocalSceneParam().GetScenarioName(), "mainAssort");
    // These settings outlive the test and would point later ones at this folder and its scene
    // parameters.
    engine::SetScenarioSceneParams(nullptr);
    engine::SetSaveFolderPath("");
    lib::SetHdDataFolder("");
}

TaskResult TitleEntry(CTaskInfo*) {
    Record("title");
    return TaskResult::Exit;
}

// The title's load choice of a slot that does not read, or of a restore
// point that does not: the story is not entered from it, the box says the
// file could not be read, and the title follows (a new game for the restore
// point); the run records no exit error.
TEST_F(FirstTaskChainTest, ADamagedSlotShowsTheBoxAndGoesToTheTitle) {
    fixtures::TempDir dir;
    engine::SetSaveFolderPath(dir.path().string() + "/");
    WriteSkillData(dir);
    InstallLocalSaveSteps();
    // The story start goes to the title through this host, and the host is given the address of
    // StartSlot, through which the slot can be changed to 0.
    AdvPart::SetAdvPartHost({&GameStartEntry, &TitleEntry, &AppGlobals().StartSlot});
    fixtures::LocalSaveContent c;
    c.title = "seven";
    c.smallThumb = {1};
    c.largeThumb = {2};
    fixtures::Bytes damaged = fixtures::LocalSaveFile(c);
    // One flipped bit leaves the length as it was, so the file is refused for its content and not
    // for being short.
    damaged[150] ^= 1;
    const struct {
        std::int32_t slot;
        const char* entered;
    } cases[] = {{7, "title"}, {3000, "story"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.slot);
        g_calls.clear();
        // Boxes pile up across cases, and the count below expects one for each.
        capture.Clear();
        ClearExitError();
        fixtures::WriteFileBytes(engine::SaveSlotFilePath(static_cast<std::uint32_t>(k.slot)),
                                 damaged);
        AppGlobals().StartSlot = k.slot;
        GetRootTask()->SetMoveFunc(GameStartEntry, nullptr);
        ASSERT_GT(RunUntilEnd(), 0);
        EXPECT_EQ(g_calls, std::vector<std::string>{k.entered});
        // After the unreadable restore point the story starts as a new game, so the slot becomes
        // 0. For slot 7 it stays as chosen.
        EXPECT_EQ(AppGlobals().StartSlot, k.slot == 3000 ? 0 : k.slot);
        // Called before the boxes are counted: with no exit error recorded it must add none to the
        // one about the save file.
        ShowExitError(nullptr);
        EXPECT_EQ(ExitErrorStatus(), 0);
        ASSERT_EQ(capture.Boxes().size(), 1u);
        EXPECT_NE(
            capture.Boxes()[0].text.find(text::Cp932("セーブファイルの読み込みに失敗しました。")),
            std::string::npos);
    }
    AdvPart::SetAdvPartHost({});
    AppGlobals().StartSlot = 0;
    engine::SetScenarioSceneParams(nullptr);
    engine::SetSaveFolderPath("");
    lib::SetHdDataFolder("");
}

}  // namespace

}  // namespace talvenia::app
