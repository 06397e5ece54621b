#pragma once
// Inputs that stand for several files: the parts are joined with a marker
// line. The fuzzers split their input with SplitFuzzParts; the seed tool
// (tools/MakeFuzzCorpus.cpp) joins writer-made files with JoinFuzzParts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvenia {

inline constexpr std::string_view kFuzzPartMark = "\n%%talvenia-part%%\n";

// At most `most` parts; the last one keeps any further markers.
inline std::vector<std::string_view> SplitFuzzParts(const std::uint8_t* data, std::size_t size,
                                                    std::size_t most) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (parts.size() + 1 < most) {
        const std::size_t at = rest.find(kFuzzPartMark);
        if (at == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kFuzzPartMark.size());
    }
    parts.push_back(rest);
    return parts;
}

template <class Part>
std::string JoinFuzzParts(const std::vector<Part>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            out += kFuzzPartMark;
        out.append(reinterpret_cast<const char*>(parts[i].data()), parts[i].size());
    }
    return out;
}

}  // namespace talvenia
