/*
 * Looks up blend mode names, turns a pixel format's channel mask into shift counts, and clips or
 * joins rectangles. The functions keep no state and do not call one another; results go back
 * through the return value or the caller's pointers.
 */
#include "lib/image/SoftSurface.h"

#include <algorithm>
#include <iterator>

namespace talvenia::lib {

const char* GetSoftBlendModeName(std::uint32_t mode) {
    static constexpr const char* kNames[] = {
        "Normal",    "Add",        "Multiply",    "Screen",     "SignedAdd",
        "Copy",      "dissolve",   "Subtract",    "Overlay",    "HardLight",
        "SoftLight", "VividLight", "LinearLight", "PinLight",   "ColorDodge",
        "ColorBurn", "Darken",     "Lighten",     "Difference", "Exclusion",
    };
    return mode < std::size(kNames) ? kNames[mode] : "unknown";
}

void AnalyseChannelMask(std::uint32_t mask, std::uint32_t bytesPerPixel, std::uint8_t* right,
                        std::uint8_t* left, std::uint8_t* width) {
    const int bits = static_cast<int>(8 * bytesPerPixel);
    int high = 0;
    // Bit 0 needs no test, as high already starts there.
    for (int b = std::min(bits, 32) - 1; b >= 1; --b)
        if (mask & (1u << b)) {
            high = b;
            break;
        }
    int low = bits;
    for (int b = 0; b < std::min(bits, 32); ++b)
        if (mask & (1u << b)) {
            low = b;
            break;
        }
    // Signed here: an empty mask gives shifts that never matter, as its bits are 0.
    const int w = high - low + 1;
    // Mask 0xF800 at 2 bytes per pixel has high 15 and low 11, so w is 5, r is 3 and l is 11:
    // 0xF800 >> 11 << 3 gives 0xF8.
    const int r = w <= 8 ? 8 - w : 0;
    const int l = w <= 8 ? low : 0;
    if (right)
        *right = static_cast<std::uint8_t>(r);
    if (left)
        *left = static_cast<std::uint8_t>(l);
    if (width)
        *width = static_cast<std::uint8_t>(w);
}

bool ClipRectToBounds(SRect* amounts, const SRect& k, SRect* r) {
    const SRect a = {
        r->left < k.left ? k.left - r->left : 0,
        r->top < k.top ? k.top - r->top : 0,
        k.right < r->right ? k.right - r->right : 0,
        k.bottom < r->bottom ? k.bottom - r->bottom : 0,
    };
    if (amounts)
        *amounts = a;
    // The edges move even when nothing is left: left 300, right 320 against bounds 0 to 256 gets a
    // right amount of -64 and ends as 300 to 256, which the test below refuses.
    r->left += a.left;
    r->top += a.top;
    r->right += a.right;
    r->bottom += a.bottom;
    return r->right - r->left >= 1 && r->bottom - r->top > 0;
}

void BoundingRectOfTwo(SRect* out, const SRect& a, const SRect& b) {
    *out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace talvenia::lib
