/*
 * Draws a dialog into the window of its owner, over a still copy of the owner's last frame. The
 * constructor works out the centred frame and paints it with its caption into decorated_, once.
 * Show then copies the dialog's picture into a fresh copy of that image and presents it, and
 * MapPointer takes mouse positions the opposite way, from the window to the dialog's client area.
 * Restore puts the untouched base_ back.
 */
#include "platform/dialog/OwnerOverlay.h"

#include <algorithm>
#include <utility>

#include "platform/font/Font.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {
namespace {

// The light theme's frame: a white caption and border inside a grey line.
constexpr std::uint32_t kFrameColour = 0xFFFFFFFF;
constexpr std::uint32_t kFrameLine = 0xFF707070;
constexpr std::uint32_t kCaptionText = 0xFF000000;
constexpr int kCaptionIndent = 6;

// Clips to the image, so a frame larger than the owner's picture can be passed as it is.
void FillRect(gpu::PresentedImage& image, const Rect& r, std::uint32_t colour) {
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, static_cast<int>(image.width));
    const int bottom = std::min(r.bottom, static_cast<int>(image.height));
    for (int y = top; y < bottom; ++y)
        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left,
                    std::max(0, right - left), colour);
}

// Mixes each colour channel by coverage and makes the result opaque. Adding 127 rounds to nearest:
// 200 under 0 at coverage 100 gives (200 * 155 + 127) / 255 = 122. Coverage 0 keeps the pixel and
// 255 replaces it.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, std::uint32_t coverage) {
    std::uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

COwnerOverlay::COwnerOverlay(platform::WindowHandle owner, gpu::PresentedImage base, int width,
                             int height, const std::string& caption, int captionPixels)
    : owner_(owner), base_(std::move(base)) {
    // The measures of a captioned window's decoration, as the window layer
    // reports them for a window of its own.
    const window::FrameMetrics m;
    const int outerWidth = width + 2 * m.cxFixedFrame;
    const int outerHeight = height + 2 * m.cyFixedFrame + m.cyCaption;
    // Centred; a dialog larger than the frame keeps its caption in sight.
    const int left = std::max(0, (static_cast<int>(base_.width) - outerWidth) / 2);
    // With a frame 480 high and an outer height of 600 the centre would be at -60; 0 is used, and
    // the overhang falls off the bottom.
    const int top = std::max(0, (static_cast<int>(base_.height) - outerHeight) / 2);
    outer_ = {left, top, left + outerWidth, top + outerHeight};
    client_ = {left + m.cxFixedFrame, top + m.cyFixedFrame + m.cyCaption,
               left + m.cxFixedFrame + width, top + m.cyFixedFrame + m.cyCaption + height};

    // A second copy, because Restore needs base_ without the decoration.
    decorated_ = base_;
    FillRect(decorated_, outer_, kFrameLine);
    // One pixel smaller on each side, which leaves the grey fill showing as the outline.
    FillRect(decorated_, {outer_.left + 1, outer_.top + 1, outer_.right - 1, outer_.bottom - 1},
             kFrameColour);
    font::FontRequest request;
    request.face = "MS UI Gothic";
    request.height = captionPixels;
    request.charSet = 128;
    const font::FontPtr font = font::CreateFont(request);
    if (font == nullptr)
        return;  // the frame without its caption
    const int captionTop = top + m.cyFixedFrame;
    // Centres the font's height in the caption bar, then goes down by the ascent to reach the
    // baseline.
    const int baseline =
        captionTop + (m.cyCaption - font->GetMetrics().height) / 2 + font->GetMetrics().ascent;
    const Rect clip{outer_.left + 1, captionTop, outer_.right - 1, captionTop + m.cyCaption};
    font::RenderTextRun(
        *font, text::Cp932ToUtf8(caption), outer_.left + kCaptionIndent, baseline,
        [&](std::int32_t x, std::int32_t y, std::uint8_t coverage) {
            // The clip keeps long captions off the outline. Its left and top are not below 0
            // because the frame's corner is not, so against the image just the right and bottom
            // need testing.
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom ||
                x >= static_cast<int>(decorated_.width) || y >= static_cast<int>(decorated_.height))
                return;
            std::uint32_t& p = decorated_.pixels[static_cast<std::size_t>(y) * decorated_.width +
                                                 static_cast<std::size_t>(x)];
            p = Blend(p, kCaptionText, coverage);
        });
}

void COwnerOverlay::MapPointer(int* x, int* y) const {
    int width = 0, height = 0;
    // The window may show the frame scaled. With a base 640 wide in a window 1280 wide, x = 700
    // becomes 350, and then loses client_.left. Without a usable size the position counts as frame
    // pixels already. Points outside the client area come out negative or past its size.
    if (window::GetWindowSize(owner_, &width, &height) && width > 0 && height > 0) {
        *x = static_cast<int>(static_cast<long long>(*x) * base_.width / width);
        *y = static_cast<int>(static_cast<long long>(*y) * base_.height / height);
    }
    *x -= client_.left;
    *y -= client_.top;
}

gpu::PresentedImage COwnerOverlay::Compose(const gpu::PresentedImage& picture) const {
    gpu::PresentedImage out = decorated_;
    const int width = std::min<int>(static_cast<int>(picture.width), client_.Width());
    const int height = std::min<int>(static_cast<int>(picture.height), client_.Height());
    // Limits the copy to the image as well, since the client area may reach beyond it. A picture
    // smaller than the client area leaves the frame colour around it.
    const int right = std::min(client_.left + width, static_cast<int>(out.width));
    const int bottom = std::min(client_.top + height, static_cast<int>(out.height));
    for (int y = client_.top; right > client_.left && y < bottom; ++y) {
        const auto from =
            picture.pixels.begin() + static_cast<std::ptrdiff_t>(y - client_.top) * picture.width;
        std::copy(from, from + (right - client_.left),
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width + client_.left);
    }
    out.frame = 0;
    // Marks every row as changed, as the whole image is composed anew.
    out.changedTop = 0;
    out.changedBottom = out.height;
    return out;
}

void COwnerOverlay::Show(const gpu::PresentedImage& picture) const {
    (void)window::ShowFrame(owner_, Compose(picture));
}

void COwnerOverlay::Restore() const {
    (void)window::ShowFrame(owner_, base_);
}

}  // namespace talvenia::dialog
