#pragma once
// Effects on the program's graphics object (software device) under the
// real task controller, over a known picture on the render target.
#include <cstdint>
#include <cstring>

#include "../screens/ScreenFixture.h"

namespace talvenia::engine {

namespace effecttest {

// Two pictures that differ in every pixel, each telling where a pixel came from.
inline std::uint32_t PatternA(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / 799) << 16 |
           static_cast<std::uint32_t>(y * 255 / 599) << 8 |
           ((((x / 40) ^ (y / 40)) & 1) ? 0xE0u : 0x20u);
}
inline std::uint32_t PatternB(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(255 - y * 255 / 599) << 16 |
           ((((x / 25) + (y / 25)) & 1) ? 0xD0u : 0x30u) << 8 |
           static_cast<std::uint32_t>(x * 255 / 799);
}

class EffectFixture : public screentest::ScreenFixture {
protected:
    template <class F>
    void PaintScreen(F colour) {
        gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                const std::uint32_t v = colour(static_cast<int>(x), static_cast<int>(y));
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
    }
    std::uint32_t Pixel(int x, int y) {
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
        return v & 0xFFFFFF;
    }
};

}  // namespace effecttest

}  // namespace talvenia::engine
