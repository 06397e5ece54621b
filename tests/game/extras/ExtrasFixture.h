#pragma once
// The extras part on the program's graphics object, driven frame by frame
// by the real task controller, with the sample data's extras pictures as
// loose files, a scripted input frame and a small model of the music
// channel that records every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "../../engine/screens/ScreenFixture.h"
#include "engine/effect/Transition.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/ExtrasArt.h"
#include "fixtures/SampleArt.h"
#include "game/extras/AppendixPart.h"
#include "game/extras/AppendixPartWork.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartWork.h"

namespace talvenia::game {

namespace extrastest {

struct Recorded {
    STitleInput input;
    std::set<std::int32_t> playing;
    std::vector<std::pair<std::int32_t, std::uint32_t>> stops;  // except, ms
    std::vector<std::tuple<std::int32_t, std::int32_t, bool, std::uint32_t, std::int32_t>> bgm;
    std::vector<std::int32_t> sounds;
    std::int32_t storySlot = 0;
};
inline Recorded& Rec() {
    static Recorded r;
    return r;
}

inline void ReadInput(STitleInput* out) {
    *out = Rec().input;
}
// A stop fades over its time; the model lets it end at once, so the tests
// watch the order of the calls rather than the mix.
inline bool StopAll(std::int32_t except, std::uint32_t ms) {
    Rec().stops.emplace_back(except, ms);
    const bool keep = Rec().playing.count(except) != 0;
    Rec().playing.clear();
    if (keep)
        Rec().playing.insert(except);
    return true;
}
inline HRESULT Bgm(std::int32_t op, std::int32_t n, bool loop, std::uint32_t ms, std::int32_t v) {
    Rec().bgm.emplace_back(op, n, loop, ms, v);
    if (op == 1)
        Rec().playing.insert(n);
    else if (op == 0)
        Rec().playing.erase(n);
    return S_OK;
}
inline bool Playing(std::int32_t n) {
    return n == 0 ? !Rec().playing.empty() : Rec().playing.count(n) != 0;
}
inline bool Se(std::int32_t index) {
    Rec().sounds.push_back(index);
    return true;
}
inline bool Pending() {
    return true;
}
inline TaskResult Story(CTaskInfo*) {
    return TaskResult::Continue;
}

inline constexpr STitleSound kFakeSound{&StopAll, &Bgm, &Playing, &Se, &Pending};

class ExtrasFixture : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        WriteMember("gd", "ApxCommon.4ag", fixtures::ApxCommonContainer());
        WriteMember("gd", "ApxBgm.4ag", fixtures::ApxBgmContainer());
        WriteMember("gd", "ApxBgmTitle.4ag", fixtures::ApxBgmTitleContainer());
        WriteMember("gd", "ApxRm.4ag", fixtures::ApxRmContainer());
        WriteMember("gd", "title.4ag", fixtures::TitleContainer());
        WriteMember("gd", "title_wood.wed", fixtures::TitleWoodScene());
        WriteMember("gd", "title_wood0000.4ag", fixtures::TitleWoodContainer());
        std::filesystem::create_directories(dir_.path() / "save");
        SetSaveFolderPath((dir_.path() / "save").string() + "/");
        ResetGlobalSave();
        AddProgressFlags(1);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetUiAnimation(true);
        Rec() = Recorded{};
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        ASSERT_EQ(InitTransitionManager(), S_FALSE);
        ASSERT_TRUE(GsUIF::g_UIControl.BuildRoot());
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        SetTitleInputSource(&ReadInput);
        SetTitleSound(&kFakeSound);
        SetTitlePartHost({&Story, &Rec().storySlot, nullptr});
    }
    void TearDown() override {
        tasks_->controller.Clear();
        GsUIF::ResetUiState();
        ResetTitleState();
        ReleaseFonts();
        ReleaseTransitionManager();
        DeleteScreenCopyTexture();
        SetSaveFolderPath("");
        ScreenFixture::TearDown();
    }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    CTWork_AppendixPart* Part() { return dynamic_cast<CTWork_AppendixPart*>(Root()->GetWork()); }
    CTWork_Appendix* Hub() {
        CTWork_AppendixPart* part = Part();
        if (!part || !part->hubTask)
            return nullptr;
        return dynamic_cast<CTWork_Appendix*>(part->hubTask->GetWork());
    }
    template <class T>
    T* Screen() {
        CTWork_Appendix* hub = Hub();
        if (!hub || !hub->screenTask || !IsTaskAlive(hub->screenTask))
            return nullptr;
        return dynamic_cast<T*>(hub->screenTask->GetWork());
    }
    // One frame with this input (presses last a frame).
    bool Step(std::uint32_t ms = 50, std::uint32_t pressed = 0) {
        Rec().input.pressed = pressed;
        const bool go = Frame(ms);
        Rec().input.pressed = 0;
        return go;
    }
    // Frames until done() holds, at most limit; whether it did.
    template <class Done>
    bool RunUntil(Done done, int limit = 200, std::uint32_t ms = 50) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            if (!Step(ms))
                return done();
        }
        return done();
    }
    // The gallery's sheets and the three background files (built once).
    void WriteGalleryData() {
        static const fixtures::Bytes atlas = fixtures::ApxCgContainer();
        static const fixtures::Bytes thumbs = fixtures::ApxCgThumbContainer(25);
        static const fixtures::Bytes backgrounds[3] = {fixtures::BackgroundContainer(0),
                                                       fixtures::BackgroundContainer(1),
                                                       fixtures::BackgroundContainer(2)};
        WriteMember("gd", "ApxCg.4ag", atlas);
        WriteMember("gd", "ApxCgThumb.4ag", thumbs);
        for (int i = 0; i < 3; ++i)
            fixtures::WriteFileBytes(
                (dir_.path() / ("bg000" + std::to_string(i) + ".4ag")).string(), backgrounds[i]);
    }
    // Captured lines that contain part.
    int CountLines(const std::string& part) const {
        int n = 0;
        for (const auto& line : capture_.Lines())
            n += line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // A button's event to the root item that holds it, as the button form
    // sends it.
    static void ButtonEvent(GsUIF::CItem* root, GsUIF::CItem* item, std::int32_t event) {
        GsUIF::SNotify note{event, item};
        root->SendMessage(GsUIF::kMsgNotify, &note);
    }
};

}  // namespace extrastest

}  // namespace talvenia::game
