// A modal dialog over a full-screen owner: drawn over the owner's last frame
// in the owner's window, taking the owner's input while it is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "fixtures/GoldenImage.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/OwnerOverlay.h"
#include "platform/gpu/Device.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

namespace talvenia::dialog {
namespace {

constexpr std::uint32_t kFrameWidth = 320, kFrameHeight = 240;
constexpr int kYes = 7, kOther = 8;

// The owner's picture: bands of colour with a grid, so that anything drawn
// over the wrong place shows.
gpu::PresentedImage OwnerFrame() {
    gpu::PresentedImage image;
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.frame = 1;
    image.changedBottom = kFrameHeight;
    for (std::uint32_t y = 0; y < kFrameHeight; ++y)
        for (std::uint32_t x = 0; x < kFrameWidth; ++x)
            image.pixels.push_back(x % 40 == 0 || y % 40 == 0
                                       ? 0xFFFFFFFFu
                                       : 0xFF000000u | (y * 255 / kFrameHeight) << 16 |
                                             (x * 255 / kFrameWidth) << 8 | 0x60);
    return image;
}

DialogTemplate Template() {
    ControlTemplate yes = MakeControl(kYes, ControlKind::Button, "&Yes", {10, 34, 60, 48});
    yes.isDefault = true;
    return MakeTemplate(text::Cp932("上に"), 150, 56,
                        {MakeControl(10, ControlKind::Static, text::Cp932("名前:"), {8, 8, 40, 20}),
                         MakeControl(11, ControlKind::Edit, "", {44, 6, 140, 20}), yes,
                         MakeControl(kOther, ControlKind::Button, "&Other", {70, 34, 130, 48})});
}

void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

class OwnerOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window::Initialise());
        owner_ = window::CreateMainWindow("owner", kFrameWidth, kFrameHeight);
        ASSERT_NE(owner_, nullptr);
        sink_ = window::CreatePresentSink(owner_);
        ASSERT_NE(sink_, nullptr);
        ASSERT_EQ(sink_->Show(owner_, OwnerFrame(), false), gpu::kOk);
        window::Event e;
        while (window::PeekEvent(&e)) {
        }
    }
    void TearDown() override {
        SetDialogScript("");
        sink_.reset();
        window::DestroyWindow(owner_);
        window::Terminate();
    }
    void Place(bool fullScreen) {
        window::Placement p;
        p.fullScreen = fullScreen;
        p.width = static_cast<int>(kFrameWidth);
        p.height = static_cast<int>(kFrameHeight);
        ASSERT_TRUE(window::PlaceWindow(owner_, p));
        ASSERT_EQ(window::IsFullScreen(owner_), fullScreen);
    }
    // Runs the dialog (a script types into its edit for a few frames) and
    // keeps what the owner's window showed at each of its timer ticks, one a
    // frame; onTick may act.
    using Hook = std::function<void(CDialog&, std::uint32_t, std::uint64_t)>;
    int Run(const std::function<void(CDialog&, int)>& onTick = {}, const Hook& onMessage = {}) {
        SetDialogScript("dialog *\ntext 11 abc\ntext 11 abc\ntext 11 abc\ntext 11 abc\n");
        int ticks = 0;
        CDialog d(
            Template(),
            [&](CDialog& dlg, std::uint32_t m, std::uint64_t w, std::intptr_t) -> std::intptr_t {
                if (onMessage)
                    onMessage(dlg, m, w);
                if (m == WM_INITDIALOG)
                    dlg.SetTimer(1, DialogFrameMs());
                if (m == WM_TIMER) {
                    gpu::PresentedImage shown;
                    EXPECT_TRUE(window::GetShownFrame(owner_, &shown));
                    shownAtTicks_.push_back(std::move(shown));
                    if (onTick)
                        onTick(dlg, ticks++);
                }
                if (m == WM_COMMAND && (LowWord(w) == kYes || LowWord(w) == kOther)) {
                    dlg.End(static_cast<int>(LowWord(w)));
                    return 1;
                }
                return 0;
            },
            owner_);
        testing::internal::CaptureStderr();
        const int result = RunModal(d);
        testing::internal::GetCapturedStderr();
        dialogSize_ = {0, 0, d.ClientWidth(), d.ClientHeight()};
        return result;
    }
    SDL_Event OfOwner(Uint32 type) const {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(owner_->sdl);
        e.key.windowID = e.button.windowID = e.motion.windowID = id;
        return e;
    }

    platform::WindowHandle owner_ = nullptr;
    std::shared_ptr<gpu::PresentSink> sink_;
    std::vector<gpu::PresentedImage> shownAtTicks_;
    Rect dialogSize_;
};

