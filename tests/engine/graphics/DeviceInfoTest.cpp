/*
 * Runs the adapter enumeration against software displays and reads back the records it produces,
 * then drives bare records to fix how they treat bad indexes and duplicates. A runtime is built
 * from display descriptions, `Enumerate` turns it into a list of device records, and each record
 * keeps its modes and capability flags by an index. Runtimes here are local to a test and the
 * lists are too, so no test depends on another.
 */
#include "engine/graphics/DeviceInfo.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

// An enumeration at 800x600 finds no matching mode on this display, while its adapter still works.
// That separates "no modes" from "no record".
gpu::DisplayInfo DisplayWithout800x600() {
    gpu::DisplayInfo d;
    d.name = "Wide";
    d.width = 1280;
    d.height = 720;
    d.refreshRate = 60;
    d.modes = {{1280, 720, 60}, {640, 480, 60}};
    return d;
}

TEST(DeviceInfo, EnumerationOfTheSoftwareAdapters) {
    fixtures::ReportCapture capture;
    const gpu::Runtime runtime({gpu::MakeTestDisplay("Main"), DisplayWithout800x600()});
    CDeviceInfoList list;
    ASSERT_EQ(list.Enumerate(&runtime, 800, 600, 0, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(list.GetCount(), 2u);

    CDeviceInfo* main = list.GetDevice(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetAdapterOrdinal(), 0u);
    EXPECT_TRUE(main->IsHalUsable());
    EXPECT_FALSE(main->IsRefUsable()) << "the software device has no reference type";
    EXPECT_FALSE(main->HasHardwareTnL());
    EXPECT_EQ(main->GetDesktopFormat(), gpu::fmt::X8R8G8B8);
    EXPECT_TRUE(main->IsMipmapCapable(1));
    EXPECT_FALSE(main->IsMipmapCapable(3));
    EXPECT_TRUE(main->IsFilterSupportedHal(0));
    EXPECT_TRUE(main->IsFilterSupportedHal(1));
    EXPECT_FALSE(main->IsFilterSupportedHal(2));
    // 800x600 at 60 and 75 Hz: each display format once, in the tried order.
    ASSERT_EQ(main->GetModeCount(1), 3u);
    // Position in this array is also what `FindMode` returns: R5G6B5 is second, so it is found at
    // 1. A8R8G8B8 is a texture format of these modes but not a display format, hence -1.
    const gpu::Format order[] = {gpu::fmt::X1R5G5B5, gpu::fmt::R5G6B5, gpu::fmt::X8R8G8B8};
    for (std::uint32_t i = 0; i < 3; ++i) {
        CDeviceModeInfo* mode = main->GetMode(1, i);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->GetDisplayFormat(), order[i]);
        ASSERT_EQ(mode->GetTextureFormatCount(), 2u);
        EXPECT_EQ(mode->GetTextureFormat(0), gpu::fmt::A4R4G4B4);
        EXPECT_EQ(mode->GetTextureFormat(1), gpu::fmt::A8R8G8B8);
    }
    EXPECT_EQ(main->FindMode(1, gpu::fmt::R5G6B5), 1);
    EXPECT_EQ(main->FindMode(1, gpu::fmt::A8R8G8B8), -1);

    CDeviceInfo* wide = list.GetDevice(1);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->IsHalUsable());
    EXPECT_EQ(wide->GetModeCount(1), 0u) << "no 800x600 mode, still a record";

    gpu::AdapterIdentifier id;
    ASSERT_EQ(runtime.GetAdapterIdentifier(1, 0, &id), S_OK);
    EXPECT_EQ(list.FindByDeviceIdentifier(id.deviceIdentifier), wide);
    // One flipped bit gives an identifier that matches neither adapter, so the lookup has to
    // compare the full value and answer null.
    id.deviceIdentifier[0] ^= 1;
    EXPECT_EQ(list.FindByDeviceIdentifier(id.deviceIdentifier), nullptr);
    EXPECT_EQ(list.GetDevice(2), nullptr);
    EXPECT_TRUE(capture.Contains("error"));
}

