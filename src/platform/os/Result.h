#pragma once
// The result code every layer returns: 32 bits, negative means failure, the
// values in Win32 HRESULT numbering (they reach the log and the player
// unchanged). A distinct type, so that a dropped result is a compile error
// and a code never mixes silently with a count or a flag; the value is taken
// with static_cast, and printf-style formats pass it as
// static_cast<unsigned>(r).
#include <cstdint>
#include <iosfwd>

namespace os {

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

// "0x80070057": how test failures and streams show a result.
std::ostream& operator<<(std::ostream& out, Result r);

}  // namespace os
