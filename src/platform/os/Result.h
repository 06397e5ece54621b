#pragma once
// The result code every layer returns: 32 bits, negative means failure, the
// values in Win32 HRESULT numbering (they reach the log and the player
// unchanged). A distinct type, so that a dropped result is a compile error
// and a code never mixes silently with a count or a flag; the value is taken
// with static_cast, and printf-style formats pass it as
// static_cast<unsigned>(r).
#include <cstdint>
#include <iosfwd>

namespace talvenia::os {

enum class [[nodiscard]] Result : std::int32_t{};

constexpr Result MakeResult(std::uint32_t bits) {
    return static_cast<Result>(static_cast<std::int32_t>(bits));
}
constexpr bool Succeeded(Result r) {
    return static_cast<std::int32_t>(r) >= 0;
}
constexpr bool Failed(Result r) {
    return static_cast<std::int32_t>(r) < 0;
}

// The codes the platform returns, each written once here. The platform
// areas give them short names of their own (gpu::kOk, audio::kNoDriver,
// input::kPadInputLost) for platform code; lib/base/HResult.h names them,
// with every other code, for the layers above, which write codes only by
// those names.
constexpr Result S_OK = MakeResult(0);
constexpr Result E_POINTER = MakeResult(0x80004003);
constexpr Result E_FAIL = MakeResult(0x80004005);
constexpr Result E_OUTOFMEMORY = MakeResult(0x8007000E);
constexpr Result E_INVALIDARG = MakeResult(0x80070057);
constexpr Result HR_INVALID_ACCESS = MakeResult(0x8007000C);  // a pad not acquired
constexpr Result HR_INVALID_DATA = MakeResult(0x8007000D);    // ERROR_INVALID_DATA
constexpr Result HR_READ_FAULT = MakeResult(0x8007001E);      // also a pad's lost input
// The graphics device's.
constexpr Result HR_OUT_OF_VIDEO_MEMORY = MakeResult(0x8876017C);
constexpr Result HR_WAS_STILL_DRAWING = MakeResult(0x8876021C);
constexpr Result HR_DEVICE_LOST = MakeResult(0x88760868);
constexpr Result HR_DEVICE_NOT_RESET = MakeResult(0x88760869);
constexpr Result HR_NOT_AVAILABLE = MakeResult(0x8876086A);
constexpr Result HR_INVALID_CALL = MakeResult(0x8876086C);
// The sound device's.
constexpr Result HR_SOUND_CONTROL_UNAVAILABLE = MakeResult(0x8878001E);
constexpr Result HR_SOUND_INVALID_CALL = MakeResult(0x88780032);
constexpr Result HR_SOUND_BAD_FORMAT = MakeResult(0x88780064);
constexpr Result HR_SOUND_NO_DRIVER = MakeResult(0x88780078);

// "0x80070057": how test failures and streams show a result.
std::ostream& operator<<(std::ostream& out, Result r);

}  // namespace talvenia::os
