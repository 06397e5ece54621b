#include "lib/base/HResult.h"

#include <gtest/gtest.h>

#include "platform/os/LastError.h"

namespace {

TEST(HResult, FromWin32) {
    const struct {
        std::int64_t code;
        std::uint32_t hr;
    } cases[] = {
        {0, 0}, {5, 0x80070005}, {0x12345, 0x80072345}, {-5, 0xFFFFFFFB}, {38, 0x80070026},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(HResultFromWin32(c.code)), c.hr) << c.code;
}

TEST(HResult, FromLastError) {
    os::SetLastError(2);
    EXPECT_EQ(HResultFromLastError(), MakeHResult(0x80070002));
    os::SetLastError(0);
    EXPECT_EQ(HResultFromLastError(), S_OK);
}

}  // namespace
