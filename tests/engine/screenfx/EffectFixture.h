#pragma once
// The effects on the program's graphics object (software device) under the
// real task controller and a test clock, over a fixed test picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../screens/ScreenFixture.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/SystemInf.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

namespace effecttest {

using namespace talvenia::engine;

// Blocks of colour with a fine checker inside, so shifts, scales and blurs
// all show.
inline std::uint32_t TestPicture(int x, int y) {
    const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / 799);
    const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / 599);
    const std::uint32_t b = ((x / 40) ^ (y / 40)) & 1 ? 0xE0u : (((x / 4) ^ (y / 4)) & 1) * 0x60u;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

class EffectFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        g_SystemInf.SetScreenEffects(1);
        g_SystemInf.SetHeavyEffects(1);
        root_ = GetRootTask();
    }
    void TearDown() override {
        tasks_.reset();
        DeleteScreenCopyTexture();
        g_SystemInf.SetScreenEffects(1);
        g_SystemInf.SetHeavyEffects(1);
        ScreenFixture::TearDown();
    }

    void PaintTestPicture() {
        gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                const std::uint32_t v = TestPicture(static_cast<int>(x), static_cast<int>(y));
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
    }

    // The work's draw, as the draw pass runs it, over the test picture.
    template <class T>
    fixtures::Picture DrawOver(CTaskInfo* node) {
        PaintTestPicture();
        EXPECT_EQ(screenfx::EffectDraw<T>(node), TaskResult::Continue);
        return Capture();
    }

    template <class T>
    T* Work(CTaskInfo* node) {
        T* work = nullptr;
        EXPECT_EQ(GetTaskWork(node, &work), S_OK);
        return work;
    }

    CTaskInfo* root_ = nullptr;
    CTaskInfo* node_ = nullptr;
};

}  // namespace effecttest

}  // namespace talvenia::engine
