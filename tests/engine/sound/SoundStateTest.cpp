// The sound area's reset stops sound and empties everything the area keeps.
#include "engine/sound/SoundState.h"

#include <gtest/gtest.h>

#include "SndTestSupport.h"
#include "engine/sound/SoundStack.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Adds nothing to the live fixture; it gives these tests their own suite name.
class SoundStateTest : public LiveSoundTest {};

TEST_F(SoundStateTest, TheResetStopsSoundAndEmptiesTheArea) {
    int owner = 0;
    // The address of a local serves as a window handle. It is compared, to show that start-up
    // stored it.
    const auto window = reinterpret_cast<platform::WindowHandle>(&owner);
    // Sound goes down first, so that the start-up below runs with this test's window.
    ShutdownSoundSystem();
    ASSERT_TRUE(InitSoundSystem(window));
    WriteStaticSe();
    ASSERT_TRUE(LoadStaticSeSet());
    // Left in the queue on purpose: the reset must drop it.
    ASSERT_TRUE(RequestSystemSe(1));
    ASSERT_EQ(AdvSound::GetSoundStack().Init(&manager()), S_OK);
    ASSERT_EQ(AdvSound::GetSoundStack().Push(), S_OK);
    ASSERT_EQ(SoundMainWindow(), window);
    ASSERT_TRUE(manager().IsAttached());

    ResetSoundState();
    EXPECT_FALSE(SoundOutputAvailable);
    EXPECT_EQ(lib::CDS2::Device(), nullptr);
    EXPECT_EQ(SoundMainWindow(), nullptr);
    EXPECT_FALSE(manager().IsAttached());
    EXPECT_TRUE(AdvSound::GetSoundStack().IsEmpty());

    // Sound on again: the request queued before the reset is gone.
    ASSERT_TRUE(InitSoundSystem(nullptr));
    ASSERT_TRUE(LoadStaticSeSet());
    // Playing an empty queue also answers true, so the silence in the next line is the real proof.
    EXPECT_TRUE(PlayQueuedSystemSe());
    EXPECT_TRUE(Silent(Mix(300)));
    ASSERT_TRUE(RequestSystemSe(2));
    EXPECT_TRUE(PlayQueuedSystemSe());
    EXPECT_FALSE(Silent(Mix(300))) << "the set works after the reset";
}

}  // namespace

}  // namespace talvenia::engine
