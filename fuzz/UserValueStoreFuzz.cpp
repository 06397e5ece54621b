// The per-user value store's file is the user's to edit: any text is parsed
// within its limits, and what parses comes back the same after writing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os/UserValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talvenia::os;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UserValues values;
    if (ParseUserValues(text, &values) != 0) {
        if (!values.empty())
            __builtin_trap();
        return 0;
    }
    if (values.size() > kMaxUserValues)
        __builtin_trap();
    UserValues again;
    const std::string written = FormatUserValues(values);
    if (written.size() <= kUserValueStoreLimit &&
        (ParseUserValues(written, &again) != 0 || again != values))
        __builtin_trap();
    return 0;
}
