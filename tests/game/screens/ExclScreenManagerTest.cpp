#include "game/screens/ExclScreenManager.h"

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

constexpr std::uint32_t kRightClick = 0x2, kCancel = 0x100;

class ExclScreenManagerTest : public screenstest::ScreensFixture {};

// The whole road: open, fade in, load, the status screen at rest, back, the
// closing fade, the screens gone and the manager with them.
TEST_F(ExclScreenManagerTest, OpensAndClosesWithItsMessagesInOrder) {
    FillRequest(3);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{kExclMsgOpened, kExclMsgFadedIn}));
    EXPECT_EQ(request_.status, kExclIdle);

    ASSERT_TRUE(Step(kCancel));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
    EXPECT_EQ(Status()->GetRequestedTab(), 5);
    EXPECT_EQ(request_.code, kExclClose);
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }));
    EXPECT_EQ(Codes(),
              (std::vector<std::uint32_t>{kExclMsgOpened, kExclMsgFadedIn, kExclMsgBlack,
                                          kExclMsgFadeDone, kExclMsgClosed, kExclMsgRemoved}));
    EXPECT_EQ(request_.status, kExclEnded);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
    ASSERT_TRUE(Step());  // the released nodes leave nothing behind
}

TEST_F(ExclScreenManagerTest, WithoutAParentItStillClosesByItself) {
    FillRequest(1);
    ASSERT_EQ(TMakeExclScreen(&manager_, &request_, nullptr), S_OK);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    ASSERT_TRUE(Step(kRightClick));
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }));
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

class InvalidRequestTest : public screenstest::ScreensFixture,
                           public testing::WithParamInterface<bool> {};

// Without a request, or with one whose list has no current character, the
// manager shows why, opens nothing and ends the run with E_INVALIDARG.
TEST_P(InvalidRequestTest, IsShownAndEndsTheRun) {
    const bool withRequest = GetParam();
    FillRequest(0);
    request_.param = 7;
    ASSERT_EQ(TMakeExclScreen(&manager_, withRequest ? &request_ : nullptr, parent_), S_OK);
    for (int i = 0; i < 3 && tasks_->hooks.fatal.empty(); ++i)
        (void)Step();
    ASSERT_EQ(capture_.Boxes().size(), 1u);
    const std::string box = capture_.Boxes()[0].text;
    const std::string why = withRequest ? "リクエストしたキャラ7番目のキャラ情報が見つかりません。"
                                        : "リクエストしたデータがありません";
    EXPECT_EQ(box, text::Utf8ToCp932("CExclScreenManager リクエストエラー\n" + why));
    EXPECT_EQ(tasks_->hooks.fatal, std::vector<HRESULT>{E_INVALIDARG});
    EXPECT_EQ(Manager()->GetScreenNode(), nullptr) << "nothing opened";
}
INSTANTIATE_TEST_SUITE_P(Requests, InvalidRequestTest, testing::Bool());

TEST_F(ExclScreenManagerTest, WithAnimationOffTheBackgroundIsOpaqueAtOnce) {
    engine::g_SystemInf.SetUiAnimation(false);
    FillRequest(1);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([] { return !Codes().empty(); }));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Manager()->GetBackgroundAlpha(), 255);
    EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{kExclMsgOpened, kExclMsgFadedIn}));
}

// A switch whose screen cannot be made is reported and closes the screens,
// where waiting would wait for ever: here node creation is refused for the
// one frame that makes the new screen (off the main thread, no node is made).
TEST_F(ExclScreenManagerTest, ASwitchWhoseScreenCannotBeMadeCloses) {
    FillRequest(2);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    fixtures::ReportCapture capture;
    ASSERT_TRUE(Status()->RequestTab(4));
    ASSERT_TRUE(Step());  // the manager takes the request
    engine::SetMainThreadId(os::GetCurrentThreadId() + 1);
    const bool stepped = Step();
    engine::SetMainThreadId(os::GetCurrentThreadId());
    ASSERT_TRUE(stepped);
    ASSERT_TRUE(RunUntil([&] { return manager_ == nullptr; }, 100));
    EXPECT_EQ(Codes().back(), kExclMsgRemoved);
    EXPECT_TRUE(capture.Contains("0x80040201"));
}

TEST_F(ExclScreenManagerTest, WithoutAnExitTargetTheBackTabKeepsTheScreen) {
    FillRequest(1);
    request_.exitTarget = kExclNoExit;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    ASSERT_TRUE(Step(kCancel));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Step());
    ASSERT_NE(Status(), nullptr);
    EXPECT_EQ(Status()->GetWorkStatus(), kExclWorkStays);
    EXPECT_EQ(request_.status, kExclIdle);
    EXPECT_EQ(Codes().size(), 2u);
}

TEST_F(ExclScreenManagerTest, RequestMapping) {
    FillRequest(1);
    ASSERT_EQ(Open(), S_OK);
    struct Case {
        std::int32_t exit, tab, code;
    };
    const Case cases[] = {{6, 0, 0},           {6, 3, 3},           {6, 4, 5},
                          {6, 5, 6},           {2, 5, 2},           {kExclNoExit, 5, 6},
                          {6, 6, kExclNoExit}, {6, -1, kExclNoExit}};
    for (const Case& c : cases) {
        request_.exitTarget = c.exit;
        EXPECT_EQ(Manager()->MapRequest(c.tab), c.code) << c.exit << " " << c.tab;
    }
}

// The background half faded in, the screen at rest, and half-way through
// the closing fade.
TEST_F(ExclScreenManagerTest, GoldenOpeningRestAndClosing) {
    FillRequest(1);
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Manager()->GetBackgroundAlpha() >= 120; }));
    EXPECT_TRUE(fixtures::MatchesGolden("status-opening-half", Capture()));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("status-at-rest", Capture()));
    ASSERT_TRUE(Step(kCancel));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("status-closing-half", Capture()));
}

}  // namespace

}  // namespace talvenia::game
