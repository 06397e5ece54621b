#pragma once
// A story command's script run as "main" for a few frames, each run in a
// fresh story part; the fatal codes of the run are kept.
#include <string>

#include "AdvFixture.h"

namespace talvenia::AdvPart::advtest {

// Ends a script without running on into its start again.
inline constexpr const char* kHold = "102 1000000 0\n";

class CommandFixture : public AdvFixture {
protected:
    void Play(const std::string& script, int frames = 4) {
        if (Part() != nullptr) {  // the story before ends with its part's work
            ASSERT_TRUE(ReleaseTaskWork(Root()));
            Root()->SetMoveFunc(&NullMove, nullptr);
            Step(16);
        }
        LocalSceneParam().SetCodePosition(0);  // from the script's start, not where the last ended
        hooks_.fatal.clear();
        WriteMain(script + kHold);
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
        for (int i = 0; i < frames; ++i)
            Step(16);
    }
    HRESULT Fatal() const { return hooks_.fatal.empty() ? S_OK : hooks_.fatal.front(); }
};

}  // namespace talvenia::AdvPart::advtest
