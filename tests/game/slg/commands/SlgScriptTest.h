#pragma once
// A scenario task for the strategy-map commands, with one script run per
// case on a fresh fixture.
#include <string>

#include "engine/scenario/ScenarioTestSupport.h"

namespace talvenia::game::slg {

struct SlgScriptTest : engine::scenariotest::ScenarioTaskTest {
    // The fixture torn down and set up again, then script and an end run
    // for one frame.
    engine::TaskResult RunFresh(const std::string& script) {
        TearDown();
        SetUp();
        hooks_.fatal.clear();
        Start(script + "\n103\n", "slg");
        return Frame();
    }
};

}  // namespace talvenia::game::slg
