/*
 * Fakes installed through the title's setter functions share one static Recorded object: some log
 * their calls in it, others answer from values a test puts there. SetUp resets that object before
 * it installs the hooks, then sets the title part's entry as the root task's move function. Step
 * runs one frame with a press, and RunTo repeats it until the title reports a wanted state;
 * ButtonEvent goes round the input and notifies the root item directly. Part() and Title() look
 * the work objects up at each call, so they follow the task tree as parts come and go.
 */
#pragma once
// The title part on the program's graphics object, driven frame by frame by
// the real task controller, with the sample data's title sheets as loose
// files, a scripted input frame, recorded sound calls and a stand-in story
// start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "../../engine/screens/ScreenFixture.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/SampleArt.h"
#include "game/extras/AppendixPart.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartWork.h"
#include "game/title/TitleScreens.h"

namespace talvenia::game {

namespace titletest {

// What the fakes saw.
struct Recorded {
    // Handed out whole by ReadInput. Step clears only pressed, so an analog value set by a test
    // holds over frames until the test resets it.
    STitleInput input;
    std::vector<std::pair<std::int32_t, std::uint32_t>> stops;  // except, ms
    std::vector<std::tuple<std::int32_t, std::int32_t, bool, std::uint32_t, std::int32_t>> bgm;
    std::vector<std::int32_t> sounds;
    int pending = 0;
    int storyStarts = 0;
    // 7 differs from the slots the tests expect to be written (0, 5, -1 and 12), so a slot nobody
    // wrote can be told apart.
    std::int32_t storySlot = 7;
    bool fullScreenOnly = false;
    // What the fake load screen answers with; -1 stands for a cancelled screen.
    std::int32_t loadSlot = -1;
    int settingsScreens = 0;
};
// The local static gives one object at a fixed address for the whole program. Resetting it by
// assignment keeps pointers into it valid.
inline Recorded& Rec() {
    static Recorded r;
    return r;
}

inline void ReadInput(STitleInput* out) {
    *out = Rec().input;
}
inline bool StopAll(std::int32_t except, std::uint32_t ms) {
    Rec().stops.emplace_back(except, ms);
    return true;
}
inline HRESULT Bgm(std::int32_t op, std::int32_t n, bool loop, std::uint32_t ms, std::int32_t v) {
    Rec().bgm.emplace_back(op, n, loop, ms, v);
    return S_OK;
}
// Searches the log for a start (op 1) of this number. A later call with another op does not turn
// the answer back to false.
inline bool Playing(std::int32_t n) {
    for (const auto& [op, number, loop, ms, v] : Rec().bgm)
        if (number == n && op == 1)
            return true;
    return false;
}
inline bool Se(std::int32_t index) {
    Rec().sounds.push_back(index);
    return true;
}
inline bool Pending() {
    ++Rec().pending;
    return true;
}
inline TaskResult Story(CTaskInfo*) {
    ++Rec().storyStarts;
    return TaskResult::Continue;
}
inline HRESULT LoadScreen(std::int32_t* slot, bool) {
    *slot = Rec().loadSlot;
    return S_OK;
}

inline HRESULT SettingsScreen(std::uint8_t*) {
    ++Rec().settingsScreens;
    return S_OK;
}

// The pointers are matched to STitleSound's members by position, so their order has to follow that
// struct. SetTitleSound gets the address, which static storage keeps valid after SetUp.
inline constexpr STitleSound kFakeSound{&StopAll, &Bgm, &Playing, &Se, &Pending};

class TitleFixture : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        WriteMember("gd", "title.4ag", fixtures::TitleContainer());
        WriteMember("gd", "title_wood.wed", fixtures::TitleWoodScene());
        WriteMember("gd", "title_wood0000.4ag", fixtures::TitleWoodContainer());
        std::filesystem::create_directories(dir_.path() / "save");
        SetSaveFolderPath((dir_.path() / "save").string() + "/");
        ResetGlobalSave();
        AddProgressFlags(1);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetPlayBgm(true);
        // Drops what an earlier test recorded, before any hook below can log again.
        Rec() = Recorded{};
        ASSERT_TRUE(GsUIF::g_UIControl.BuildRoot());
        SetTitleInputSource(&ReadInput);
        SetTitleSound(&kFakeSound);
        SetSaveLoadScreen(&LoadScreen);
        SetConfigScreen(&SettingsScreen);
        // The host gets addresses inside Recorded, not values, so a test can still set
        // fullScreenOnly after SetUp and read storySlot afterwards.
        SetTitlePartHost({&Story, &Rec().storySlot, &Rec().fullScreenOnly, &AppendixPartEntryCg,
                          &AppendixPartEntryRm, &AppendixPartEntryBgm});
        // Only installed here; it runs with the first frame. A test can therefore still replace
        // sheets, settings or the host after SetUp.
        Root()->SetMoveFunc(&TitlePartEntry, nullptr);
    }
    void TearDown() override {
        // The tasks go first, while the UI state, the hooks and the graphics their works use still
        // exist.
        tasks_->controller.Clear();
        GsUIF::ResetUiState();
        ResetTitleState();
        SetSaveFolderPath("");
        ScreenFixture::TearDown();
    }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    CTWork_TitlePart* Part() { return dynamic_cast<CTWork_TitlePart*>(Root()->GetWork()); }
    CTWork_Title* Title() {
        CTWork_TitlePart* part = Part();
        // The pointer alone does not tell whether the title still runs, so the task is asked
        // before its work is read. Callers get null before the entry and after the title's end.
        if (!part || !part->titleTask || !IsTaskAlive(part->titleTask))
            return nullptr;
        return dynamic_cast<CTWork_Title*>(part->titleTask->GetWork());
    }
    // One frame with this input (cleared afterwards: presses last a frame).
    bool Step(std::uint32_t ms = 100, std::uint32_t pressed = 0) {
        Rec().input.pressed = pressed;
        const bool go = Frame(ms);
        Rec().input.pressed = 0;
        return go;
    }
    // Frames until the title is in state, at most limit; the states after
    // each frame, consecutive repeats dropped.
    std::vector<std::uint32_t> RunTo(std::uint32_t state, int limit = 400, std::uint32_t ms = 100) {
        // The state is tested before each frame: a title already there runs no frame and gives an
        // empty list. Running out of frames is not reported, so callers check the state
        // themselves.
        std::vector<std::uint32_t> seen;
        for (int i = 0; i < limit; ++i) {
            if (Title() && Title()->GetState() == state)
                break;
            Step(ms);
            if (CTWork_Title* t = Title(); t && (seen.empty() || seen.back() != t->GetState()))
                seen.push_back(t->GetState());
        }
        return seen;
    }
    // Sends a button's event to the root item, as the button form does.
    void ButtonEvent(std::uint32_t button, std::int32_t event) {
        // No frame is run: the title has reacted by the time SendMessage returns. Title() must not
        // be null here.
        GsUIF::SNotify note{event, Title()->GetButton(button).item};
        Title()->GetRootItem()->SendMessage(GsUIF::kMsgNotify, &note);
    }
};

}  // namespace titletest

}  // namespace talvenia::game
