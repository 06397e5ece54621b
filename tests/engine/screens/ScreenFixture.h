/*
 * Sets up a graphics device, clock, random state and task controller for each test, and a data
 * folder the test fills with generated pictures before a screen loads them. Time stands still
 * except in Frame, which runs the controller once and then moves the counter that TestClock reads.
 * Capture reads back what the last frame drew, as plain pixels to compare or count.
 */
#pragma once
// The screens on the program's graphics object (software device), driven
// frame by frame by the real task controller under a test clock, with
// their pictures as loose files of a temporary data folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "../picture/PictureFixture.h"
#include "../task/TaskTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/Bytes.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/random/Random15.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {

namespace screentest {

// One counter serves the whole test program and SetUp does not zero it, so tests may rely only on
// differences in time, not on a starting value.
inline std::uint32_t& Now() {
    static std::uint32_t now = 0;
    return now;
}
inline std::uint32_t TestClock() {
    return Now();
}

// A picture whose every pixel tells where it came from.
inline fixtures::Bytes PatternRgb(std::uint32_t w, std::uint32_t h) {
    // The size is widened first, so that the product is not taken in 32 bits.
    fixtures::Bytes rgb(std::size_t{w} * h * 3);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(std::size_t{y} * w + x) * 3];
            // Red and green count blocks of 4 pixels and blue is a checkerboard of 32: the pixel
            // at x 40, y 8 gets 10, 2 and 0xC0. The first two wrap from 1024 pixels on.
            p[0] = static_cast<std::uint8_t>(x / 4);
            p[1] = static_cast<std::uint8_t>(y / 4);
            p[2] = static_cast<std::uint8_t>(((x / 32) ^ (y / 32)) & 1 ? 0xC0 : 0x20);
        }
    return rgb;
}

class ScreenFixture : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        folder_ = dir_.path().string() + "/";
        SetHdDataFolder(folder_.c_str());
        ResetFrameTimerState();
        // Set after the reset, so that the reset cannot replace the test clock.
        TheFrameTimer().SetClock(&TestClock);
        ResetRandomState();
        tasks_.emplace();
        // Captures copy the drawn screen, as the program's device does.
        tasks_->device.copyScreen = [](CVTexture* t) { return g_Graphics.CopyScreenToTexture(t); };
    }
    void TearDown() override {
        // The tasks go first, while the graphics and the data folder are still set up.
        tasks_.reset();
        ResetFrameTimerState();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }

    // A loose member "<data folder><archive stem>/<member>".
    void WriteMember(const std::string& stem, const std::string& member,
                     const fixtures::Bytes& bytes) {
        std::filesystem::create_directories(dir_.path() / stem);
        fixtures::WriteFileBytes((dir_.path() / stem / member).string(), bytes);
    }
    void WritePngMember(const std::string& stem, const std::string& member, std::uint32_t w,
                        std::uint32_t h) {
        WriteMember(stem, member,
                    fixtures::EncodePng({w, h, 2, 8, false, {}, {}, PatternRgb(w, h)}));
    }
    void Write4agMember(const std::string& stem, const std::string& member, std::uint32_t w,
                        std::uint32_t h) {
        fixtures::Gaf4Container c;
        c.fileName = member;
        c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture(
            "PICT", 0, fixtures::EncodePng({w, h, 2, 8, false, {}, {}, PatternRgb(w, h)}))}}};
        WriteMember(stem, member, c.Build());
    }

    // One frame of the main loop, lasting ms.
    bool Frame(std::uint32_t ms) {
        // The timer reads the clock before ms is added, so a frame's length is felt by the frame
        // after it.
        TheFrameTimer().Update();
        const bool go = tasks_->controller.RunFrame();
        Now() += ms;
        TheFrameTimer().MarkFrameEnd();
        return go;
    }

    fixtures::Picture Capture() {
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        fixtures::Picture p{s.Width(), s.Height(), {}};
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                std::uint32_t v;
                // Rows are stepped by the pitch in bytes, which may exceed four times the width.
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                // Alpha is forced to opaque so that comparisons see colour alone.
                p.pixels.push_back(v | 0xFF000000u);
            }
        return p;
    }

    std::string folder_;
    // Optional, so that SetUp can build it after the resets and TearDown can end it before them.
    std::optional<tasktest::ControllerFixture> tasks_;
};

}  // namespace screentest

}  // namespace talvenia::engine
