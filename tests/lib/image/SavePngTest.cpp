#include "lib/image/SavePng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes of the first chunk of the given type.
std::vector<std::uint8_t> Chunk(const std::vector<std::uint8_t>& file, const char* type) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t n =
            (file[at] << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
        if (std::memcmp(&file[at + 4], type, 4) == 0 && at + 12 + n <= file.size())
            return {file.begin() + at + 8, file.begin() + at + 8 + n};
        at += 12 + n;
    }
    return {};
}

struct RowCase {
    const char* name;
    std::uint32_t outputBits, sourceBits, width;
    std::int32_t pitch;
};

TEST(SavePng, RowsConvertFromBgrOrderAtAnyPitch) {
    // Unpadded rows make the output row as long as the source row or
    // longer; the converter must not run past either.
    const RowCase cases[] = {
        {"rgb from tight 24-bit rows", 24, 24, 3, 9},
        {"rgb from 32-bit rows", 24, 32, 3, 12},
        {"rgba from 32-bit rows", 32, 32, 3, 12},
        {"rgb from padded rows", 24, 32, 2, 16},
    };
    fixtures::TempDir dir;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t bytes = c.sourceBits / 8;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.pitch) * 2, 0xEE);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) {
                std::uint8_t* p = &pixels[y * c.pitch + x * bytes];
                p[0] = static_cast<std::uint8_t>(10 + x);  // blue
                p[1] = static_cast<std::uint8_t>(20 + y);  // green
                p[2] = static_cast<std::uint8_t>(30 + x);  // red
                if (bytes == 4)
                    p[3] = static_cast<std::uint8_t>(200 + x);
            }
        // Heap copy of exactly the rows, so a sanitizer sees any over-read.
        auto exact = std::make_unique<std::uint8_t[]>(pixels.size());
        std::memcpy(exact.get(), pixels.data(), pixels.size());
        const std::string path = dir.File("rows.png");
        ASSERT_EQ(SavePng(path.c_str(), exact.get(), c.outputBits, c.width, 2, c.pitch, nullptr,
                          c.sourceBits),
                  0);
        fixtures::ArgbImage image;
        ASSERT_TRUE(fixtures::ReadPng(path, image));
        ASSERT_EQ(image.width, c.width);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const std::uint32_t alpha = c.outputBits == 32 ? 200 + x : 0xFF;
                EXPECT_EQ(image.pixels[y * c.width + x],
                          (alpha << 24) | ((30 + x) << 16) | ((20 + y) << 8) | (10 + x))
                    << x << "," << y;
            }
    }
}

TEST(SavePng, PaletteIsWrittenInRgbOrder) {
    fixtures::TempDir dir;
    std::uint8_t palette[256 * 4] = {};
    for (int i = 0; i < 256; ++i) {
        palette[i * 4 + 0] = static_cast<std::uint8_t>(i);        // blue
        palette[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);  // green
        palette[i * 4 + 2] = 7;                                   // red
        palette[i * 4 + 3] = 99;
    }
    const std::uint8_t indices[2 * 3] = {0, 1, 255, 4, 5, 6};
    const std::string path = dir.File("palette.png");
    ASSERT_EQ(SavePng(path.c_str(), indices, 8, 2, 3, 2, palette, 8), 0);
    const auto file = ReadAll(path);
    const auto plte = Chunk(file, "PLTE");
    ASSERT_EQ(plte.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(plte[i * 3 + 0], 7) << i;
        EXPECT_EQ(plte[i * 3 + 1], 255 - i) << i;
        EXPECT_EQ(plte[i * 3 + 2], i) << i;
    }
    const auto header = Chunk(file, "IHDR");
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(header[8], 8);  // bit depth
    EXPECT_EQ(header[9], 3);  // palette colour type
}

