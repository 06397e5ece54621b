#pragma once
// The program's graphics object on the software device, and containers and
// PNG files written to a temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/Graphics.h"
#include "fixtures/Bytes.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"

namespace talvenia::engine {

class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ASSERT_EQ(g_Graphics.Create(
                      &runtime_, 0, gpu::DeviceType::Hal, &window_,
                      gpu::createflag::SoftwareVertexProcessing | gpu::createflag::Multithreaded,
                      &p, gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false),
                  S_OK);
    }
    void TearDown() override {
        for (os::FileHandle h : handles_)
            os::CloseFile(h);
        g_Graphics.Release();
    }

    // Writes bytes (after `prefix` filler bytes) and opens the file for
    // reading, positioned at the first byte after the filler.
    os::FileHandle Open(const std::string& name, const fixtures::Bytes& bytes,
                        std::size_t prefix = 0) {
        fixtures::Bytes all(prefix, 0xEE);
        all.insert(all.end(), bytes.begin(), bytes.end());
        fixtures::WriteFileBytes(dir_.File(name), all);
        const os::FileHandle h = os::CreateFile(dir_.File(name).c_str(), os::kAccessRead,
                                                os::kShareRead, os::FileDisposition::OpenExisting);
        os::SetFilePointer(h, static_cast<std::int64_t>(prefix), os::kSeekBegin, nullptr);
        handles_.push_back(h);
        return h;
    }

    static fixtures::Bytes RgbPng(std::uint32_t w, std::uint32_t h) {
        return fixtures::EncodePng(
            {w, h, 2, 8, false, {}, {}, fixtures::PatternBytes(std::size_t{w} * h * 3, w + h)});
    }

    // Pixel (x, y) of a 32-bit texture's level 0.
    static std::uint32_t Texel(CTexture& t, std::int32_t x, std::int32_t y) {
        gpu::Surface& s = t.GetD3DTexture()->LevelSurface(0);
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + 4 * x, 4);
        return v;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::vector<os::FileHandle> handles_;
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Main")}};
    int window_ = 0;
};

}  // namespace talvenia::engine
