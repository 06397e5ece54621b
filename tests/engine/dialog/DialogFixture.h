#pragma once
// The dialogs on the program's graphics object (software device) and widget
// tree, driven frame by frame by the real task controller under a test
// clock, with the sample dialog pictures as loose members, the installed
// fonts and an input host the test presses keys on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../scenario/FakeInputHost.h"
#include "../screens/ScreenFixture.h"
#include "engine/dialog/DialogParts.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "engine/font/FontTable.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/DialogArt.h"

namespace talvenia::engine {

namespace dialogtest {

using scenariotest::FakeInputHost;

inline std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}

class DialogFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        SetDefaults(&g_SystemInf);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        ASSERT_TRUE(GsUIF::g_UIControl.BuildRoot());
        SetSkipStateHost(&input_);
        Sounds().clear();
        dialogparts::SetSoundRecorder([](std::int32_t i) { Sounds().push_back(i); });
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        WriteMember("wnd", "Dest.4ag", fixtures::DestPicture().Build());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
    }
    void TearDown() override {
        tasks_.reset();
        ResetDialogState();  // before the graphics object goes
        GsUIF::g_UIControl.DestroyAll();
        SetSkipStateHost(nullptr);
        ReleaseFonts();
        ScreenFixture::TearDown();
    }
    static CGraphics& graphics() { return g_Graphics; }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }

    // One frame with the given input, then the input is let go.
    void Press(std::uint32_t pressed, std::uint32_t held = 0, std::uint32_t ms = 16) {
        input_.pressed = pressed;
        input_.held = held | pressed;
        Frame(ms);
        input_.pressed = 0;
        input_.held = 0;
    }
    // Frames of ms until done() or limit frames; the frames taken, -1 at the limit.
    template <class F>
    int FramesUntil(F done, std::uint32_t ms = 16, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            Frame(ms);
            if (done())
                return n;
        }
        return -1;
    }
    // The whole screen drawn by the controller's draw pass, cleared first.
    fixtures::Picture DrawFrame() {
        EXPECT_EQ(graphics().GetDevicePointer()->Clear(0, nullptr, gpu::clearflag::Target,
                                                       0xFF283848, 1.0f, 0),
                  S_OK);
        Frame(0);
        return Capture();
    }
    static void Notify(GsUIF::CItem* panel, GsUIF::CItem* button, std::int32_t code) {
        GsUIF::SNotify n{code, button};
        panel->SendMessage(GsUIF::kMsgNotify, &n);
    }

    FakeInputHost input_;
};

}  // namespace dialogtest

}  // namespace talvenia::engine
