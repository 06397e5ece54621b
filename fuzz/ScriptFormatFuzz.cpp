// The dialog commands' texts come from a compiled scenario: outside input.
// The input: a byte of integer-argument mask, then NUL-separated parts, the
// first the format, each further one an argument (an integer is the part's
// first four bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzReports.h"
#include "game/adv/ScriptText.h"

namespace talvenia::AdvPart {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t mask = data[0];
    std::vector<std::string> parts(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    char unescaped[kScriptTextBytes];
    (void)UnescapeScriptText(parts[0].c_str(), unescaped, sizeof unescaped);
    if (std::strlen(unescaped) >= kScriptTextBytes)
        __builtin_trap();
    std::vector<SScriptFormatArg> args;
    for (std::size_t i = 1; i < parts.size() && args.size() < 32; ++i) {
        SScriptFormatArg a;
        a.isInteger = ((mask >> (args.size() % 8)) & 1u) != 0;
        if (a.isInteger) {
            std::uint8_t bytes[4] = {};
            std::memcpy(bytes, parts[i].data(), parts[i].size() < 4 ? parts[i].size() : 4);
            a.value = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                static_cast<std::uint32_t>(bytes[3]) << 24);
        } else {
            a.text = parts[i].c_str();
        }
        args.push_back(a);
    }
    std::string out;
    const bool ok = FormatScriptText(unescaped, args, &out);
    if (out.size() >= kScriptTextBytes || (!ok && out != std::string(unescaped).substr(0, 1023)))
        __builtin_trap();
    return 0;
}

}  // namespace talvenia::AdvPart
