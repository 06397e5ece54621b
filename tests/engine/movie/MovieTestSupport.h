#pragma once
// Movies for the player's tests, written once per test program into a
// temporary folder, and what a decoded picture or a mix shows of them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/MovieWriter.h"
#include "fixtures/TempDir.h"

namespace talvenia::engine::movietest {

// 50 frames (2 s) at 25 fps, 320x240, with clicks.
inline const std::string& MovieFile(fixtures::MovieCodec codec = fixtures::MovieCodec::Mpeg4,
                                    bool sound = true) {
    static fixtures::TempDir dir;
    static std::string paths[4];
    const int i = (codec == fixtures::MovieCodec::Ffv1 ? 2 : 0) + (sound ? 1 : 0);
    if (paths[i].empty()) {
        fixtures::MovieSpec spec;
        spec.codec = codec;
        spec.audio = sound;
        paths[i] = dir.File("mv" + std::to_string(i) + ".bin");
        fixtures::WriteMovie(paths[i], spec);
    }
    return paths[i];
}

inline int FrameShown(const std::vector<std::uint8_t>& bgra, int width, int height) {
    std::vector<std::uint32_t> px(bgra.size() / 4);
    std::memcpy(px.data(), bgra.data(), px.size() * 4);
    return fixtures::ReadMovieFrameNumber(px.data(), width, height);
}

// Onsets (in frames) and peak levels of the clicks in interleaved stereo.
struct Click {
    std::int64_t at = 0;
    int peak = 0;
};
inline std::vector<Click> Clicks(const std::vector<std::int16_t>& mix) {
    std::vector<Click> out;
    bool in = false;
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
        const int level = std::abs(mix[i]);
        const bool loud = level > 2000;
        if (loud && !in)
            out.push_back({static_cast<std::int64_t>(i / 2), 0});
        if (loud)
            out.back().peak = std::max(out.back().peak, level);
        in = loud;
    }
    return out;
}

}  // namespace talvenia::engine::movietest
