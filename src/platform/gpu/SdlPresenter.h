#pragma once
// Shows presented frames in an SDL window through a streaming texture. The
// window layer owns the window and installs one presenter per device with
// Device::SetPresentSink. The renderer follows the vsync wish of the first
// frame (the presentation interval); the picture is scaled to the window.
// The texture takes only the rows of a frame that changed since the frame
// it holds (PresentedImage's changed rows), so a still picture is shown
// again without being copied.
#include <cstdint>
#include <memory>

#include "platform/gpu/Device.h"

struct SDL_Window;

namespace talvenia::gpu {

class SdlPresenter : public PresentSink {
public:
    explicit SdlPresenter(SDL_Window* window);
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // kFail when the renderer or the texture cannot be made or updated.
    Result Show(WindowId window, const PresentedImage& image, bool vsync) override;

    // Reads the window's current picture back as 0xAARRGGBB (tests).
    bool ReadBack(std::uint32_t width, std::uint32_t height, std::uint32_t* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace talvenia::gpu
