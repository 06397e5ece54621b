/*
 * Runs a test against the device that g_Graphics holds, with its pixels computed in software.
 * SetUp runs the base fixture first and only then fetches the device, sets the rasteriser, begins
 * a scene and fills the target with kBack; TearDown ends the scene before the base fixture is
 * taken down. Tests compare pixels with kBack to see what was drawn.
 */
#pragma once
// The program's graphics object drawing through the software rasteriser in
// a scene, the screen cleared to one colour, and its pixels read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../picture/PictureFixture.h"
#include "fixtures/GoldenImage.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {

class KelDrawFixture : public PictureFixture {
protected:
    static constexpr std::uint32_t kBack = 0xFF203040;

    void SetUp() override {
        PictureFixture::SetUp();
        device_ = g_Graphics.GetDevicePointer();
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(device_->BeginScene(), S_OK);
        Clear(kBack);
    }
    void TearDown() override {
        (void)device_->EndScene();
        PictureFixture::TearDown();
    }
    void Clear(std::uint32_t colour) {
        gpu::Surface& s = *device_->RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x)
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &colour, 4);
    }
    std::uint32_t Pixel(int x, int y) const {
        const gpu::Surface& s = *device_->RenderTarget();
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        // The top byte is forced to FF, so an untouched pixel compares equal to kBack.
        return v | 0xFF000000u;
    }
    fixtures::Picture Capture() const {
        fixtures::Picture p{800, 600, {}};
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                p.pixels.push_back(Pixel(x, y));
        return p;
    }

    // Borrowed from g_Graphics and never released here.
    gpu::Device* device_ = nullptr;
};

}  // namespace talvenia::engine
