// What the sanitizer build must refuse, planted one a run, so that its suite
// fails when a check is switched off or a suppression hides our own leaks:
//   cast VALUE    converts VALUE to int (out of range is undefined);
//   ogg clear     opens a decoder on a stream and clears it;
//   ogg leak      opens one and drops it without ov_clear.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures/OggFiles.h"

namespace {

struct Source {
    const talvenia::fixtures::Bytes* bytes;
    std::size_t at = 0;
};

std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<Source*>(source);
    const std::size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size == 0 ? 0 : n / size;
}

int Cast(const char* text) {
    // volatile: the conversion happens at run time, not folded away.
    volatile double value = std::strtod(text, nullptr);
    const int converted = static_cast<int>(value);
    std::printf("%d\n", converted);
    return 0;
}

int Ogg(bool clear) {
    const auto bytes =
        talvenia::fixtures::EncodeOggVorbis(talvenia::fixtures::SinePcm(1, 22050, 4096));
    Source source{&bytes};
    const ov_callbacks callbacks{&Read, nullptr, nullptr, nullptr};
    // On the heap and freed, so nothing the decoder holds stays reachable.
    auto* vf = new OggVorbis_File;
    if (ov_open_callbacks(&source, vf, nullptr, 0, callbacks) != 0) {
        std::fprintf(stderr, "the stream was refused\n");
        delete vf;
        return 2;
    }
    if (clear)
        ov_clear(vf);
    delete vf;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const std::string arg = argc > 2 ? argv[2] : "";
    if (what == "cast" && !arg.empty())
        return Cast(arg.c_str());
    if (what == "ogg" && (arg == "clear" || arg == "leak"))
        return Ogg(arg == "clear");
    std::fprintf(stderr, "usage: %s cast VALUE | ogg clear|leak\n", argv[0]);
    return 2;
}