TEST(SavePng, RefusesWhatItCannotWrite) {
    fixtures::TempDir dir;
    const std::string path = dir.File("x.png");
    const std::uint8_t pixels[64] = {};
    const std::uint8_t palette[1024] = {};
    struct Case {
        const char* name;
        const char* path;
        std::uint32_t outputBits, sourceBits;
        std::int32_t pitch;
        const std::uint8_t* palette;
    } cases[] = {
        {"16 output bits", path.c_str(), 16, 32, 8, nullptr},
        {"palette output without a palette", path.c_str(), 8, 8, 2, nullptr},
        {"rgb from palette indices", path.c_str(), 24, 8, 2, palette},
        {"rgba from rgb", path.c_str(), 32, 24, 6, nullptr},
        {"pitch shorter than a row", path.c_str(), 24, 32, 4, nullptr},
        {"no such folder", "/nonexistent-folder/x.png", 24, 32, 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SavePng(c.path, pixels, c.outputBits, 2, 2, c.pitch, c.palette, c.sourceBits),
                  -1);
    }
}

TEST(SavePng, ALinkAtTheNameIsReplacedNotFollowed) {
    fixtures::TempDir dir;
    const std::string path = dir.File("shot.png");
    const std::string victim = dir.File("victim.txt");
    { std::ofstream(victim) << "keep"; }
    std::filesystem::create_symlink(victim, path);
    const std::uint8_t pixels[2 * 2 * 4] = {};
    ASSERT_EQ(SavePng(path.c_str(), pixels, 24, 2, 2, 8, nullptr, 32), 0);
    EXPECT_EQ(ReadAll(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    fixtures::Picture picture;
    ASSERT_TRUE(fixtures::ReadPng(path, &picture));
    EXPECT_EQ(picture.width, 2u);
}

TEST(SavePng, WritesThroughTheDataNamesAndTheirLastError) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Shots");
    const std::uint8_t pixels[2 * 4] = {1, 2, 3, 0, 4, 5, 6, 0};
    // A folder written in another case and with a backslash is the same folder.
    const std::string dataName = dir.path().string() + "\\SHOTS\\shot.png";
    ASSERT_EQ(SavePng(dataName.c_str(), pixels, 24, 2, 1, 8, nullptr, 32), 0);
    fixtures::ArgbImage written;
    ASSERT_TRUE(fixtures::ReadPng(dir.File("Shots/shot.png"), written));
    EXPECT_EQ(written.pixels, (std::vector<std::uint32_t>{0xFF030201, 0xFF060504}));

    // A file another handle holds exclusively cannot be replaced.
    const os::ScopedHandle held(os::CreateFile(dir.File("Shots/shot.png").c_str(), os::kAccessRead,
                                               os::kShareNone, os::FileDisposition::OpenExisting));
    ASSERT_TRUE(held.Valid());
    EXPECT_EQ(SavePng(dataName.c_str(), pixels, 24, 2, 1, 8, nullptr, 32), -1);
    EXPECT_EQ(os::GetLastError(), os::ERROR_SHARING_VIOLATION);
}

TEST(SaveSurfacePng, ArgbSurfaceBecomesRgbWithAlphaDropped) {
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    gpu::Surface::Params p;
    p.width = 2;
    p.height = 2;
    p.format = gpu::fmt::A8R8G8B8;
    p.pool = gpu::Pool::Default;
    auto surface = std::make_shared<gpu::Surface>(p, nullptr, nullptr, 0, false);
    const std::uint32_t argb[4] = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678};
    for (int i = 0; i < 4; ++i)
        std::memcpy(surface->Bits() + (i / 2) * surface->Pitch() + (i % 2) * 4, &argb[i], 4);
    const std::string path = dir.File("surface.png");
    ASSERT_EQ(SaveSurfacePng(path.c_str(), surface.get()), S_OK);
    const auto header = Chunk(ReadAll(path), "IHDR");
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(header[9], 2);  // RGB, no alpha channel
    fixtures::ArgbImage image;
    ASSERT_TRUE(fixtures::ReadPng(path, image));
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.pixels[i], argb[i] | 0xFF000000u) << i;

    p.format = gpu::fmt::R5G6B5;
    auto wide = std::make_shared<gpu::Surface>(p, nullptr, nullptr, 0, false);
    EXPECT_EQ(SaveLockedSurfacePng(path.c_str(), wide.get()), HR_INVALID_DATA);
}

}  // namespace

}  // namespace talvenia::lib
