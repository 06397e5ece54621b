// The steps of the map's texture surrenders and of the recovery: each stops
// at its first failing step, reports that step and returns its code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SlgTurnFixture.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMain.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Makes one texture step of the displays fail at a time and checks that the surrender or recovery
// phase running it stops there, logs the step's message and hands this code back unchanged. The
// displays record each call as a text such as "place order", and the case table names the failing
// call in the same form. The phases reach the displays through the global set in SetUp, so the
// recorder must be registered before a phase runs.
constexpr HRESULT kBroken = static_cast<HRESULT>(0x8007000Eu);

const char* StepName(SlgTextureStep step) {
    switch (step) {
        case SlgTextureStep::Order:
            return "order";
        case SlgTextureStep::Release:
            return "release";
        case SlgTextureStep::Restore:
            return "restore";
    }
    return "?";
}

// The stand-ins, with the displays' texture steps recorded and one of them
// failing.
class CFailingDisplays final : public slgtest::CForwardingDisplays {
public:
    HRESULT PlaceDrawTextures(SlgTextureStep step) override { return Called("place", step); }
    HRESULT ArtifactDrawTextures(SlgTextureStep step) override { return Called("artifact", step); }
    // Made again with the common pictures.
    HRESULT SetupPlaceInfoTextures() override {
        // This call gets no step argument, so it is filed as a restore and appears as "place
        // window restore".
        return Called("place window", SlgTextureStep::Restore);
    }
    std::string failing;
    std::vector<std::string> calls;

private:
    // The call is recorded before its result is chosen, so the failing step is itself the last
    // entry of the expected list.
    HRESULT Called(const char* display, SlgTextureStep step) {
        const std::string call = std::string(display) + " " + StepName(step);
        calls.push_back(call);
        return call == failing ? kBroken : S_OK;
    }
};

class SlgTextureStepsTest : public slgtest::SlgTurnFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates node_ and work_. The phases are handed
        // just the work, so its m_pNode has to lead to the node.
        SlgTurnFixture::SetUp();
        work_->m_pNode = node_;
        SetSlgDisplays(&displays_);
    }
    void TearDown() override {
        // displays_ dies with the fixture, so the global must point elsewhere before that happens.
        SetSlgDisplays(&slgtest::TestDisplays());
        SlgTurnFixture::TearDown();
    }
    CFailingDisplays displays_;
};

TEST_F(SlgTextureStepsTest, AFailingStepStopsItsPhaseWithItsMessage) {
    const auto order = [&] { return SLGSurrenderOrderRelease(*work_); };
    const auto release = [&] { return SLGSurrenderRelease(*work_); };
    const auto recover = [&] { return SLGSurrenderRelease_Recover(*work_, false); };
    struct Case {
        const char* failing;
        std::function<HRESULT()> phase;
        const char* message;
        // The calls expected up to and including the failing one, in order.
        std::vector<std::string> calls;
        bool recovery = false;
    } cases[] = {
        {"place window restore",
         recover,
         "CWork_SlgMain::UpdateCommonTexture() の実行に失敗",
         {"place window restore"},
         true},
        {"place order",
         order,
         "TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder() の実行に失敗",
         {"place order"}},
        {"artifact order",
         order,
         "TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder() の実行に失敗",
         {"place order", "artifact order"}},
        {"place release",
         release,
         "TCtrlChild_PlaceDraw_SurrenderReleaseTesture() の実行に失敗",
         {"place release"}},
        {"artifact release",
         release,
         "TCtrlChild_PlaceDraw_SurrenderReleaseTesture() の実行に失敗",
         {"place release", "artifact release"}},
        {"place restore",
         recover,
         "TCtrlChild_PlaceDraw_RestorTexture() の実行に失敗",
         {"place window restore", "place restore"},
         true},
        {"artifact restore",
         recover,
         "TCtrlChild_ArtifactDraw_RestorTexture() の実行に失敗",
         {"place window restore", "place restore", "artifact restore"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        displays_.failing = c.failing;
        displays_.calls.clear();
        // Two rows expect the same message, so a line left from the earlier row would satisfy the
        // later one.
        capture_.Clear();
        // The map drawing, or as a release left it.
        ASSERT_EQ(node_->Enable(), S_OK);
        // A recovery starts from the state a release leaves: drawing off and the textures marked
        // as surrendered. After a failure both must still hold, so that the map isn't drawn
        // without its textures.
        if (c.recovery) {
            ASSERT_EQ(node_->DisableDraw(), S_OK);
            work_->m_bTexturesSurrendered = 1;
        }
        const bool drawingBefore = node_->IsDrawEnabled();

        const HRESULT hr = c.phase();
        EXPECT_EQ(hr, kBroken);
        EXPECT_TRUE(Logged(c.message));
        EXPECT_EQ(displays_.calls, c.calls) << "nothing after the failing step";
        EXPECT_EQ(node_->IsDrawEnabled(), drawingBefore) << "the map's drawing untouched";
        if (c.recovery) {
            EXPECT_EQ(work_->m_bTexturesSurrendered, 1u) << "still given up";
        }
    }
}

}  // namespace

}  // namespace talvenia::game::slg
