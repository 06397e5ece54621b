/*
 * Checks the lookups that turn numeric format, pool, device type and filter codes into channel
 * masks, names and sampler states. The tables pair codes with expected results, and the outputs
 * are filled with marker values first, so a value left untouched can be told from one written. An
 * unknown code has to give a defined answer: a zero byte count, the name "unknown" or
 * E_INVALIDARG.
 */
#include "engine/graphics/PixelMasks.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

TEST(PixelMasks, KnownAndUnknownFormats) {
    fixtures::ReportCapture capture;
    struct Case {
        gpu::Format format;
        bool known;
        SPixelFormatMasks want;
    };
    // Masks run bytes, red, green, blue, alpha. Code 23 is 2 bytes with 0xF800, 0x7E0 and 0x1F,
    // that is 5, 6 and 5 bits. Code 0 counts as known although all its values are 0.
    const Case cases[] = {
        {0, true, {0, 0, 0, 0, 0}},
        {21, true, {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {22, true, {4, 0xFF0000, 0xFF00, 0xFF, 0}},
        {23, true, {2, 0xF800, 0x7E0, 0x1F, 0}},
        {24, true, {2, 0x7C00, 0x3E0, 0x1F, 0}},
        {26, true, {2, 0xF00, 0xF0, 0xF, 0xF000}},
        {30, true, {2, 0xF00, 0xF0, 0xF, 0}},
        {20, false, {}},
        {25, false, {}},
        {28, false, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the error reported for code 20 would still be found when a
        // later case is checked.
        capture.Clear();
        // The nines show that an unknown format still writes bytes, which must become 0; its other
        // masks are not checked.
        SPixelFormatMasks m{9, 9, 9, 9, 9};
        EXPECT_EQ(GetFormatPixelMasks(c.format, &m), c.known) << c.format;
        EXPECT_EQ(m.bytes, c.want.bytes) << c.format;
        EXPECT_EQ(capture.Contains("error"), !c.known) << c.format;
        if (c.known) {
            EXPECT_EQ(m.red, c.want.red);
            EXPECT_EQ(m.green, c.want.green);
            EXPECT_EQ(m.blue, c.want.blue);
            EXPECT_EQ(m.alpha, c.want.alpha);
        }
    }
    EXPECT_FALSE(GetFormatPixelMasks(21, nullptr));
}

TEST(PixelMasks, Names) {
    // Names and masks cover different codes: 20 has a name but no masks, while 30 has masks but no
    // name.
    EXPECT_STREQ(GetFormatName(20), "24 bit (R8G8B8)");
    EXPECT_STREQ(GetFormatName(23), "16 bit (R5G6B5)");
    EXPECT_STREQ(GetFormatName(25), "unknown");
    EXPECT_STREQ(GetFormatName(30), "unknown");
    EXPECT_STREQ(GetPoolName(2), "SystemMem");
    EXPECT_STREQ(GetPoolName(4), "unknown");
    EXPECT_STREQ(GetDeviceTypeName(1), "HAL");
    EXPECT_STREQ(GetDeviceTypeName(3), "SW");
    EXPECT_STREQ(GetDeviceTypeName(0), "unknown");
    EXPECT_STREQ(GetFilterName(6), "Anisotropic x32");
    EXPECT_STREQ(GetFilterName(7), "unknown");
    EXPECT_STREQ(GetFilterDisplayName(1), text::Cp932("バイリニア"));
    EXPECT_STREQ(GetFilterDisplayName(9), "unknown");
}

TEST(PixelMasks, FilterModes) {
    fixtures::ReportCapture capture;
    std::uint32_t mag = 77, min = 77, aniso = 77;
    ASSERT_EQ(GetFilterModeStates(4, &mag, &min, &aniso), S_OK);
    EXPECT_EQ(mag, 2u);
    EXPECT_EQ(min, 3u);
    EXPECT_EQ(aniso, 8u);
    // Reset to 77 so that the refused mode 7 can be seen to leave mag and aniso alone.
    mag = min = aniso = 77;
    EXPECT_EQ(GetFilterModeStates(7, &mag, &min, &aniso), E_INVALIDARG);
    EXPECT_EQ(mag, 77u);
    EXPECT_EQ(aniso, 77u);
    EXPECT_EQ(GetFilterModeStates(0, nullptr, &min, &aniso), E_INVALIDARG);

    using namespace gpu::filtercaps;
    const std::uint32_t aniso16 = MagLinear | MinAnisotropic;
    struct Case {
        std::uint32_t mode, caps, maxAniso;
        bool supported;
    };
    // Mode 6 needs an anisotropy of 32, so a limit of 16 fails; mode 2 passes with a limit of 2
    // but fails without MagLinear. Mode 7 fails even with every capability bit set, because the
    // mode itself is out of range.
    const Case cases[] = {
        {0, MagPoint | MinPoint, 0, true},
        {0, MagPoint, 0, false},
        {1, MagLinear | MinLinear, 0, true},
        {1, MagLinear | MinPoint, 0, false},
        {6, aniso16, 16, false},
        {6, aniso16, 32, true},
        {2, aniso16, 2, true},
        {2, MinAnisotropic, 16, false},
        {7, 0xFFFFFFFF, 64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFilterSupported(c.mode, c.caps, c.maxAniso), c.supported) << c.mode;
}

}  // namespace

}  // namespace talvenia::engine
