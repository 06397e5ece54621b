#pragma once
// A movie file decoded on a thread of its own into a short queue: pictures
// as 32-bit BGRA at the movie's size, sound as interleaved 16-bit stereo at
// 44.1 kHz. The file is read through a platform file handle, so data-name
// path mapping applies. The best video stream is required; the best audio
// stream is taken when sound is asked for.
//
// The consumer (one thread) takes pictures by time and sound by count; the
// decoding thread waits while both queues are full enough. One decoder can
// play movie after movie (Close, then Reopen): its thread waits for the
// next movie instead of being started and joined for each, and ends with
// the decoder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Result.h"

namespace talvenia::movie {

class MovieSource;

constexpr std::uint32_t kAudioRate = 44100;

struct MovieInfo {
    std::uint32_t width = 0, height = 0;
    bool hasAudio = false;
    std::int64_t durationUs = 0;   // 0 when the container does not say
    std::int64_t frameUs = 40000;  // one frame, from the stream's rate
};

struct Picture {
    std::int64_t timeUs = 0;
    std::vector<std::uint8_t> bgra;  // width x 4 bytes a row
};

// One decoded picture as the decoder left it, converted only where it is
// wanted (Decoder::Convert), so a picture drawn into a texture is converted
// straight into it. Copies share the picture.
class DecodedPicture {
public:
    bool Empty() const { return frame_ == nullptr; }
    std::int64_t TimeUs() const { return timeUs_; }
    void Reset() { frame_.reset(); }

private:
    friend class FfmpegDecoder;
    struct Frame;
    std::int64_t timeUs_ = -1;
    std::shared_ptr<Frame> frame_;
};

// The decoder's libraries are loaded with the first Open (a separate
// module, so that starting the program maps none of them); every member is
// inline or pure here, so the module needs no symbol of the program.
class Decoder {
public:
    // E_INVALIDARG for a null path; HR_INVALID_DATA for a file that is no
    // movie, has no video stream, no decoder for it, or a size of 0 or above
    // maxSize; E_FAIL when the file cannot be opened, the decoder's module
    // cannot be loaded (LoadError() says why) or a library call fails.
    static os::Result Open(const char* path, bool withAudio, std::uint32_t maxSize,
                           std::unique_ptr<Decoder>* out);
    // Why the module did not load; empty while it did or was not needed yet.
    static std::string LoadError();

    Decoder() = default;
    virtual ~Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Closes the movie held (Close) and opens path on this decoder, with
    // Open's results; a failed open leaves it holding no movie.
    os::Result Reopen(const char* path, bool withAudio, std::uint32_t maxSize);
    // Stops decoding and lets the movie go, keeping the thread for the next
    // movie: Info() is then empty, both streams have ended, nothing is
    // decoded or converted (pictures already taken may outlive it).
    virtual void Close() = 0;

    virtual const MovieInfo& Info() const = 0;

    // Starts decoding (nothing when it runs or no movie is held).
    virtual void Start() = 0;
    // Stops decoding, moves to the key frame at or before timeUs, and
    // decodes on from there: pictures before timeUs are dropped and the
    // sound starts exactly at timeUs (padded with silence when it starts
    // later).
    virtual os::Result Seek(std::int64_t timeUs) = 0;

    // The newest picture due at timeUs; older ones are dropped. False when
    // no picture is due that was not taken.
    virtual bool TakePicture(std::int64_t timeUs, DecodedPicture* out) = 0;
    // The same converted into BGRA bytes.
    bool TakePicture(std::int64_t timeUs, Picture* out) {
        DecodedPicture p;
        if (!TakePicture(timeUs, &p))
            return false;
        out->timeUs = p.TimeUs();
        out->bgra.resize(std::size_t{Info().width} * Info().height * 4);
        return Convert(p, out->bgra.data(), static_cast<std::int32_t>(Info().width * 4));
    }
    // Converts a picture into BGRA rows of the movie's size at dst, pitch
    // bytes apart (the taker's thread only). False for an empty picture or
    // a conversion that failed.
    [[nodiscard]] virtual bool Convert(const DecodedPicture& picture, std::uint8_t* dst,
                                       std::int32_t pitch) = 0;
    // Up to frames stereo frames of sound; the number copied.
    virtual std::uint32_t ReadAudio(std::int16_t* out, std::uint32_t frames) = 0;

    // Wait at most ms: for the first picture and half a second of sound
    // (or their ends, or a full queue) / for the picture due at timeUs to be
    // decoded. False when the time ran out.
    [[nodiscard]] virtual bool WaitReady(std::uint32_t ms) = 0;
    [[nodiscard]] virtual bool WaitPicture(std::int64_t timeUs, std::uint32_t ms) = 0;
    // For frames of sound to be decoded (or its end, or a full queue).
    [[nodiscard]] virtual bool WaitAudio(std::uint32_t frames, std::uint32_t ms) = 0;

    // Every picture was taken / all sound was read (true without sound).
    virtual bool VideoEnded() = 0;
    virtual bool AudioEnded() = 0;

protected:
    // Close, then the movie of source (the module's side of Reopen).
    virtual os::Result OpenSource(std::unique_ptr<MovieSource> source, bool withAudio,
                                  std::uint32_t maxSize) = 0;
};

// What the program hands the module: the movie file, opened by the
// program's own file layer (data-name mapping applies), read through it.
class MovieSource {
public:
    virtual ~MovieSource() = default;
    // Bytes read into buffer, 0 at the end; false on a read error.
    virtual bool Read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t* done) = 0;
    // origin 0, 1, 2: from the start, the position, the end.
    virtual bool Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position) = 0;
    virtual bool Size(std::uint64_t* size) = 0;
};

// The module's one entry, found by name; the version changes with any
// change of the classes above.
constexpr std::uint32_t kModuleVersion = 2;
using ModuleOpen = os::Result (*)(std::uint32_t version, std::unique_ptr<MovieSource> source,
                                  bool withAudio, std::uint32_t maxSize,
                                  std::unique_ptr<Decoder>* out);
constexpr const char* kModuleOpenName = "TalveniaMovieOpen";

}  // namespace talvenia::movie
