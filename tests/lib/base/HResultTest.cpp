/*
 * Pins down HRESULT as the rest of the library relies on it: how a platform error number becomes a
 * code, which bit pattern each named code has, and how a code is compared and printed. The
 * conversions run against a table or against a last error that the test sets itself, so no real
 * failure is needed. The type's own rules are checked by static_assert, so a breach stops the
 * build instead of failing a test.
 */
#include "lib/base/HResult.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

#include "platform/os/LastError.h"

namespace talvenia::lib {

namespace {

// Zero and negative numbers keep their bits, while a positive one leaves only its low 16 bits
// under 0x8007: 0x12345 is cut to 0x2345 and gives 0x80072345, and -5 stays 0xFFFFFFFB.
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
    // Error 2 maps to 0x80070002 like a number passed in directly; error 0 must give success and
    // not 0x80070000.
    EXPECT_EQ(HResultFromLastError(), HR_FILE_NOT_FOUND);
    os::SetLastError(0);
    EXPECT_EQ(HResultFromLastError(), S_OK);
}

// A code is not an integer: it is neither made from one nor taken for one
// without a cast.
static_assert(!std::is_convertible_v<int, HRESULT>);
static_assert(!std::is_convertible_v<HRESULT, int>);
// Four bytes let the casts to std::uint32_t in these tests show the whole code.
static_assert(sizeof(HRESULT) == 4);

// The values reach the log, stored files and the player: every named code
// keeps its number.
TEST(HResult, NamedCodesKeepTheirValues) {
    const struct {
        HRESULT code;
        std::uint32_t value;
    } cases[] = {
        {S_OK, 0x00000000},
        {S_FALSE, 0x00000001},
        {E_NOTIMPL, 0x80004001},
        {E_NOINTERFACE, 0x80004002},
        {E_POINTER, 0x80004003},
        {E_ABORT, 0x80004004},
        {E_FAIL, 0x80004005},
        {E_UNEXPECTED, 0x8000FFFF},
        {HR_BUSY, 0x80040200},
        {HR_REFUSED, 0x80040202},
        {HR_NOT_READY, 0x80040203},
        {HR_BAD_TASK_WORK, 0x80040204},
        {HR_WRONG_SAVE_FORMAT, 0x80040205},
        {HR_SHARING_READ, 0x80040206},
        {HR_SHARING_WRITE, 0x80040207},
        {HR_ACCESS_READ, 0x80040208},
        {HR_ACCESS_WRITE, 0x80040209},
        {HR_FILE_NOT_FOUND, 0x80070002},
        {HR_PATH_NOT_FOUND, 0x80070003},
        {E_ACCESSDENIED, 0x80070005},
        {E_HANDLE, 0x80070006},
        {HR_INVALID_ACCESS, 0x8007000C},
        {HR_INVALID_DATA, 0x8007000D},
        {E_OUTOFMEMORY, 0x8007000E},
        {HR_SEEK, 0x80070019},
        {HR_WRITE_FAULT, 0x8007001D},
        {HR_READ_FAULT, 0x8007001E},
        {HR_SHARING_VIOLATION, 0x80070020},
        {HR_HANDLE_EOF, 0x80070026},
        {E_INVALIDARG, 0x80070057},
        {HR_OPEN_FAILED, 0x8007006E},
        {HR_INSUFFICIENT_BUFFER, 0x8007007A},
        {HR_NEGATIVE_SEEK, 0x80070083},
        {HR_BAD_PATHNAME, 0x800700A1},
        {HR_FILENAME_EXCED_RANGE, 0x800700CE},
        {HR_NO_MORE_ITEMS, 0x80070103},
        {HR_NOT_FOUND, 0x80070490},
        {HR_DAMAGED_DATA, 0x8007049C},
        {HR_CANCELLED, 0x800704C7},
        {HR_OBJECT_ALREADY_EXISTS, 0x80071392},
        {HR_OUT_OF_VIDEO_MEMORY, 0x8876017C},
        {HR_WAS_STILL_DRAWING, 0x8876021C},
        {HR_DEVICE_LOST, 0x88760868},
        {HR_DEVICE_NOT_RESET, 0x88760869},
        {HR_NOT_AVAILABLE, 0x8876086A},
        {HR_INVALID_CALL, 0x8876086C},
        {HR_SOUND_CONTROL_UNAVAILABLE, 0x8878001E},
        {HR_SOUND_INVALID_CALL, 0x88780032},
        {HR_SOUND_BAD_FORMAT, 0x88780064},
        {HR_SOUND_NO_DRIVER, 0x88780078},
        {kNoHResult, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.value) << c.code;
}

TEST(HResult, SignDecidesAndStreamsShowTheBits) {
    EXPECT_TRUE(Succeeded(S_OK));
    EXPECT_TRUE(Succeeded(S_FALSE));
    EXPECT_TRUE(Failed(E_FAIL));
    EXPECT_TRUE(Failed(kNoHResult));
    // The order is that of signed numbers: 0x80004005 is negative and so below 0; compared
    // unsigned it would be above.
    EXPECT_LT(E_FAIL, S_OK);
    std::ostringstream text;
    text << E_INVALIDARG << " " << S_FALSE;
    // Eight digits with leading zeros, so S_FALSE shows as 0x00000001.
    EXPECT_EQ(text.str(), "0x80070057 0x00000001");
}

}  // namespace

}  // namespace talvenia::lib
