/*
 * Runs command 334 in a real script frame and reads the global flags back, so that each row pins
 * the whole set left behind.
 */
#include "engine/gamecmd/GameCommands.h"

#include <gtest/gtest.h>

#include "engine/save/GlobalSave.h"
#include "engine/scenario/ScenarioTestSupport.h"

namespace talvenia::engine {

namespace {

using scenariotest::ScenarioTaskTest;

TEST_F(ScenarioTaskTest, RegExtraCGMarksPicturesUntilOneIsOutOfRange) {
    ASSERT_EQ(RegisterGameLevelCommands(), S_OK);
    struct Case {
        const char* command;
        std::vector<std::uint32_t> set;
    };
    // A number n sets flag n - 1, so 1132 sets 1131. 0 and -3 are passed over, but 1133 ends the
    // list before 7 is reached.
    const Case cases[] = {
        {"334 5 0 -3 1132", {4, 1131}},
        {"334 5 1133 7", {4}},
        {"334", {}},
    };
    int file = 0;
    for (const Case& c : cases) {
        ResetGlobalSave();
        Start(std::string(c.command) + "\n103\n", "cg" + std::to_string(file++));
        EXPECT_EQ(Frame(), TaskResult::Continue) << c.command;
        std::vector<std::uint32_t> set;
        for (std::uint32_t n = 0; n < kPictureFlags; ++n)
            if (IsGlobalFlagSet(n))
                set.push_back(n);
        EXPECT_EQ(set, c.set) << c.command;
    }
}

}  // namespace

}  // namespace talvenia::engine
