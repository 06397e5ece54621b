#pragma once
// The one case-insensitive order of data names (archive members, the MD5
// list, external-character placeholders). Single-byte ASCII letters compare
// without case; every other byte, the two bytes of a code page 932
// double-byte character included, compares as the unsigned value it is.
// Archive writers sort their name index by this order, so the bisection of
// the reader agrees with it on every machine, whatever its locale.
#include <string>
#include <string_view>

namespace talvenia::lib {

// Negative, 0 or positive like strcmp.
int CompareNamesNoCase(std::string_view a, std::string_view b);

struct NameLessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNamesNoCase(a, b) < 0;
    }
};

}  // namespace talvenia::lib
