#pragma once
// One Ogg Vorbis stream being decoded through a file window (internal to
// the sound library): the decoder, the decoding buffer and the segment
// decode that the streaming voice, its export and its prefill share.
//
// Streams are outside input: a stream must have 1 or 2 channels and a rate
// of 100..200000 Hz. Holes (OV_HOLE) are skipped, at most 64 in a row; any
// other negative result of ov_read ends the stream, as does a link with
// another channel count.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>

#include "lib/sound/SoundPack.h"
#include "platform/audio/AudioTypes.h"

namespace talvenia::lib {

constexpr std::uint32_t kDecodeStep = 4096;
constexpr int kMaxHolesInARow = 64;

struct SOggStream {
    SOggStream() = default;
    SOggStream(const SOggStream&) = delete;
    SOggStream& operator=(const SOggStream&) = delete;
    ~SOggStream() { Close(); }

    // Starts the decoder on the window, whose file is owned's when given,
    // else stays its owner's. A failed open leaves the stream closed (an
    // owned file closed too); the result of ov_open_callbacks is returned
    // (0: open).
    int Open(const SFileWindow& from, os::ScopedHandle owned = {});
    // The stream's channels and rate as a 16-bit format; false (reported)
    // when the stream is not one the voices play.
    bool Format(audio::WaveFormat* out);
    // Frames of the whole stream; negative when unknown (reported).
    std::int64_t TotalFrames();
    // ov_read of up to bytes into out: a positive count, 0 at the end of
    // the stream, or negative when the stream cannot go on (holes skipped).
    long Read(std::uint8_t* out, std::uint32_t bytes);
    bool SeekFrame(std::int64_t frame) { return ov_pcm_seek(&vf, frame) == 0; }
    // ov_clear, then closes an owned file; no window.
    void Close();

    SFileWindow window;
    os::ScopedHandle file;  // the window's, when the stream owns it
    OggVorbis_File vf{};
    bool open = false;
    int channels = 0;
    int link = -1;
};

// The segment decode: fills segmentBytes of out, going on at loopStart when
// looping at the stream's end. Returns true at the end of the stream, with
// *filled the bytes decoded and the rest of the segment silent.
bool DecodeSegment(SOggStream& stream, std::uint8_t* out, std::uint32_t segmentBytes, bool loop,
                   std::uint32_t* filled);

}  // namespace talvenia::lib
