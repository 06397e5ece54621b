#include "lib/base/HResult.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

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

// A code is not an integer: it is neither made from one nor taken for one
// without a cast, and keeps its 32 bits through the casts.
static_assert(!std::is_convertible_v<int, HRESULT>);
static_assert(!std::is_convertible_v<HRESULT, int>);
static_assert(sizeof(HRESULT) == 4);
static_assert(static_cast<std::uint32_t>(MakeHResult(0x8007049C)) == 0x8007049Cu);

TEST(HResult, SignDecidesAndStreamsShowTheBits) {
    EXPECT_TRUE(Succeeded(S_OK));
    EXPECT_TRUE(Succeeded(S_FALSE));
    EXPECT_TRUE(Failed(E_FAIL));
    EXPECT_TRUE(Failed(kNoHResult));
    EXPECT_LT(E_FAIL, S_OK);
    std::ostringstream text;
    text << E_INVALIDARG << " " << S_FALSE;
    EXPECT_EQ(text.str(), "0x80070057 0x00000001");
}

}  // namespace
