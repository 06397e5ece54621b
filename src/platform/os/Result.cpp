/*
 * Streams a result as eight upper-case hex digits, zero-padded: S_OK prints as 0x00000000.
 */
#include "platform/os/Result.h"

#include <cstdio>
#include <ostream>

namespace talvenia::os {

std::ostream& operator<<(std::ostream& out, Result r) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(r));
    return out << text;
}

}  // namespace talvenia::os
