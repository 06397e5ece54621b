#include "engine/scenario/SkipState.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scenario/SavedString.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

class FakeHost final : public ISkipStateHost {
public:
    bool IsHeld(std::uint32_t mask) const override { return (held & mask) != 0; }
    bool IsPressed(std::uint32_t mask) const override { return (pressed & mask) != 0; }
    std::int32_t GetWheelNotches() const override { return wheel; }
    bool GetWheelAdvancesText() const override { return wheelSetting; }
    bool GetClickCancelsSkip() const override { return clickCancelsSkip; }
    bool GetClickCancelsAuto() const override { return clickCancelsAuto; }
    bool GetSkipFlag() const override { return skipFlag; }
    void SetSkipFlag(bool on) override { skipFlag = on; }
    bool GetSkipMode() const override { return skipMode; }
    void SetSkipMode(bool on) override { skipMode = on; }
    bool GetAutoMode() const override { return autoMode; }
    void SetAutoMode(bool on) override { autoMode = on; }

    std::uint32_t held = 0, pressed = 0;
    std::int32_t wheel = 0;
    bool wheelSetting = true, clickCancelsSkip = false, clickCancelsAuto = false;
    bool skipFlag = false, skipMode = false, autoMode = false;
};

class SkipStateTest : public ::testing::Test {
protected:
    void SetUp() override { SetSkipStateHost(&host_); }
    void TearDown() override { SetSkipStateHost(nullptr); }
    FakeHost host_;
};

TEST_F(SkipStateTest, InputPredicates) {
    struct Case {
        const char* what;
        std::uint32_t held, pressed;
        std::int32_t wheel;
        bool wheelSetting;
        bool advance, proceed, interrupt;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, true, false, false, false},
        {"left click", 0, 0x1, 0, true, true, true, true},
        {"decide", 0, 0x80, 0, true, true, true, true},
        {"right click", 0, 0x2, 0, true, true, false, true},
        {"history", 0, 0x8000, 0, true, true, false, false},
        {"skip toggle", 0, 0x2000, 0, true, true, false, true},
        {"select up", 0, 0x8, 0, true, false, false, true},
        {"settings", 0, 0x80000, 0, true, false, false, true},
        {"fast-forward held", 0x1000, 0, 0, true, true, true, true},
        {"fast-forward pressed only", 0, 0x1000, 0, true, false, false, false},
        {"wheel away", 0, 0, 1, true, true, false, true},
        {"wheel toward", 0, 0, -1, true, true, true, true},
        {"wheel with the setting off", 0, 0, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        host_.held = c.held;
        host_.pressed = c.pressed;
        host_.wheel = c.wheel;
        host_.wheelSetting = c.wheelSetting;
        EXPECT_EQ(IsAdvanceInput(), c.advance) << c.what;
        EXPECT_EQ(IsProceedRequested(), c.proceed) << c.what;
        EXPECT_EQ(IsAnyInterruptInput(), c.interrupt) << c.what;
    }
    // Every bit of the advance mask on its own.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        host_ = FakeHost{};
        host_.pressed = bit;
        EXPECT_EQ(IsAdvanceInput(), (bit & 0x1E383) != 0) << std::hex << bit;
    }
}

TEST_F(SkipStateTest, ClickEndsModesAsTheSettingsSay) {
    host_.pressed = input_cmd::kLeftClick;
    host_.skipMode = true;
    host_.clickCancelsSkip = true;
    UpdateSkipState();
    EXPECT_FALSE(host_.skipMode);
    EXPECT_TRUE(host_.skipFlag);

    host_.skipMode = true;
    host_.skipFlag = false;
    host_.clickCancelsSkip = false;
    UpdateSkipState();
    EXPECT_TRUE(host_.skipMode) << "the setting keeps skip mode";
    EXPECT_TRUE(host_.skipFlag) << "the skip flag is set anyway";

    host_.skipMode = false;
    host_.autoMode = true;
    host_.clickCancelsAuto = true;
    EXPECT_TRUE(CancelModesByClick());
    EXPECT_FALSE(host_.autoMode);
    EXPECT_FALSE(CancelModesByClick()) << "no mode on";

    host_.pressed = 0;
    host_.skipFlag = false;
    host_.autoMode = true;
    UpdateSkipState();
    EXPECT_TRUE(host_.autoMode) << "no input changes nothing";
    EXPECT_FALSE(host_.skipFlag);
    host_.skipMode = true;
    EXPECT_TRUE(IsSkipping());
    ClearSkipFlags();
    EXPECT_FALSE(host_.skipMode || host_.autoMode);
}

TEST(SavedStringTest, BoundedAtTenTwentyFourCharacters) {
    fixtures::ReportCapture capture;
    CSavedString s;
    const std::string exact(1024, 'a');
    ASSERT_TRUE(s.AssignText(exact.c_str()));
    EXPECT_EQ(s.GetLength(), 1024u);
    const std::string over(1025, 'b');
    EXPECT_FALSE(s.AssignText(over.c_str()));
    EXPECT_EQ(std::string(s.GetText()), exact) << "the previous text stays";
    EXPECT_FALSE(s.Assign(nullptr, 1));
    EXPECT_FALSE(s.Assign("x", -1));
    ASSERT_TRUE(s.Assign("xyz", 2));
    EXPECT_STREQ(s.GetText(), "xy");
    s.Release();
    EXPECT_EQ(s.GetText(), nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
}

}  // namespace

}  // namespace talvenia::engine
