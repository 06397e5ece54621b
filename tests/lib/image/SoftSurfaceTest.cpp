#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lib/image/SoftSurface.h"

namespace talvenia::lib {

namespace {

TEST(SoftBlendModeName, KnownAndUnknown) {
    const struct {
        std::uint32_t mode;
        const char* name;
    } cases[] = {{0, "Normal"},     {6, "dissolve"}, {12, "LinearLight"},
                 {19, "Exclusion"}, {20, "unknown"}, {255, "unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(GetSoftBlendModeName(c.mode)), c.name) << c.mode;
}

TEST(AnalyseChannelMask, ShiftsAndWidth) {
    const struct {
        std::uint32_t mask, bpp;
        int right, left, width;
    } cases[] = {
        {0x0000F800, 2, 3, 11, 5},
        {0xFF000000, 4, 0, 24, 8},
        {0x00FF0000, 4, 0, 16, 8},
        {0x000007E0, 2, 2, 5, 6},
        {0x00000000, 2, 16 + 7, 16, static_cast<std::uint8_t>(1 - 16)},  // empty: signed test
    };
    for (const auto& c : cases) {
        std::uint8_t right = 0, left = 0, width = 0;
        AnalyseChannelMask(c.mask, c.bpp, &right, &left, &width);
        EXPECT_EQ(right, c.right) << std::hex << c.mask;
        EXPECT_EQ(left, c.left) << std::hex << c.mask;
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
    }
    AnalyseChannelMask(0xF800, 2, nullptr, nullptr, nullptr);  // outputs are optional
}

TEST(ClipRectToBounds, AmountsAndResult) {
    const SRect bounds = {0, 0, 8, 8};
    const struct {
        SRect in, out, amounts;
        bool left;
    } cases[] = {
        {{-5, 0, 10, 10}, {0, 0, 8, 8}, {5, 0, -2, -2}, true},
        {{8, 0, 12, 4}, {8, 0, 8, 4}, {0, 0, -4, 0}, false},
        {{1, 1, 3, 3}, {1, 1, 3, 3}, {0, 0, 0, 0}, true},
        {{2, 9, 4, 12}, {2, 9, 4, 8}, {0, 0, 0, -4}, false},
    };
    for (const auto& c : cases) {
        SRect r = c.in, amounts = {9, 9, 9, 9};
        EXPECT_EQ(ClipRectToBounds(&amounts, bounds, &r), c.left);
        EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
                  (std::array{c.out.left, c.out.top, c.out.right, c.out.bottom}));
        EXPECT_EQ((std::array{amounts.left, amounts.top, amounts.right, amounts.bottom}),
                  (std::array{c.amounts.left, c.amounts.top, c.amounts.right, c.amounts.bottom}));
        SRect again = c.in;
        ClipRectToBounds(nullptr, bounds, &again);
        EXPECT_EQ(again.left, c.out.left) << "clips without amounts too";
        EXPECT_EQ(again.right, c.out.right);
    }
}

TEST(BoundingRectOfTwo, Unites) {
    SRect out;
    BoundingRectOfTwo(&out, {0, 0, 10, 10}, {5, -5, 20, 5});
    EXPECT_EQ((std::array{out.left, out.top, out.right, out.bottom}), (std::array{0, -5, 20, 10}));
}

}  // namespace

}  // namespace talvenia::lib
