#pragma once
// A graphics object created on the software device, windowed 800x600 with
// an automatic D16 depth buffer, as the shell creates it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/Graphics.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateGraphics(graphics_, true), S_OK); }

    HRESULT CreateGraphics(CGraphics& g, bool mipmap, std::uint32_t filter = 1) {
        gpu::PresentParams p;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        p.presentationInterval = gpu::kPresentIntervalOne;
        return g.Create(&runtime_, 0, gpu::DeviceType::Hal, window_,
                        gpu::createflag::SoftwareVertexProcessing | gpu::createflag::Multithreaded,
                        &p, gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, filter, 800, 600, 800, 600,
                        mipmap);
    }

    gpu::Device& Device() { return *graphics_.GetDevicePointer(); }

    // Pixel (x, y) of a 32-bit texture's level 0.
    static std::uint32_t Texel(CTexture& t, std::int32_t x, std::int32_t y) {
        gpu::Surface& s = t.GetD3DTexture()->LevelSurface(0);
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + 4 * x, 4);
        return v;
    }

    fixtures::ReportCapture capture_;
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Main"), gpu::MakeTestDisplay("Second")}};
    int windowObject_ = 0;
    gpu::WindowId window_ = &windowObject_;
    CGraphics graphics_;
};

}  // namespace talvenia::engine
