#pragma once
// The story part on the program's graphics object and task controller: the
// sample skin, tray sheet and menu picture in a temporary "wnd.arc", the
// live scene-object and sound managers, the one text pack, a variable table
// with "rv" and "nCheat", the program's scene parameters and a save folder.
// A test writes "main" and enters the story part on the root task.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../engine/tray/PopupTestSupport.h"
#include "engine/advobject/Manager.h"
#include "engine/advwindow/AdvWindowState.h"
#include "engine/backlog/Backlog.h"
#include "engine/dialog/DialogState.h"
#include "engine/font/FontTable.h"
#include "engine/save/AutoSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInf.h"
#include "engine/save/TextHistory.h"
#include "engine/scenario/ScenarioState.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundState.h"
#include "engine/sound/SoundStack.h"
#include "engine/text/AdvTextInfoPack.h"
#include "engine/text/HistoryRuby.h"
#include "engine/tray/PopupMenu.h"
#include "engine/tray/SystemTray.h"
#include "fixtures/DialogArt.h"
#include "fixtures/InterfaceArt.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/SkinWriter.h"
#include "game/adv/AdvCommands.h"
#include "game/adv/AdvGameData.h"
#include "game/adv/AdvPart.h"
#include "game/adv/AdvWork.h"
#include "lib/file/File.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

namespace advtest {

using namespace engine;

// Keeps the HRESULT of each fatal report in order of arrival, so a test can check which came or
// that none did; the other two hooks do nothing.
class RecordingHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
    void SetExitError(const CSourceLocation&, std::uint32_t) override {}
    void SkipNextFrameDelta() override {}
    std::vector<HRESULT> fatal;
};

// The input object as the skip state sees it; the modes kept here.
class InputSkipHost final : public ISkipStateHost {
public:
    // Joins the live keys with held, so a test can hold a command without a key. IsPressed ignores
    // held, so such a command is held but never newly pressed.
    bool IsHeld(std::uint32_t mask) const override {
        return ((lib::GlobalInput().CurrentKeys() | held) & mask) != 0;
    }
    bool IsPressed(std::uint32_t mask) const override {
        return (lib::GlobalInput().TriggeredKeys() & mask) != 0;
    }
    std::int32_t GetWheelNotches() const override { return 0; }
    bool GetWheelAdvancesText() const override { return false; }
    bool GetClickCancelsSkip() const override { return g_SystemInf.GetClickCancelsSkip(); }
    bool GetClickCancelsAuto() const override { return g_SystemInf.GetClickCancelsAuto(); }
    bool GetSkipFlag() const override { return skipFlag; }
    void SetSkipFlag(bool on) override { skipFlag = on; }
    bool GetSkipMode() const override { return skipMode; }
    void SetSkipMode(bool on) override { skipMode = on; }
    bool GetAutoMode() const override { return autoMode; }
    void SetAutoMode(bool on) override { autoMode = on; }
    bool skipFlag = false, skipMode = false, autoMode = false;
    std::uint32_t held = 0;  // commands held besides the bound keys
};

// The shell's side of the part: where it goes next.
struct HostRecord {
    int starts = 0, titles = 0;
    std::int32_t slot = 0;
    bool playTime = false;
    bool cheat = false;
};
// One object for the whole program, because SetAdvPartHost is given the addresses of slot,
// playTime and cheat. SetUp resets it by assignment, which keeps those addresses valid.
inline HostRecord& Host() {
    static HostRecord r;
    return r;
}
// Swapping in NullMove parks the root task, so one hand-over counts once and not again on the next
// frame.
inline TaskResult HostStart(CTaskInfo* root) {
    ++Host().starts;
    root->SetMoveFunc(&NullMove, nullptr);
    return TaskResult::Continue;
}
inline TaskResult HostTitle(CTaskInfo* root) {
    ++Host().titles;
    root->SetMoveFunc(&NullMove, nullptr);
    return TaskResult::Continue;
}