TEST(DeviceInfo, IdentifiersAreStableAndDistinct) {
    // Two displays with the same description in one runtime must still be told apart, while the
    // first one must get the same identifier in a separate runtime.
    const gpu::Runtime a({gpu::MakeTestDisplay("Main"), gpu::MakeTestDisplay("Main")});
    const gpu::Runtime b({gpu::MakeTestDisplay("Main")});
    gpu::AdapterIdentifier a0, a1, b0;
    ASSERT_EQ(a.GetAdapterIdentifier(0, 0, &a0), S_OK);
    ASSERT_EQ(a.GetAdapterIdentifier(1, 0, &a1), S_OK);
    ASSERT_EQ(b.GetAdapterIdentifier(0, 0, &b0), S_OK);
    EXPECT_EQ(a0.deviceIdentifier, b0.deviceIdentifier);
    EXPECT_NE(a0.deviceIdentifier, a1.deviceIdentifier);
}

TEST(DeviceInfo, RefusingTestLeavesTheListEmpty) {
    const gpu::Runtime runtime({gpu::MakeTestDisplay("Main")});
    CDeviceInfoList list;
    int calls = 0;
    // An empty list is a valid outcome, so refusing every device still yields S_OK. The lambda
    // captures nothing, and the counter reaches it through the user pointer.
    ASSERT_EQ(list.Enumerate(
                  &runtime, 800, 600, 0, 0,
                  [](const gpu::Caps&, void* user) {
                      ++*static_cast<int*>(user);
                      return false;
                  },
                  &calls),
              S_OK);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(calls, 1) << "only the HAL answers a caps query";
}

TEST(DeviceInfo, ShaderMinimumsAreComparedUnsigned) {
    const gpu::Runtime runtime({gpu::MakeTestDisplay("Main")});
    CDeviceInfoList list;
    // Read as signed, 0xFFFF0101 would be -65279 and any shader version would pass it. Read as
    // unsigned it is out of reach, so the pixel shader flag is false while the vertex minimum of 0
    // passes.
    ASSERT_EQ(list.Enumerate(&runtime, 800, 600, 0xFFFF0101, 0, nullptr, nullptr), S_OK);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_FALSE(list.GetDevice(0)->IsPixelShaderOk(1));
    EXPECT_TRUE(list.GetDevice(0)->IsVertexShaderOk(1));
}

TEST(DeviceInfo, RecordAccessorMisuse) {
    fixtures::ReportCapture capture;
    CDeviceInfo info;
    EXPECT_EQ(info.GetAdapterOrdinal(), 0xFFFFFFFFu);
    EXPECT_EQ(info.GetModeList(3), nullptr);
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_EQ(info.GetModeCount(0), 0u);
    // Index 3 is out of range for the setters as well: adding a mode gives -1, and the flag set to
    // true below still reads false.
    EXPECT_EQ(info.FindOrAddMode(3, 22), -1);
    EXPECT_EQ(info.GetMode(1, 0), nullptr);
    // Adding 22, 23 and 22 again gives 0, 1 and 0: a duplicate returns the existing position and
    // the list stays at two entries.
    EXPECT_EQ(info.FindOrAddMode(2, 22), 0);
    EXPECT_EQ(info.FindOrAddMode(2, 23), 1);
    EXPECT_EQ(info.FindOrAddMode(2, 22), 0);
    info.SetPixelShaderOk(3, true);
    EXPECT_FALSE(info.IsPixelShaderOk(3));
    info.SetMipmapCapable(2, true);
    EXPECT_TRUE(info.IsMipmapCapable(2));
    EXPECT_FALSE(info.IsMipmapCapable(1));

    CDeviceModeInfo mode;
    EXPECT_EQ(mode.AddTextureFormat(26), 0);
    EXPECT_EQ(mode.AddTextureFormat(21), 1);
    EXPECT_EQ(mode.AddTextureFormat(26), 0);
    EXPECT_EQ(mode.GetTextureFormatCount(), 2u);
    EXPECT_EQ(mode.GetTextureFormat(2), 0u);
    // Records copy by value, lists included.
    CDeviceInfo copy = info;
    EXPECT_EQ(copy.GetModeCount(2), 2u);
}

}  // namespace

}  // namespace talvenia::engine
