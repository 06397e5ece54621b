// The drawn chooser on SDL's dummy video driver, fed key presses.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <vector>

#include "platform/bootcfg/BootScript.h"

namespace talvenia::bootcfg {

namespace {

using namespace bootcfg;

int g_events = 0;
int OnEvent(std::uint32_t code, void* dialog) {
    if (code == kEventSettings && dialog != nullptr)
        ++g_events;
    return 0;
}

class SdlChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        g_events = 0;
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    static void Press(const std::vector<SDL_Keycode>& keys) {
        for (const SDL_Keycode k : keys) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = k;
            SDL_PushEvent(&e);
        }
    }
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Main")}};
};

TEST_F(SdlChooserTest, KeysChangeTheChoiceAndAnswer) {
    // From "Start": up to "Settings..." (event), up to "Do not show", toggle,
    // down twice back to "Start", confirm.
    Press({SDLK_UP, SDLK_RETURN, SDLK_UP, SDLK_SPACE, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
    Choice c;
    c.mode = {1024, 768, 60, 22};
    CSdlChooser chooser;
    EXPECT_EQ(chooser.Choose(runtime_, "Talvenia", &c, &OnEvent), kOutcomeOk);
    EXPECT_TRUE(c.dontShowAgain);
    EXPECT_EQ(g_events, 1);
}

TEST_F(SdlChooserTest, EscapeCancels) {
    Press({SDLK_HOME, SDLK_ESCAPE});
    Choice c;
    CSdlChooser chooser;
    EXPECT_EQ(chooser.Choose(runtime_, "Talvenia", &c, nullptr), kOutcomeCancel);
}

}  // namespace

}  // namespace talvenia::bootcfg
