/*
 * Checks the task that draws a picture over the whole screen, and the screen capture that can
 * supply such a picture. Bad pictures are refused before a task exists, and a good one is drawn at
 * 800 by 600 and stays its creator's to delete. The capture is begun first, filled by the next
 * frame and then read back from its texture.
 */
#include "engine/dialog/InterruptBg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "DialogFixture.h"
#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Texture.h"

namespace talvenia::engine {

namespace {

using InterruptBgTest = dialogtest::DialogFixture;

TEST_F(InterruptBgTest, RefusesAPictureWithoutItsVideoTexture) {
    // Declared but not created through the graphics object, so it is a real object with no video
    // texture behind it. It must be refused just like the null picture.
    CVTexture never;
    for (CTexture* picture : {static_cast<CTexture*>(nullptr), static_cast<CTexture*>(&never)}) {
        CTaskInfo* slot = nullptr;
        EXPECT_EQ(StartInterruptBg(&slot, Root(), picture), E_INVALIDARG);
        EXPECT_EQ(slot, nullptr) << "no node is made";
    }
}

TEST_F(InterruptBgTest, DrawsThePictureOverTheWholeScreen) {
    CVTexture* picture = nullptr;
    ASSERT_EQ(g_Graphics.CreateTexture(&picture, 1024, 1, 0, false, "capture"), S_OK);
    ASSERT_EQ(picture->FillColorARGB(0xFF336699), S_OK);
    CTaskInfo* slot = nullptr;
    ASSERT_EQ(StartInterruptBg(&slot, Root(), picture), S_OK);
    CTWork_InterruptBg* w = nullptr;
    ASSERT_EQ(GetTaskWork(slot, &w), S_OK);
    EXPECT_EQ(w->width, 800);
    EXPECT_EQ(w->height, 600);
    const fixtures::Picture p = DrawFrame();
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}})
        EXPECT_EQ(p.pixels[std::size_t(y) * p.width + std::size_t(x)], 0xFF336699u)
            << x << "," << y;
    // The task is ended and given a frame to go before the picture it draws from is deleted.
    EndTask(slot);
    Frame(16);
    EXPECT_TRUE(g_Graphics.DeleteTexture(picture)) << "the picture stays the creator's";
}

// The copy of the screen a screen shows behind itself: it must be a texture
// the device's screen copy accepts, so it holds the screen as it was drawn.
TEST_F(InterruptBgTest, TheScreenCaptureHoldsTheScreenAsItWasDrawn) {
    gpu::Device* device = g_Graphics.GetDevicePointer();
    dialogparts::CScreenCapture capture;
    ASSERT_EQ(capture.Begin(), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, gpu::clearflag::Target, 0xFF336699, 1.0f, 0), gpu::kOk);
    Frame(16);
    // Black goes over the screen after the captured frame, so the samples below match only if the
    // texture holds its own copy.
    ASSERT_EQ(device->Clear(0, nullptr, gpu::clearflag::Target, 0xFF000000, 1.0f, 0), gpu::kOk);
    gpu::SurfacePtr level;
    ASSERT_EQ(capture.Texture()->GetD3DTexture()->GetSurfaceLevel(0, &level), gpu::kOk);
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
        std::uint32_t v = 0;
        // Rows are stepped by the surface's pitch, which may be larger than the width times 4
        // bytes.
        std::memcpy(&v, level->Bits() + std::size_t(y) * level->Pitch() + std::size_t(x) * 4, 4);
        // The top byte is forced on, so only the colour is compared and not the alpha the copy
        // left.
        EXPECT_EQ(v | 0xFF000000u, 0xFF336699u) << x << "," << y;
    }
    for (const auto& line : capture_.Lines())
        EXPECT_NE(line.level, ReportLevel::Error) << line.text;
}

}  // namespace

}  // namespace talvenia::engine