// Full screen, the dialog is drawn over the owner's frame in the owner's
// window, and the owner's frame is back when it ends; over a windowed owner
// (a window of its own on a display) the owner's window is left alone.
TEST_F(OwnerOverlayTest, OverAFullScreenOwnerTheDialogIsDrawnOverItsLastFrame) {
    const gpu::PresentedImage base = OwnerFrame();
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
        shownAtTicks_.clear();
        Place(fullScreen);
        EXPECT_EQ(Run(), IDCANCEL) << "the script's steps run out";
        ASSERT_FALSE(shownAtTicks_.empty());
        const gpu::PresentedImage& during = shownAtTicks_.back();
        ASSERT_EQ(during.width, kFrameWidth);
        ASSERT_EQ(during.height, kFrameHeight);
        EXPECT_EQ(during.pixels == base.pixels, !fullScreen);
        if (fullScreen) {
            EXPECT_EQ(during.pixels.front(), base.pixels.front()) << "outside the dialog";
            EXPECT_EQ(during.pixels.back(), base.pixels.back());
            EXPECT_TRUE(fixtures::MatchesGolden("dialog-over-owner",
                                                {during.width, during.height, during.pixels}));
        }
        gpu::PresentedImage after;
        ASSERT_TRUE(window::GetShownFrame(owner_, &after));
        EXPECT_EQ(after.pixels, base.pixels) << "the owner's frame is shown again";
    }
}

// The owner's keys and pointer are the dialog's: Return presses its default
// button, and a click lands where the dialog is shown in the scaled frame.
TEST_F(OwnerOverlayTest, TheOwnersInputGoesToTheDialogWhileItIsUp) {
    Place(true);
    SDL_Event ret = OfOwner(SDL_KEYDOWN);
    ret.key.state = SDL_PRESSED;
    ret.key.keysym.scancode = SDL_SCANCODE_RETURN;
    ret.key.keysym.sym = SDLK_RETURN;
    Push(ret);
    EXPECT_EQ(Run(), kYes);

    int windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(window::GetWindowSize(owner_, &windowWidth, &windowHeight));
    // Where the other button is in the owner's window: the dialog's place in
    // the frame, scaled to the window.
    CDialog probe(Template(), nullptr);
    const Rect button = probe.Item(kOther)->rect;
    const COwnerOverlay overlay(owner_, OwnerFrame(), probe.ClientWidth(), probe.ClientHeight(), "",
                                12);
    const int fx = overlay.Client().left + (button.left + button.right) / 2;
    const int fy = overlay.Client().top + (button.top + button.bottom) / 2;
    const int wx = fx * windowWidth / static_cast<int>(kFrameWidth);
    const int wy = fy * windowHeight / static_cast<int>(kFrameHeight);
    int mx = wx, my = wy;
    overlay.MapPointer(&mx, &my);
    EXPECT_NEAR(mx, (button.left + button.right) / 2, 2);
    EXPECT_NEAR(my, (button.top + button.bottom) / 2, 2);
    const int result = Run([&](CDialog&, int tick) {
        SDL_Event e = OfOwner(tick == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
        if (tick == 0) {
            SDL_Event move = OfOwner(SDL_MOUSEMOTION);
            move.motion.x = wx;
            move.motion.y = wy;
            Push(move);
        }
        if (tick > 1)
            return;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = tick == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = wx;
        e.button.y = wy;
        Push(e);
    });
    EXPECT_EQ(result, kOther) << "clicked at " << wx << "," << wy << " of " << windowWidth << "x"
                              << windowHeight;
}

// Files dropped on the window the dialog is shown in reach it, all of one
// drop in one WM_DROPFILES, only while it accepts files.
TEST_F(OwnerOverlayTest, FilesDroppedOnItsWindowReachADialogThatAcceptsThem) {
    Place(true);
    const std::vector<std::string> files = {"/tmp/one.txt", "/tmp/two files/b.png"};
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepting" : "not accepting");
        const auto drop = [&](Uint32 type, const char* file) {
            SDL_Event e = OfOwner(type);
            e.drop.windowID = SDL_GetWindowID(owner_->sdl);
            e.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
            Push(e);
        };
        drop(SDL_DROPBEGIN, nullptr);
        for (const std::string& f : files)
            drop(SDL_DROPFILE, f.c_str());
        drop(SDL_DROPCOMPLETE, nullptr);
        std::vector<std::vector<std::string>> drops;
        Run({}, [&](CDialog& dlg, std::uint32_t m, std::uint64_t w) {
            if (m == WM_INITDIALOG)
                dlg.DragAcceptFiles(accept);
            if (m == WM_DROPFILES)
                drops.push_back(reinterpret_cast<const DropFiles*>(w)->files);
        });
        if (accept) {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0], files);
        } else {
            EXPECT_TRUE(drops.empty());
        }
    }
}

}  // namespace
}  // namespace talvenia::dialog
