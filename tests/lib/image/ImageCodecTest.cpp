#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/ImageCodec.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

TEST(CodecApiVersion, UpperHalfAndMiddleByteDecide) {
    const struct {
        std::uint32_t version;
        std::uint32_t expected;
    } cases[] = {
        {0x000B0001, kGrOk}, {0x000B0000, kGrOk}, {0x000B00FF, kGrOk}, {0x000B0100, 25},
        {0x000BFF01, 25},    {0x000C0001, 3},     {0x000A0001, 3},     {0x010B0001, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckCodecApiVersion(c.version), c.expected) << std::hex << c.version;
        IPngWriter* writer = reinterpret_cast<IPngWriter*>(0x1);
        EXPECT_EQ(CreatePngWriter(c.version, &writer), c.expected);
        if (c.expected == kGrOk)
            ReleasePngWriter(writer);
        else
            EXPECT_EQ(writer, reinterpret_cast<IPngWriter*>(0x1)) << "untouched on refusal";
    }
}

TEST(CodecFactories, NullOutAndNullRelease) {
    EXPECT_EQ(CreatePngWriter(kCodecApiVersion, nullptr), 5u);
    EXPECT_EQ(CreateGaf004Loader(kCodecApiVersion, nullptr), 5u);
    EXPECT_EQ(CreateGaf004Loader(0x000C0001, nullptr), 3u) << "the version is checked first";
    IGaf004Loader* loader = nullptr;
    ASSERT_EQ(CreateGaf004Loader(kCodecApiVersion, &loader), 0u);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetEntryCount(), 0u);
    ReleaseGaf004Loader(loader);
    ReleaseGaf004Loader(nullptr);
    ReleasePngWriter(nullptr);
}

TEST(GrCodeToHResult, WholeTable) {
    const HRESULT expected[43] = {
        S_OK,
        E_FAIL,
        E_OUTOFMEMORY,
        E_FAIL,
        E_INVALIDARG,
        HR_INVALID_DATA,
        HR_OPEN_FAILED,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        HR_READ_FAULT,
        HR_WRITE_FAULT,
        E_FAIL,
        E_FAIL,
        E_FAIL,
        E_FAIL,
        HR_NOT_READY,
        HR_DAMAGED_DATA,
        E_FAIL,
        HR_DAMAGED_DATA,
        HR_CANCELLED,
        HR_SEEK,
        E_FAIL,
        E_FAIL,
        HR_DAMAGED_DATA,
        E_FAIL,
        HR_DAMAGED_DATA,
        E_FAIL,
        E_FAIL,
        E_FAIL,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        E_FAIL,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        HR_DAMAGED_DATA,
        E_FAIL,
        E_NOTIMPL,
        E_ACCESSDENIED,
        HR_SHARING_VIOLATION,
        HR_FILE_NOT_FOUND,
        HR_PATH_NOT_FOUND,
    };
    for (std::uint32_t code = 0; code < 43; ++code)
        EXPECT_EQ(GrCodeToHResult(code), expected[code]) << code;
    EXPECT_EQ(GrCodeToHResult(43), E_FAIL);
    EXPECT_EQ(GrCodeToHResult(static_cast<std::uint32_t>(-1)), E_FAIL);
}

TEST(FileWindow, RewindsToStartAndReadsExactly) {
    fixtures::TempDir dir;
    fixtures::Bytes bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    fixtures::WriteFileBytes(dir.File("w.bin"), bytes);
    const os::FileHandle h = os::CreateFile(dir.File("w.bin").c_str(), os::kAccessRead,
                                            os::kShareRead, os::FileDisposition::OpenExisting);
    ASSERT_NE(h, os::kInvalidFile);
    fixtures::ReportCapture capture;
    SFileWindow window{h, 140};
    std::uint8_t buffer[100] = {};
    ASSERT_EQ(FileWindowRewind(&window), 0u);
    ASSERT_EQ(FileWindowRead(buffer, 10, 0, &window), 0u);
    EXPECT_EQ(buffer[0], 140);
    EXPECT_EQ(buffer[9], 149);
    ASSERT_EQ(FileWindowRewind(&window), 0u);
    EXPECT_EQ(FileWindowRead(buffer, 100, 0, &window), 10u) << "60 bytes before the end";
    EXPECT_TRUE(capture.Contains("error"));
    SFileWindow closed{os::kInvalidFile, 0};
    EXPECT_EQ(FileWindowRewind(&closed), 21u);
    os::CloseFile(h);
}

}  // namespace

}  // namespace talvenia::lib
