/*
 * Runs the start-up settings dialog without a screen. A scripted chooser stands in for the user,
 * and a test runtime with two displays supplies the adapters and modes. Each test prepares a
 * parameter block, lets the dialog call work on it and then reads the outcome and the values
 * written back into the block and the mode it points to. Chooser and runtime are installed
 * globally, so they are removed again after each test.
 */
#include "platform/bootcfg/BootCfg.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/bootcfg/BootScript.h"

namespace talvenia::bootcfg {

namespace {

using namespace bootcfg;

int g_events = 0;
std::uint32_t g_lastEvent = 0;
int OnEvent(std::uint32_t code, void*) {
    // The callback is a plain function, so it reports through globals; SetUp puts the counter back
    // to 0.
    ++g_events;
    g_lastEvent = code;
    return 0;
}

class BootCfgTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop, so it has to restore the whole block and the mode,
    // not just fill a fresh fixture.
    void SetUp() override {
        SetRuntime(&runtime_);
        g_events = 0;
        mode_ = {1024, 768, 60, 0};
        params_ = {};
        params_.event = &OnEvent;
        params_.caption = "Talvenia";
        params_.tag = kParamsTag;
        params_.options = option::VSync | option::MipMap;
        params_.deviceType = 1;
        params_.windowed = 0;
        // The block only points at the mode, so a chosen mode arrives in mode_ and not in params_.
        params_.mode = &mode_;
        params_.textureFormat = 21;
        params_.sizeListTag = kSizeListTag;
    }
    void TearDown() override {
        SetChooser(nullptr);
        SetRuntime(nullptr);
    }
    // Plays one script against the current block and returns the outcome. The call itself must
    // succeed even when the script cancels; cancelling is an outcome, not an error.
    std::uint32_t Run(const char* script) {
        CScriptedChooser chooser(script);
        SetChooser(&chooser);
        std::uint32_t outcome = 0;
        EXPECT_EQ(BootCfgDlg(&outcome, &params_), gpu::kOk);
        return outcome;
    }

