// The graphics area's reset gives back the program's device and everything
// made on it, and the hooks and colours set on the way.
#include "engine/graphics/GraphicsState.h"

#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "engine/graphics/DeviceInfo.h"
#include "engine/graphics/ScreenCopy.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

class GraphicsStateTest : public GraphicsFixture {
protected:
    const fixtures::ScopedReset reset_{ResetGraphicsState};
};

bool RefuseReset(CGraphics*, void*) {
    return false;
}

TEST_F(GraphicsStateTest, TheResetReleasesTheProgramsDeviceAndHooks) {
    const CGraphics fresh;
    ASSERT_EQ(CreateGraphics(g_Graphics, true), S_OK);
    ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
    ASSERT_EQ(g_DeviceInfoList.Enumerate(&runtime_, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    ASSERT_GT(g_DeviceInfoList.GetCount(), 0u);
    ASSERT_TRUE(g_Graphics.SetResetCallbacks(&RefuseReset, &RefuseReset, nullptr));
    g_Graphics.SetClearColor(0x123456);
    g_Graphics.SetPendingReleaseFlag(true);
    ASSERT_TRUE(g_Graphics.IsTemporaryReleasePending());

    ResetGraphicsState();
    EXPECT_EQ(ScreenCopyTexture, nullptr);
    EXPECT_EQ(g_Graphics.GetDevicePointer(), nullptr);
    EXPECT_EQ(g_Graphics.TextureCount(), 0u);
    EXPECT_EQ(g_Graphics.RegistrySize(), 0u);
    EXPECT_EQ(g_Graphics.GetClearColor(), fresh.GetClearColor());
    EXPECT_FALSE(g_Graphics.IsTemporaryReleasePending());
    EXPECT_EQ(g_DeviceInfoList.GetCount(), 0u);

    // Made again, the device resets: the refusing callbacks are gone.
    ASSERT_EQ(CreateGraphics(g_Graphics, true), S_OK);
    EXPECT_EQ(g_Graphics.Reset(0, true), S_OK);
}

}  // namespace

}  // namespace talvenia::engine
