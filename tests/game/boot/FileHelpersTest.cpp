/*
 * Checks two loading helpers against real files in a temporary folder: one creates a pixel shader
 * from the shader archive, the other opens a file by a formatted path. The fixture points the data
 * folder at the temporary one and creates a small device for the shader calls. Both tests also
 * check that a failed call leaves the caller's shader or handle as it was.
 */
#include "game/boot/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/BootScreenFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::game {

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetArchiveState};
    void SetUp() override {
        // The folder is passed with its closing slash; Shader writes to "sh" below the same
        // folder, where the loader finds the files.
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        gpu::PresentParams p;
        p.backBufferWidth = 8;
        p.backBufferHeight = 8;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        ASSERT_EQ(runtime_.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                        gpu::createflag::SoftwareVertexProcessing, &p, &device_),
                  S_OK);
    }
    void Shader(const std::string& name, const fixtures::Bytes& code) {
        std::filesystem::create_directories(dir_.path() / "sh");
        fixtures::WriteFileBytes((dir_.path() / "sh" / name).string(), code);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    // Declared before device_, so the device is released before the runtime that created it.
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    gpu::DevicePtr device_;
};

TEST_F(FileHelpersTest, PixelShaderComesWholeFromTheShaderArchive) {
    const fixtures::Bytes code = fixtures::GreyShaderCode();
    Shader("grayscale.pso", code);
    // This file exists but has no bytes, so opening it works and the failure comes from creating
    // the shader.
    Shader("empty.pso", {});
    gpu::PixelShaderPtr shader;
    ASSERT_EQ(LoadPixelShader(device_.get(), &shader, "grayscale.pso"), S_OK);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->Code(), code);

    // Failures leave the caller's shader alone.
    const gpu::PixelShaderPtr before = shader;
    EXPECT_TRUE(Failed(LoadPixelShader(device_.get(), &shader, "missing.pso")));
    EXPECT_EQ(LoadPixelShader(device_.get(), &shader, "empty.pso"), HR_INVALID_CALL)
        << "the device refuses empty code";
    EXPECT_EQ(shader, before);
    EXPECT_TRUE(capture_.Contains("error"));
}

// A path is formatted into 1023 characters at most: a longer one is refused
// rather than cut short, which would open the file of the shortened name.
TEST_F(FileHelpersTest, FormattedPathsOfOneTo1023CharactersOpen) {
    const std::string base = dir_.path().string();
    // Folders of up to 200 characters take the path to exactly 1023.
    std::string path = base;
    // With a base of 20 characters the path grows to 221, 422, 623 and 824. Another 201 would make
    // 1025, so the loop stops and the file name gets 1023 - 824 - 1 = 198 characters. The loop
    // leaves at most 200 for that name, which keeps each path component short.
    while (path.size() + 201 < 1023) {
        path += "/" + std::string(200, 'd');
        std::filesystem::create_directory(path);
    }
    path += "/" + std::string(1023 - path.size() - 1, 'f');
    ASSERT_EQ(path.size(), 1023u);

    os::FileHandle h = os::kInvalidFile;
    ASSERT_EQ(OpenFileFormatted(&h, true, "%s", path.c_str()), S_OK);
    std::uint32_t done = 0;
    ASSERT_TRUE(os::WriteFile(h, "abc", 3, &done));
    os::CloseFile(h);

    struct Case {
        const char* name;
        std::string suffix;
        bool write;
        HRESULT expected;
    };
    // The code tells the outcomes apart. Cut to 1023 characters, the longer path would open the
    // existing file and give S_OK; passed on whole, it could not give E_FAIL for a mere missing
    // file, which is HR_FILE_NOT_FOUND below.
    const Case cases[] = {
        {"1023 characters read", "", false, S_OK},
        {"1024 characters", "g", false, E_FAIL},
        {"1024 characters for writing", "g", true, E_FAIL},
    };
    for (const Case& c : cases) {
        os::FileHandle got = os::kInvalidFile;
        EXPECT_EQ(OpenFileFormatted(&got, c.write, "%s%s", path.c_str(), c.suffix.c_str()),
                  c.expected)
            << c.name;
        if (c.expected == S_OK) {
            // Three bytes are read into four zeroed ones, so the text is terminated for the
            // comparison.
            char text[4] = {};
            EXPECT_TRUE(os::ReadFile(got, text, 3, &done));
            EXPECT_STREQ(text, "abc");
            os::CloseFile(got);
        } else {
            EXPECT_EQ(got, os::kInvalidFile) << c.name << ": left untouched";
        }
    }
    // An empty result is refused like one that is too long, while a valid path to a missing file
    // reports that the file was not found.
    os::FileHandle got = os::kInvalidFile;
    EXPECT_EQ(OpenFileFormatted(&got, false, "%s", ""), E_FAIL) << "empty";
    EXPECT_EQ(OpenFileFormatted(&got, false, "%s/none", base.c_str()), HR_FILE_NOT_FOUND);
    EXPECT_EQ(got, os::kInvalidFile);
}

}  // namespace

}  // namespace talvenia::game