class AdvFixture : public uitest::PopupFixture {
protected:
    // A failed ASSERT ends SetUp and skips the test body, but gtest still calls TearDown, which
    // may then meet a half-built fixture.
    void SetUp() override {
        PopupFixture::SetUp();
        ResetScenarioState();
        ResetSaveState();
        SetTaskAppHooks(&hooks_);
        SetSkipStateHost(&skip_);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        // The archive must exist before the skin job and LoadMenuResources run. The skin text
        // names "wnd_normal.4ag", so the picture set beside it has to carry the same name.
        fixtures::WriteFileBytes(
            dir_.File("wnd.arc"),
            fixtures::WriteSkinArchive(
                fixtures::WriteSkinText({fixtures::FramedSampleSkin("Normal", "wnd_normal.4ag")}),
                {fixtures::MakeSkinPictureSet("wnd_normal.4ag", {{640, 256}})},
                {{"MenuItemAdv.png", fixtures::MenuItemAdvPng()},
                 {"MenuBase.png", fixtures::MenuBasePng()},
                 {"SystemTray.4ag", fixtures::SystemTrayContainer()}}));
        ASSERT_TRUE(fixtures::RunSkinJob());
        WriteMember("wnd", "Dest.4ag", fixtures::DestPicture().Build());
        ASSERT_EQ(GsMenu::LoadMenuResources(), S_OK);
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        fixtures::WriteFileBytes(dir_.File("vars.vr3"),
                                 fixtures::VariableTableFile({{0, "nCheat"}, {0x8000, "rv"}}));
        lib::CRWFile table;
        ASSERT_EQ(table.Open(dir_.File("vars.vr3").c_str(), true, false, false), S_OK);
        ASSERT_EQ(LoadScenarioVariableTable(&table), S_OK);
        SetScenarioSceneParams(&LocalSceneParam());
        CreateAdvTextInfoPacks();
        InstallMessageTextSaveLinks();
        TextHistory().SetCapacity(500);
        ASSERT_EQ(TextHistory().SetLineWidth(72), S_OK);
        ASSERT_EQ(AdvObject::GetObjectManager().Initialize(800, 600, &tasks_->controller,
                                                           &g_Graphics, 10),
                  S_OK);
        ASSERT_EQ(AdvSound::GetSoundManager().Attach(&tasks_->controller, true), S_OK);
        ASSERT_EQ(AdvSound::GetSoundStack().Init(&AdvSound::GetSoundManager()), S_OK);
        std::filesystem::create_directories(dir_.path() / "save");
        SetSaveFolderPath((dir_.path() / "save").string() + "/");
        InitAutoSave();
        ASSERT_EQ(RegisterAdventureCommands(), S_OK);
        // Set for every test, so one that changes either setting does not pass the change on to
        // the next.
        g_SystemInf.SetUiAnimation(false);
        g_SystemInf.SetTrayAutoHide(false);
        Host() = HostRecord{};
        SetAdvPartHost({&HostStart, &HostTitle, &Host().slot, &Host().playTime, &Host().cheat});
        // The story alone: its saves carry no skill references or map section.
        static AdvPart::IAdvSceneExtras storyAlone;
        // The pointer stays registered after SetUp returns, hence the static object.
        SetAdvSceneExtras(&storyAlone);
    }
    void TearDown() override {
        // Clearing the tasks first lets them end while the managers, text packs and fonts still
        // exist. Further down, the worker is withdrawn from global use before it stops, and the
        // base goes last because the controller and directory come from it.
        tasks_->controller.Clear();
        ResetAdvPartState();
        ShutdownAutoSave();
        AdvObject::ResetSceneObjectState();
        ResetSoundState();
        DestroyAdvTextInfoPacks();
        SetScenarioSceneParams(nullptr);
        ResetTrayState();
        ResetBacklogState();
        AdvWindow::ResetAdvWindowState();
        ReleaseFonts();
        ResetScenarioState();
        ResetSaveState();
        SetSaveFolderPath("");
        SetTaskAppHooks(nullptr);
        SetSkipStateHost(nullptr);
        SetAppWorker(nullptr);
        worker_.Stop();
        PopupFixture::TearDown();
    }

    void WriteScenario(const std::string& name, const std::string& script) {
        WriteMember("CDFiles", name + ".cd3", fixtures::ScenarioAssembler::AssembleFile(script));
    }
    // "main", where a new game begins.
    void WriteMain(const std::string& script) {
        WriteScenario("main", script);
        ASSERT_EQ(LocalSceneParam().SetScenarioName("main"), S_OK);
    }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    // Enters the story part on the root task for slot and runs frames until
    // the story runs (at most limit).
    void EnterStory(std::int32_t slot = 0, int limit = 60) {
        // The part was given the address of this slot, so it is filled in before the part's first
        // frame. Reaching the limit is not reported: after 60 frames of 50 ms, 3 seconds in all,
        // the loop just ends, so check IsRunning where it matters.
        Host().slot = slot;
        Root()->SetMoveFunc(&AdvPartEnter, nullptr);
        for (int i = 0; i < limit && !IsRunning(); ++i)
            Step(50);
    }
    // Frames of 16 ms until done (at most limit).
    bool Until(const std::function<bool()>& done, int limit = 200) {
        // The condition is asked before each frame, so one that already holds costs no frame.
        // Waiting for the worker first keeps the result independent of how fast its jobs run.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            (void)worker_.WaitJob(CThreadWorker::kAllJobs);  // nothing queued is fine
            Step(16);
        }
        // The last Step may have met the condition, so it is asked once more: up to 201 checks for
        // 200 frames.
        return done();
    }
    // Null when the root task's work is of another type; AdvNode and Adv pass that null on.
    CTWork_AdvPart* Part() { return dynamic_cast<CTWork_AdvPart*>(Root()->GetWork()); }
    CTaskInfo* AdvNode() { return Part() != nullptr ? Part()->m_pAdventureTask : nullptr; }
    CTWork_Adventure* Adv() {
        CTaskInfo* node = AdvNode();
        // The part can still hold the pointer of a task that has ended, so the node is tested
        // before its work is read.
        return node != nullptr && IsTaskAlive(node)
                   ? dynamic_cast<CTWork_Adventure*>(node->GetWork())
                   : nullptr;
    }
    bool IsRunning() { return AdvNode() != nullptr && AdvNode()->GetMoveFunc() == &AdvRunning; }
    // The captured reports are in code page 932; without the conversion, non-ASCII text from a
    // UTF-8 literal would not match.
    bool Logged(const char* utf8) { return capture_.Contains(text::Utf8ToCp932(utf8)); }

    RecordingHooks hooks_;
    InputSkipHost skip_;
    CThreadWorker worker_;
    fixtures::ReportCapture capture_;
};

}  // namespace advtest

}  // namespace talvenia::AdvPart