    // Two displays, so that a script can pick adapter 1.
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Main"), gpu::MakeTestDisplay("Second")}};
    DisplayMode mode_{};
    BootCfgParams params_{};
};

TEST(BootCfgLayout, WordsAndOptionBits) {
    EXPECT_EQ(DllVersion(), 0x10000u);
    // Word 4 follows four pointer words; the result words keep their order.
    constexpr std::size_t p = sizeof(void*);
    EXPECT_EQ(offsetof(BootCfgParams, tag), 4 * p);
    EXPECT_EQ(offsetof(BootCfgParams, options), 4 * p + 4);
    EXPECT_LT(offsetof(BootCfgParams, adapter), offsetof(BootCfgParams, deviceType));
    EXPECT_LT(offsetof(BootCfgParams, windowed), offsetof(BootCfgParams, mode));
    // The list tag takes 4 bytes and the sizes must follow it without a gap.
    EXPECT_EQ(offsetof(BootCfgParams, sizes) - offsetof(BootCfgParams, sizeListTag), 4u);
    // The literal values pin the option bits, which a renumbering of the constants would otherwise
    // change unnoticed.
    const struct {
        std::uint32_t bit, value;
    } bits[] = {{option::VSync, 0x2},          {option::HardwareTnL, 0x4},
                {option::MipMap, 0x8},         {option::VertexShader, 0x10},
                {option::PixelShader, 0x20},   {option::DontShowAgain, 0x10000000},
                {option::NoDialog, 0x80000000}};
    for (const auto& b : bits)
        EXPECT_EQ(b.bit, b.value);
    EXPECT_EQ(kOutcomeCancel, 3u);
    EXPECT_EQ(kEventSettings, 2u);
}

TEST_F(BootCfgTest, ScriptedAnswersComeBackInTheBlock) {
    // Steps are separated by semicolons, and what a script leaves out keeps its stored value. In
    // the fourth row a mode the display does not offer, a switch value that is neither 0 nor 1 and
    // an unknown word all change nothing.
    struct Case {
        const char* script;
        std::uint32_t outcome;
        std::uint32_t windowed, width, height, options;
    } cases[] = {
        {"", kOutcomeOk, 0, 1024, 768, option::VSync | option::MipMap},
        {"window; vsync=0; tnl=1", kOutcomeOk, 1, 1024, 768, option::HardwareTnL | option::MipMap},
        {"mode=800x600; ps=1; vs=1; mipmap=0", kOutcomeOk, 0, 800, 600,
         option::VSync | option::PixelShader | option::VertexShader},
        {"mode=1x1; vsync=7; bogus", kOutcomeOk, 0, 1024, 768, option::VSync | option::MipMap},
        {"dontshow", kOutcomeOk, 0, 1024, 768,
         option::VSync | option::MipMap | option::DontShowAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The call writes into the block, so without a fresh start one row's answers would become
        // the next row's defaults.
        SetUp();
        EXPECT_EQ(Run(c.script), c.outcome);
        EXPECT_EQ(params_.windowed, c.windowed);
        EXPECT_EQ(mode_.width, c.width);
        EXPECT_EQ(mode_.height, c.height);
        EXPECT_EQ(params_.options, c.options);
    }
}

TEST_F(BootCfgTest, WindowModeTakesTheDesktopFormat) {
    Run("window; adapter=1");
    EXPECT_EQ(params_.adapter, 1u);
    gpu::DisplayMode desktop;
    ASSERT_EQ(runtime_.GetAdapterDisplayMode(1, &desktop), gpu::kOk);
    // The mode began with format 0, so a match means that the desktop's format was filled in.
    EXPECT_EQ(mode_.format, desktop.format);
    DisplayMode current{};
    EXPECT_EQ(BootCfgDlg_GetAdapterDisplayMode(&current, nullptr, 0), gpu::kOk);
    EXPECT_EQ(current.width, desktop.width);
    EXPECT_EQ(current.format, desktop.format);
}

TEST_F(BootCfgTest, FullScreenWithoutAModeTakesTheDesktopMode) {
    gpu::DisplayMode desktop;
    ASSERT_EQ(runtime_.GetAdapterDisplayMode(0, &desktop), gpu::kOk);
    // Fresh settings store no mode; full screen must still get one, whether
    // stored or chosen now.
    const struct {
        // The first row starts in full screen and answers nothing; the second starts in a window
        // and switches over.
        std::uint32_t windowed;
        const char* script;
    } cases[] = {{0, ""}, {1, "fullscreen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SetUp();
        // Clears what SetUp stored, so no width, height or format is left to fall back on.
        mode_ = {};
        params_.windowed = c.windowed;
        Run(c.script);
        EXPECT_EQ(params_.windowed, 0u);
        EXPECT_EQ(mode_.width, desktop.width);
        EXPECT_EQ(mode_.height, desktop.height);
        EXPECT_EQ(mode_.format, desktop.format);
    }
}

TEST_F(BootCfgTest, CancelLeavesTheBlockAlone) {
    // The answers given before the cancel must be dropped too, not written back halfway.
    EXPECT_EQ(Run("window; mode=800x600; cancel"), kOutcomeCancel);
    EXPECT_EQ(params_.windowed, 0u);
    EXPECT_EQ(mode_.width, 1024u);
}

TEST_F(BootCfgTest, NoDialogKeepsTheChoiceWithoutAsking) {
    params_.options |= option::NoDialog;
    // Had the chooser been asked, the outcome would be a cancel; OK and an unchanged windowed
    // value show that the script was never played.
    EXPECT_EQ(Run("cancel; window"), kOutcomeOk);
    EXPECT_EQ(params_.windowed, 0u);
    EXPECT_EQ(params_.options, option::VSync | option::MipMap) << "bit 31 is not handed back";
}

TEST_F(BootCfgTest, SettingsEventAndRefusals) {
    Run("settings");
    EXPECT_EQ(g_events, 1);
    EXPECT_EQ(g_lastEvent, kEventSettings);

    std::uint32_t outcome = 0;
    params_.tag = 0;
    EXPECT_EQ(BootCfgDlg(&outcome, &params_), os::E_INVALIDARG);
    // The tag is valid again before the next check, so the missing mode is what makes that call
    // fail.
    params_.tag = kParamsTag;
    params_.mode = nullptr;
    EXPECT_TRUE(os::Failed(BootCfgDlg(&outcome, &params_)));
    EXPECT_TRUE(os::Failed(BootCfgDlg(nullptr, &params_)));
    EXPECT_TRUE(os::Failed(BootCfgDlg_GetAdapterDisplayMode(nullptr, nullptr, 0)));
}

}  // namespace

}  // namespace talvenia::bootcfg
