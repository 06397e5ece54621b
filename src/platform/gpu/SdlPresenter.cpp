#include "platform/gpu/SdlPresenter.h"

#include <SDL.h>

namespace talvenia::gpu {

struct SdlPresenter::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t width = 0, height = 0;
    bool vsync = false;
    std::uint64_t shownFrame = 0;  // the frame the texture holds, 0 none

    void DropTexture() {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        texture = nullptr;
        width = height = 0;
        shownFrame = 0;
    }
    void DropRenderer() {
        DropTexture();
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
};

SdlPresenter::SdlPresenter(SDL_Window* window) : impl_(std::make_unique<Impl>()) {
    impl_->window = window;
}

SdlPresenter::~SdlPresenter() {
    impl_->DropRenderer();
}

Result SdlPresenter::Show(WindowId, const PresentedImage& image, bool vsync) {
    Impl& m = *impl_;
    if (m.window == nullptr || image.width == 0 || image.height == 0)
        return kInvalidCall;
    if (m.renderer != nullptr && m.vsync != vsync)
        m.DropRenderer();
    if (m.renderer == nullptr) {
        const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        m.renderer = SDL_CreateRenderer(m.window, -1, flags);
        if (m.renderer == nullptr)
            m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        if (m.renderer == nullptr)
            return kFail;
        m.vsync = vsync;
    }
    if (m.texture == nullptr || m.width != image.width || m.height != image.height) {
        m.DropTexture();
        // The display shows no alpha: as XRGB the frame is copied, not
        // blended, and the window surface of the same format takes it as
        // it is.
        m.texture =
            SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              static_cast<int>(image.width), static_cast<int>(image.height));
        if (m.texture == nullptr)
            return kFail;
        m.width = image.width;
        m.height = image.height;
    }
    // Holding the frame before, the texture takes the rows that changed
    // since; an unchanged frame shows the same texture again.
    std::uint32_t top = 0, bottom = image.height;
    if (m.shownFrame != 0 && m.shownFrame + 1 == image.frame) {
        top = image.changedTop;
        bottom = image.changedBottom;
    }
    m.shownFrame = 0;
    if (top < bottom) {
        const SDL_Rect rows{0, static_cast<int>(top), static_cast<int>(image.width),
                            static_cast<int>(bottom - top)};
        if (SDL_UpdateTexture(m.texture, &rows,
                              image.pixels.data() + static_cast<std::size_t>(top) * image.width,
                              static_cast<int>(image.width * 4)) != 0)
            return kFail;
    }
    m.shownFrame = image.frame;
    // The opaque copy covers the whole window: nothing to clear first.
    if (SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr) != 0)
        return kFail;
    SDL_RenderPresent(m.renderer);
    return kOk;
}

bool SdlPresenter::ReadBack(std::uint32_t width, std::uint32_t height, std::uint32_t* out) {
    if (impl_->renderer == nullptr || out == nullptr)
        return false;
    const SDL_Rect r{0, 0, static_cast<int>(width), static_cast<int>(height)};
    return SDL_RenderReadPixels(impl_->renderer, &r, SDL_PIXELFORMAT_ARGB8888, out,
                                static_cast<int>(width * 4)) == 0;
}

}  // namespace talvenia::gpu
