#pragma once
// A movie file decoded on a thread of its own into a short queue: pictures
// as 32-bit BGRA at the movie's size, sound as interleaved 16-bit stereo at
// 44.1 kHz. The file is read through a platform file handle, so data-name
// path mapping applies. The best video stream is required; the best audio
// stream is taken when sound is asked for.
//
// The consumer (one thread) takes pictures by time and sound by count; the
// decoding thread waits while both queues are full enough.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/Result.h"

namespace talvenia::movie {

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
    friend class Decoder;
    struct Frame;
    std::int64_t timeUs_ = -1;
    std::shared_ptr<Frame> frame_;
};

class Decoder {
public:
    // E_INVALIDARG for a null path; HR_INVALID_DATA for a file that is no
    // movie, has no video stream, no decoder for it, or a size of 0 or above
    // maxSize; E_FAIL when the file cannot be opened or a library call fails.
    static os::Result Open(const char* path, bool withAudio, std::uint32_t maxSize,
                           std::unique_ptr<Decoder>* out);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    const MovieInfo& Info() const { return info_; }

    // Starts decoding (nothing when it runs).
    void Start();
    // Stops decoding, moves to the key frame at or before timeUs, and
    // decodes on from there: pictures before timeUs are dropped and the
    // sound starts exactly at timeUs (padded with silence when it starts
    // later).
    os::Result Seek(std::int64_t timeUs);

    // The newest picture due at timeUs; older ones are dropped. False when
    // no picture is due that was not taken.
    bool TakePicture(std::int64_t timeUs, DecodedPicture* out);
    // The same converted into BGRA bytes.
    bool TakePicture(std::int64_t timeUs, Picture* out);
    // Converts a picture into BGRA rows of the movie's size at dst, pitch
    // bytes apart (the taker's thread only). False for an empty picture or
    // a conversion that failed.
    [[nodiscard]] bool Convert(const DecodedPicture& picture, std::uint8_t* dst,
                               std::int32_t pitch);
    // Up to frames stereo frames of sound; the number copied.
    std::uint32_t ReadAudio(std::int16_t* out, std::uint32_t frames);

    // Wait at most ms: for the first picture and half a second of sound
    // (or their ends, or a full queue) / for the picture due at timeUs to be
    // decoded. False when the time ran out.
    [[nodiscard]] bool WaitReady(std::uint32_t ms);
    [[nodiscard]] bool WaitPicture(std::int64_t timeUs, std::uint32_t ms);
    // For frames of sound to be decoded (or its end, or a full queue).
    [[nodiscard]] bool WaitAudio(std::uint32_t frames, std::uint32_t ms);

    // Every picture was taken / all sound was read (true without sound).
    bool VideoEnded();
    bool AudioEnded();

private:
    struct Context;
    explicit Decoder(std::unique_ptr<Context> context);
    void Run();
    void StopThread();
    // Decoding thread: one packet's work; false at the end of the file.
    bool Step();
    void ReceiveVideo();
    void ReceiveAudio();
    bool QueuesFull() const;  // under mutex_

    std::unique_ptr<Context> ctx_;
    MovieInfo info_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable decoded_;
    std::deque<DecodedPicture> pictures_;
    std::deque<std::int16_t> audio_;  // interleaved stereo
    bool videoEof_ = false;
    bool audioEof_ = false;
    bool quit_ = false;
    std::thread thread_;
    // Decoding thread only (or while it is stopped).
    std::int64_t seekUs_ = 0;
    bool audioStarted_ = false;
};

}  // namespace talvenia::movie
