#pragma once
// A headless scene for the local-save tests: the graphics object on the
// software device, a task controller whose root task writes a fixed scene
// (the bytes in scene) when asked to save, the save folder in a temporary
// folder and two thumbnail surfaces with a pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The fuzzers' quiet task services serve here as well.
#include "../fuzz/FuzzTaskServices.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Surface.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SlgVersionStamp.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/Bytes.h"
#include "fixtures/LogReader.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "fixtures/TestGraphics.h"
#include "lib/file/File.h"
#include "lib/report/Log.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

class LocalSaveFixture : public ::testing::Test {
public:
    // What the root task writes into a save; a test may change it.
    static inline fixtures::Bytes scene = {'S', 'C', 'N', '1'};
    static inline HRESULT sceneResult = S_OK;

protected:
    void SetUp() override {
        scene = {'S', 'C', 'N', '1'};
        sceneResult = S_OK;
        SetSaveFolderPath(dir.path().string() + "/");
        ASSERT_EQ(graphics_.Create(), S_OK);
        ASSERT_TRUE(controller.Init(&input_, &device_));
        SetSceneWriter(&WriteScene);
        SetTaskController(&controller);
        ASSERT_EQ(small.CreateSystemSurface(&g_Graphics, kSmallThumbWidth, kSmallThumbHeight,
                                            gpu::fmt::A8R8G8B8),
                  S_OK);
        ASSERT_EQ(large.CreateSystemSurface(&g_Graphics, kLargeThumbWidth, kLargeThumbHeight,
                                            gpu::fmt::A8R8G8B8),
                  S_OK);
        Paint(small, 3);
        Paint(large, 7);
        g_LocalSaveHeader = SLocalSaveHeader{};
        SlgVersionState() = CurrentSlgVersionStamp();
    }
    void TearDown() override {
        SetSafeWriteStopStep(-1);
        SetSafeWriteFailure(0);
        SetSceneWriter(nullptr);
        SetTaskController(nullptr);
        controller.Clear();
        small.Term();
        large.Term();
        g_Graphics.Release();
        SetSaveFolderPath("");
        lib::LogTerm();
    }

    static HRESULT WriteScene(IRWFile* file) {
        if (Failed(sceneResult))
            return sceneResult;
        return file->Write(scene.data(), static_cast<std::uint32_t>(scene.size()));
    }

    static void Paint(CSSurface& s, std::uint32_t seed) {
        void* bits = nullptr;
        std::int32_t pitch = 0;
        ASSERT_EQ(s.LockRect(nullptr, 0, &bits, &pitch), S_OK);
        for (std::uint32_t y = 0; y < s.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < s.GetWidth(); ++x) {
                const std::uint32_t v = 0xFF000000u | ((x * seed) & 0xFF) << 16 |
                                        ((y * 3 + seed) & 0xFF) << 8 | ((x + y) & 0xFF);
                std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch + 4 * x, &v, 4);
            }
        (void)s.UnlockRect();  // locked above
    }

    static std::uint32_t Pixel(CSSurface& s, std::uint32_t x, std::uint32_t y) {
        void* bits = nullptr;
        std::int32_t pitch = 0;
        std::uint32_t v = 0;
        if (Succeeded(s.LockRect(nullptr, 0, &bits, &pitch))) {
            std::memcpy(&v, static_cast<std::uint8_t*>(bits) + y * pitch + 4 * x, 4);
            (void)s.UnlockRect();  // locked above
        }
        return v;
    }

    // The binary log from here on, read back as UTF-8 by LoggedTexts.
    void OpenLog() {
        lib::LogInit();
        logPath_ = logDir_.File("TalveniaKR4417.log");
        ASSERT_TRUE(lib::LogOpen(logPath_.c_str()));
    }
    // Every message of the log so far, decoded from code page 932.
    std::vector<std::string> LoggedTexts() const {
        std::vector<std::string> texts;
        for (const fixtures::LogRecord& r : fixtures::ReadLog(logPath_).records)
            texts.push_back(text::Cp932ToUtf8(r.message));
        return texts;
    }
    bool Logged(const std::string& utf8) const {
        for (const std::string& t : LoggedTexts())
            if (t.find(utf8) != std::string::npos)
                return true;
        return false;
    }

    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    CTaskController controller;
    CSSurface small;
    CSSurface large;

private:
    fixtures::TempDir logDir_;  // apart from the save folder, which tests list
    std::string logPath_;
    fuzztask::CQuietDevice device_;
    fuzztask::CQuietInput input_;
    fixtures::CTestGraphics graphics_;
};

}  // namespace talvenia::engine
