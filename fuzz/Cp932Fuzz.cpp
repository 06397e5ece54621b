// Names from data and saves are code page 932: converted for display,
// stepped by characters, split into path parts and compared. The input is
// two names separated by a NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzReports.h"
#include "engine/save/GlobalSave.h"
#include "lib/script/CdReader3Factor.h"
#include "lib/util/NameCompare.h"
#include "lib/util/PathString.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Character starts from the front; stepping back from each lands on the one before.
std::vector<const char*> CheckStepping(const char* s) {
    std::vector<const char*> starts;
    for (const char* p = s; *p; p = text::NextChar(p))
        starts.push_back(p);
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (text::PrevChar(s, starts[i]) != starts[i - 1])
            __builtin_trap();
    return starts;
}

bool IsStart(const std::vector<const char*>& starts, const char* s, const char* p) {
    if (*p == '\0')
        return true;
    for (const char* q : starts)
        if (q == p)
            return true;
    return p == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string a = input.substr(0, input.find('\0'));
    const std::string b = a.size() < input.size() ? input.substr(a.size() + 1) : std::string();

    const std::string utf8 = text::Cp932ToUtf8(input);
    if (!IsUtf8(utf8))
        __builtin_trap();
    text::Utf8ToCp932(input);
    const std::string back = text::Utf8ToCp932(utf8);
    if (utf8.find("\xEF\xBF\xBD") == std::string::npos && text::Cp932ToUtf8(back) != utf8)
        __builtin_trap();  // what came from the code page goes back to it

    const std::vector<const char*> starts = CheckStepping(a.c_str());
    const char* name = FindFileName(a.c_str());
    const char* extension = FindExtension(a.c_str());
    if (!IsStart(starts, a.c_str(), name) || !IsStart(starts, a.c_str(), extension) ||
        extension > a.c_str() + a.size())
        __builtin_trap();

    if (CompareNamesNoCase(a, a) != 0 ||
        Sign(CompareNamesNoCase(a, b)) != -Sign(CompareNamesNoCase(b, a)))
        __builtin_trap();
    const auto la = static_cast<std::uint32_t>(a.size());
    const auto lb = static_cast<std::uint32_t>(b.size());
    if (CompareLabelNames(a.data(), la, a.data(), la) != 0 ||
        Sign(CompareLabelNames(a.data(), la, b.data(), lb)) !=
            -Sign(CompareLabelNames(b.data(), lb, a.data(), la)))
        __builtin_trap();

    // The saved names of the global save, shown padded.
    char shown[16];
    SetNameForCircles(a.c_str());
    SetNameForSquares(b.c_str());
    for (const bool pad : {false, true}) {
        if (GetNameForCircles(shown, sizeof shown, pad) && !IsUtf8(text::Cp932ToUtf8(shown)))
            __builtin_trap();
        (void)GetNameForSquares(shown, 4, pad);  // a short buffer: false is one answer it may give
    }
    return 0;
}

}  // namespace talvenia::engine
