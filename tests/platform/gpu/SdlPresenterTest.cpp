/*
 * Runs a real device and presenter against an SDL window on the dummy video driver and reads back
 * what the window shows. Each test calls MakeDevice first, then clears the target, presents it and
 * compares single pixels. A presented frame travels from the device's back buffer through the
 * presenter into its texture and on to the window, so a stale texture shows up as an old colour.
 */
#include "platform/gpu/SdlPresenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gpu/Runtime.h"

namespace talvenia::gpu {
namespace {

class SdlPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when the video subsystem starts, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // Teardown runs against the order of creation: the presenter was built on the raw window
        // pointer, so it must be gone before the window is destroyed. This also runs after a
        // failed SetUp, hence the null check on the window.
        device_.reset();
        presenter_.reset();
        runtime_.reset();
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A 320x240 device presenting through a presenter of the window.
    void MakeDevice() {
        // Built here and not in SetUp's place as a member value, because the displays are queried
        // once SDL video is running.
        runtime_ = std::make_unique<Runtime>(QuerySystemDisplays());
        ASSERT_GE(runtime_->GetAdapterCount(), 1u) << "the dummy driver still reports a display";
        PresentParams p;
        p.backBufferWidth = 320;
        p.backBufferHeight = 240;
        p.presentationInterval = kPresentIntervalImmediate;
        p.deviceWindow = window_;
        ASSERT_EQ(runtime_->CreateDevice(0, DeviceType::Hal, window_,
                                         createflag::SoftwareVertexProcessing, &p, &device_),
                  kOk);
        presenter_ = std::make_shared<SdlPresenter>(window_);
        device_->SetPresentSink(presenter_);
    }
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Runtime> runtime_;
    std::shared_ptr<SdlPresenter> presenter_;
    DevicePtr device_;
};

TEST_F(SdlPresenterTest, PresentedFrameReachesTheWindow) {
    MakeDevice();
    // A failed ASSERT inside MakeDevice only leaves that function, so the test has to stop itself
    // before it uses a null device.
    ASSERT_FALSE(HasFatalFailure());
    Device* device = device_.get();
    const Rect half{0, 0, 160, 240};
    ASSERT_EQ(device->Clear(0, nullptr, clearflag::Target, 0xFF2040C0, 1.0f, 0), kOk);
    ASSERT_EQ(device->Clear(1, &half, clearflag::Target, 0xFFFFFF00, 1.0f, 0), kOk);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    std::vector<std::uint32_t> shown(320 * 240);
    ASSERT_TRUE(presenter_->ReadBack(320, 240, shown.data()));
    // Row 10, column 10 lies in the yellow left half and column 300 in the blue rest. The top byte
    // read from the window is forced, not compared.
    EXPECT_EQ(shown[10 * 320 + 10] | 0xFF000000u, 0xFFFFFF00u);
    EXPECT_EQ(shown[10 * 320 + 300] | 0xFF000000u, 0xFF2040C0u);
    EXPECT_EQ(device->LastPresented().pixels[300], 0xFF2040C0u);
}

// The texture takes only the rows that changed since the frame it holds,
// and none for an unchanged frame; frames it did not see (presented while
// another sink or none was set) make it take the whole frame again.
TEST_F(SdlPresenterTest, TheWindowShowsEveryFrameWhateverTheTextureKept) {
    MakeDevice();
    ASSERT_FALSE(HasFatalFailure());
    Device* device = device_.get();
    // Reads the whole window for each pixel asked for. It returns a value, so it can use EXPECT
    // but not ASSERT.
    auto shownAt = [&](int x, int y) {
        std::vector<std::uint32_t> shown(320 * 240);
        EXPECT_TRUE(presenter_->ReadBack(320, 240, shown.data()));
        return shown[static_cast<std::size_t>(y) * 320 + x] | 0xFF000000u;
    };
    // Edges, not sizes: rows 100 to 119 change, so rows 99 and 120 below must keep the old colour.
    const Rect band{0, 100, 320, 120};
    ASSERT_EQ(device->Clear(0, nullptr, clearflag::Target, 0xFF102030, 1.0f, 0), kOk);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(shownAt(5, 5), 0xFF102030u) << "an unchanged frame";
    ASSERT_EQ(device->Clear(1, &band, clearflag::Target, 0xFFC0FFEE, 1.0f, 0), kOk);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(shownAt(5, 110), 0xFFC0FFEEu) << "the changed rows";
    EXPECT_EQ(shownAt(5, 99), 0xFF102030u);
    EXPECT_EQ(shownAt(5, 120), 0xFF102030u);
    device->SetPresentSink(nullptr);
    ASSERT_EQ(device->Clear(0, nullptr, clearflag::Target, 0xFF00FF00, 1.0f, 0), kOk);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    device->SetPresentSink(presenter_);
    // Nothing was drawn since the last Present, so this frame equals the one before it, yet the
    // texture still holds the older picture with the band. Both rows checked had other colours
    // there.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(shownAt(5, 5), 0xFF00FF00u) << "a frame presented while the sink was away";
    EXPECT_EQ(shownAt(5, 110), 0xFF00FF00u);
}

}  // namespace
}  // namespace talvenia::gpu
