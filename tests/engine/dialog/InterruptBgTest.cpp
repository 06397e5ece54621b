#include "engine/dialog/InterruptBg.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "engine/graphics/Texture.h"

namespace talvenia::engine {

namespace {

using InterruptBgTest = dialogtest::DialogFixture;

TEST_F(InterruptBgTest, RefusesAPictureWithoutItsVideoTexture) {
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
    EndTask(slot);
    Frame(16);
    EXPECT_TRUE(g_Graphics.DeleteTexture(picture)) << "the picture stays the creator's";
}

}  // namespace

}  // namespace talvenia::engine
