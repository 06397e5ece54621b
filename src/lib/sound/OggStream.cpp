#include "lib/sound/OggStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lib/report/Report.h"

// Builds with the leak checker (the address sanitizer's).
#if defined(__SANITIZE_ADDRESS__)
#define TALVENIA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVENIA_LEAK_CHECKED 1
#endif
#endif
#ifndef TALVENIA_LEAK_CHECKED
#define TALVENIA_LEAK_CHECKED 0
#endif
#if TALVENIA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace talvenia::lib {
namespace {

std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
    return WindowRead(static_cast<SFileWindow*>(source), buffer, size, count);
}
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
    return WindowSeek(static_cast<SFileWindow*>(source), offset, origin);
}
long TellCallback(void* source) {
    return WindowTell(static_cast<SFileWindow*>(source));
}
// The file is closed by its owner, never by the decoder.
int KeepCallback(void*) {
    return 0;
}

constexpr ov_callbacks kCallbacks{&ReadCallback, &SeekCallback, &KeepCallback, &TellCallback};

#if TALVENIA_LEAK_CHECKED
// libvorbisfile 1.3.7 keeps a few bytes of its own when it refuses a chained
// stream with a damaged later link, and the caller holds nothing to free. A
// stream is first opened with the leak checker off: one the decoder refuses
// ends there; one it takes is cleared and opened again with the checker on,
// so whatever an open stream holds is still checked.
int OpenDecoder(SFileWindow* window, OggVorbis_File* vf) {
    __lsan_disable();
    const int trial = ov_open_callbacks(window, vf, nullptr, 0, kCallbacks);
    __lsan_enable();
    if (trial != 0)
        return trial;
    ov_clear(vf);
    if (WindowSeek(window, 0, 0) != 0)
        return OV_EREAD;
    return ov_open_callbacks(window, vf, nullptr, 0, kCallbacks);
}
#else
int OpenDecoder(SFileWindow* window, OggVorbis_File* vf) {
    return ov_open_callbacks(window, vf, nullptr, 0, kCallbacks);
}
#endif

}  // namespace

int SOggStream::Open(const SFileWindow& from, os::ScopedHandle owned) {
    Close();
    window = from;
    file = std::move(owned);
    const int r = WindowSeek(&window, 0, 0) != 0 ? OV_EREAD : OpenDecoder(&window, &vf);
    open = r == 0;
    if (!open)
        Close();
    return r;
}

bool SOggStream::Format(audio::WaveFormat* out) {
    const vorbis_info* info = open ? ov_info(&vf, -1) : nullptr;
    if (info == nullptr || (info->channels != 1 && info->channels != 2) ||
        info->rate < static_cast<long>(audio::kFrequencyMin) ||
        info->rate > static_cast<long>(audio::kFrequencyMax)) {
        Report(SRCLOC, ReportLevel::Error, "sound stream of %d channels at %ld Hz is not played",
               info != nullptr ? info->channels : 0, info != nullptr ? info->rate : 0L);
        return false;
    }
    channels = info->channels;
    *out =
        audio::Pcm16(static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(info->rate));
    return true;
}

std::int64_t SOggStream::TotalFrames() {
    const std::int64_t total = open ? ov_pcm_total(&vf, -1) : OV_EINVAL;
    if (total < 0)
        Report(SRCLOC, ReportLevel::Error, "sound stream of unknown length (%lld)",
               static_cast<long long>(total));
    return total;
}

long SOggStream::Read(std::uint8_t* out, std::uint32_t bytes) {
    for (int holes = 0;;) {
        int section = 0;
        const long r =
            ov_read(&vf, reinterpret_cast<char*>(out), static_cast<int>(bytes), 0, 2, 1, &section);
        if (r == OV_HOLE && ++holes <= kMaxHolesInARow)
            continue;
        if (r > 0 && section != link) {
            // A chained stream: a link of other channels would be noise.
            const vorbis_info* info = ov_info(&vf, section);
            if (info == nullptr || info->channels != channels)
                return OV_EBADLINK;
            link = section;
        }
        return r;
    }
}

void SOggStream::Close() {
    if (open)
        ov_clear(&vf);
    open = false;
    vf = OggVorbis_File{};
    window = SFileWindow{};
    file.Reset();  // read-only: its close loses nothing
    channels = 0;
    link = -1;
}

bool DecodeSegment(SOggStream& stream, std::uint8_t* out, std::uint32_t segmentBytes, bool loop,
                   std::uint32_t* filled) {
    std::uint32_t done = 0;
    bool justLooped = false;
    while (done < segmentBytes) {
        const long r = stream.Read(out + done, std::min(segmentBytes - done, kDecodeStep));
        if (r > 0) {
            done += static_cast<std::uint32_t>(r);
            justLooped = false;
            continue;
        }
        // A loop start at or past the end would loop on nothing.
        if (r == 0 && loop && !justLooped && stream.SeekFrame(stream.window.loopStart)) {
            justLooped = true;
            continue;
        }
        std::memset(out + done, 0, segmentBytes - done);
        *filled = done;
        return true;
    }
    *filled = done;
    return false;
}

}  // namespace talvenia::lib
