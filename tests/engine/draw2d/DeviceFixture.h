/*
 * Gives a test its own headless device with a scene open, so that draw calls can be checked by the
 * pixels they leave. SetUp makes an 800x600 device through runtime_, gives it the software
 * rasteriser and begins the scene; TearDown ends it. Between the two, tests write texels and
 * screen pixels straight into surface memory, draw, and read single pixels or the whole target
 * back from the same memory.
 */
#pragma once
// A headless software device that draws, with helpers to fill textures and
// read pixels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "fixtures/GoldenImage.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::fixtures {

class DeviceFixture : public ::testing::Test {
protected:
    void CreateDevice(std::uint32_t width = 800, std::uint32_t height = 600,
                      bool autoDepth = false) {
        gpu::PresentParams p;
        p.backBufferWidth = width;
        p.backBufferHeight = height;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = autoDepth;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        // The screen helpers read and write the back buffer's memory directly, which calls for a
        // lockable one.
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ASSERT_EQ(runtime_.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                        gpu::createflag::SoftwareVertexProcessing, &p, &device_),
                  S_OK);
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(device_->BeginScene(), S_OK);
    }
    void SetUp() override { CreateDevice(); }
    void TearDown() override {
        // A failed CreateDevice can leave device_ null or without a scene, and TearDown still runs
        // after it.
        if (device_ && device_->InScene()) {
            EXPECT_EQ(device_->EndScene(), S_OK);
        }
    }

    // A square texture filled by texel(x, y) in 0xAARRGGBB.
    gpu::TexturePtr MakeTexture(std::uint32_t size,
                                const std::function<std::uint32_t(int, int)>& texel) {
        gpu::TexturePtr t;
        // EXPECT rather than ASSERT, since ASSERT can only return from a void function.
        EXPECT_EQ(
            device_->CreateTexture(size, size, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::Default, &t),
            S_OK);
        gpu::Surface& s = t->LevelSurface(0);
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = 0; x < size; ++x) {
                const std::uint32_t v = texel(static_cast<int>(x), static_cast<int>(y));
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        return t;
    }

    static std::uint32_t At(const gpu::Surface& s, int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        // The top byte of X8R8G8B8 carries no meaning, so it is set to FF to make colours
        // comparable.
        return s.GetFormat() == gpu::fmt::X8R8G8B8 ? (v | 0xFF000000u) : v;
    }
    std::uint32_t Screen(int x, int y) const { return At(*device_->RenderTarget(), x, y); }

    void FillScreen(const std::function<std::uint32_t(int, int)>& colour) {
        gpu::Surface& s = *device_->RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                const std::uint32_t v = colour(static_cast<int>(x), static_cast<int>(y));
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
    }

    Picture Capture() const {
        const gpu::Surface& s = *device_->RenderTarget();
        Picture p{s.Width(), s.Height(), {}};
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x)
                p.pixels.push_back(At(s, static_cast<int>(x), static_cast<int>(y)));
        return p;
    }

    // Declared before device_, so that the device is let go first and the runtime that made it
    // outlives it.
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    gpu::DevicePtr device_;
};

}  // namespace talvenia::fixtures
