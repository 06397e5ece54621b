/*
 * Provides the fixture and fakes with which scenario tests run scripts frame by frame. SetUp
 * creates the data folder, registers the scene and hook fakes, creates the variable stores and
 * hands a new work object to the node. Start must come before Frame in a normal run, because a
 * frame without a fetched handler fails. Results are read from the fakes, the captured reports and
 * the variable accessors. ClickHost is not installed by the fixture; a test that needs it
 * registers it, and TearDown takes it out again.
 */
#pragma once
// A scenario task without a task controller: a node with a CTWork_Scenario,
// compiled files assembled as loose members in a temporary data folder, recording scene
// parameters and exit record, and a fake frame clock.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScenarioAssembler.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "engine/scenario/ScenarioState.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/ScopedReset.h"
#include "lib/file/File.h"

namespace talvenia::engine {

namespace scenariotest {

// Setters overwrite the last value, and calls is a stack whose newest record is at the back.
class FakeSceneParams final : public IScenarioSceneParams {
public:
    HRESULT SetFileName(const char* name) override {
        file = name;
        return S_OK;
    }
    void SetCodePosition(std::uint32_t p) override { position = p; }
    std::uint32_t GetCodePosition() const override { return position; }
    void SetLine(std::uint32_t l) override { line = l; }
    // Reads 16 bytes whatever the caller passes; the array bound in a parameter is not enforced.
    void SetFileDigest(const std::uint8_t d[16]) override { std::memcpy(digest, d, 16); }
    HRESULT PushCall(const SCallStackRecord& r) override {
        calls.push_back(r);
        return S_OK;
    }
    // An empty stack gives false and leaves the record untouched, so a caller must look at the
    // result before using it.
    bool PopCall(SCallStackRecord* r) override {
        if (calls.empty())
            return false;
        *r = calls.back();
        calls.pop_back();
        return true;
    }
    bool IsCallStackEmpty() const override { return calls.empty(); }

    std::string file;
    std::uint32_t position = 0;
    std::uint32_t line = 0;
    std::uint8_t digest[16] = {};
    std::vector<SCallStackRecord> calls;
};

// Input of one frame for the skip state: what is pressed, nothing held.
class ClickHost final : public ISkipStateHost {
public:
    bool IsHeld(std::uint32_t) const override { return false; }
    // True when at least one asked bit is pressed: with pressed at 5, mask 4 matches and mask 2
    // does not.
    bool IsPressed(std::uint32_t mask) const override { return (pressed & mask) != 0; }
    std::int32_t GetWheelNotches() const override { return 0; }
    bool GetWheelAdvancesText() const override { return false; }
    bool GetClickCancelsSkip() const override { return false; }
    bool GetClickCancelsAuto() const override { return false; }
    bool GetSkipFlag() const override { return skipFlag; }
    void SetSkipFlag(bool on) override { skipFlag = on; }
    bool GetSkipMode() const override { return false; }
    void SetSkipMode(bool) override {}
    bool GetAutoMode() const override { return false; }
    void SetAutoMode(bool) override {}
    // Stays set until the test changes it; the host does not clear it between frames.
    std::uint32_t pressed = 0;
    bool skipFlag = false;
};

// ReportFatalHr returns after storing the result, so a test can go on and inspect it.
class FakeHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
    void SetExitError(const CSourceLocation&, std::uint32_t) override {}
    void SkipNextFrameDelta() override {}
    std::vector<HRESULT> fatal;
};

class ScenarioTaskTest : public ::testing::Test {
protected:
    // Declared first, so it is the first member constructed and the last destroyed.
    const fixtures::ScopedReset reset_{ResetScenarioState, ResetTaskState, ResetArchiveState};
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "CDFiles");
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        SetScenarioSceneParams(&scene_);
        SetTaskAppHooks(&hooks_);
        ASSERT_EQ(GlobalScenarioVariables().Create(kGlobalVariableCapacity), S_OK);
        ASSERT_EQ(LocalScenarioVariables().Create(kLocalVariableCapacity), S_OK);
        // Slot 0 is the one Rv() refers to. Create has to come first, since Add is refused on a
        // store without a map.
        ASSERT_EQ(LocalScenarioVariables().Add("rv", 0), S_OK);
        work_ = new CTWork_Scenario;
        node_.SetWork(work_);
        ASSERT_EQ(work_->AttachVariables(&GlobalScenarioVariables(), &LocalScenarioVariables(),
                                         kVariableSplit),
                  S_OK);
        work_->SetCommandTable(GetScriptCommandTable(), GetScriptCommandCount());
    }
    // Detaches the work before deleting it, so the node holds no freed pointer. gtest also calls
    // this after a failed SetUp, where work_ may still be null, and deleting null does nothing.
    // Clearing the skip host drops one that a test may have installed from its own stack.
    void TearDown() override {
        node_.SetWork(nullptr);
        delete work_;
        SetSkipStateHost(nullptr);
    }

    void WriteScenario(const std::string& name, const std::string& script) {
        fixtures::WriteFileBytes(dir_.File("CDFiles/" + name + ".cd3"),
                                 fixtures::ScenarioAssembler::AssembleFile(script));
    }
    // Writes, opens at the start and fetches the first handler.
    void Start(const std::string& script, const std::string& name = "main") {
        // Rewriting the name that is already loaded does not reload it, so a second Start in one
        // test needs a new name. A failed ASSERT leaves just this helper; the test itself goes on.
        WriteScenario(name, script);
        ASSERT_EQ(OpenScenarioAtPosition(&node_, name.c_str(), 0), S_OK);
        ASSERT_EQ(FetchFirstHandler(&node_), S_OK);
    }
    TaskResult Frame() { return RunScenarioFrame(&node_); }
    std::int32_t& Rv() { return LocalScenarioVariables().Values()[0]; }
    // There is no range check here: i must be below kLocalVariableCapacity.
    std::int32_t& Local(std::uint32_t i) { return LocalScenarioVariables().Values()[i]; }
    std::uint32_t Position() { return work_->Params().GetCodePosition(); }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    FakeSceneParams scene_;
    FakeHooks hooks_;
    CTaskInfo node_;
    CTWork_Scenario* work_ = nullptr;
};

}  // namespace scenariotest

}  // namespace talvenia::engine
