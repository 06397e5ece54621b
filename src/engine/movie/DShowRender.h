#pragma once
// The movie player: one movie file decoded on its own thread, its sound
// through a looping stream buffer of the sound device (whose volume is the
// movie's), its pictures into a texture drawn over the composed frame into
// the letterbox rectangle. The picture follows the count of frames the
// sound buffer has played, or the frame clock when there is no sound.
//
// Results: 0 success, 1 nothing done, failures as HRESULTs. Main thread
// only; the player never advances by itself: Update runs once a frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/audio/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::engine {

// left, top, width, height in the window's client area.
struct SMovieRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

class DShowRender {
public:
    DShowRender();
    ~DShowRender();
    DShowRender(const DShowRender&) = delete;
    DShowRender& operator=(const DShowRender&) = delete;

    HRESULT Init(platform::WindowHandle owner, const SMovieRect& rect);
    // Stops and closes an open movie first. HR_FILE_NOT_FOUND for a missing
    // file; a file that is no playable movie fails with the decoder's code.
    HRESULT Open(const char* path, bool withSound);
    // A harness's cap on the picture size the next opens accept, below the
    // device's own limit (0: none); the fuzz target keeps each input cheap.
    static void SetPictureSizeCap(std::uint32_t pixels);
    HRESULT Play();
    // Bounded: waits at most kStopWaitMs for the player to leave playing.
    HRESULT Stop();
    // Hundredths of a decibel; 1 without sound.
    HRESULT SetVolume(std::int32_t volume);
    bool IsPlaying();
    // True when nothing is open or both streams have ended.
    bool IsComplete();
    // Stops, keeps position, sound choice and volume; the movie stays open.
    void Suspend();
    // Opens the same file again (in the new rectangle when given), returns
    // to the kept position and volume and plays; 0 when nothing is open.
    HRESULT Resume(const SMovieRect* rect);
    // Closes the movie and lets its sound buffer and decoder go.
    void Close();
    // Closes the movie and keeps its stopped sound buffer and its decoder
    // (whose thread waits) for the next Open of this player, which takes the
    // buffer silenced instead of making one and opens the movie on the
    // decoder (Open and Resume close an open movie this way). Close lets
    // them go.
    void CloseKeepingSound();

    // Once a frame: feeds the sound buffer, moves the frame clock by
    // frameMs when there is no sound, takes the picture that is due.
    void Update(std::uint32_t frameMs);
    // Draws the current picture bilinear into the rectangle (nothing before
    // the first picture or when nothing is open).
    HRESULT Draw(gpu::Device* device);

    bool IsOpen() const { return opened_ != 0; }
    bool HasSound() const { return static_cast<bool>(sound_); }
    const SMovieRect& Rect() const { return rect_; }
    const char* Path() const { return path_; }
    // The movie's position in microseconds.
    std::int64_t ClockUs() const;
    // The last picture taken (BGRA rows of the movie's width, converted
    // when first asked for), its time.
    const std::vector<std::uint8_t>& CurrentPicture();
    std::int64_t CurrentPictureUs() const { return pictureUs_; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    static constexpr std::uint32_t kStopWaitMs = 2000;
    static constexpr std::uint32_t kPollMs = 25;
    static constexpr std::uint32_t kStartWaitMs = 1000;

private:
    void FeedSound();
    // The stream buffer for a movie with sound: the spare one silenced and
    // at its start, else a new one; null when there is none.
    audio::BufferPtr TakeSoundBuffer();
    HRESULT UploadPicture(gpu::Device* device);

    platform::WindowHandle owner_ = nullptr;
    SMovieRect rect_;
    char path_[260] = {};
    std::int32_t opened_ = 0;
    // Kept closed between movies (CloseKeepingSound); null before the first
    // and after Close.
    std::unique_ptr<movie::Decoder> decoder_;
    audio::BufferPtr sound_;
    // The last movie's stream buffer, stopped, for the next Open.
    audio::BufferPtr spareSound_;
    bool playing_ = false;
    // Sound frames: written into the buffer (real ones and silence after
    // the end), played, where the play cursor was.
    std::uint64_t written_ = 0, writtenReal_ = 0, played_ = 0;
    std::uint32_t lastCursor_ = 0;
    // Sound the buffer played as silence while it ran dry: skipped in the
    // decoded sound, so that sound and clock stay in step.
    std::uint64_t dropFrames_ = 0;
    // The feed's stereo frames, one buffer's worth, made on the first feed:
    // a frame's feed neither allocates nor clears it.
    std::unique_ptr<std::int16_t[]> feed_;
    std::int64_t baseUs_ = 0;    // position the clock counts from
    std::int64_t silentUs_ = 0;  // frame clock without sound
    std::uint32_t width_ = 0, height_ = 0;
    movie::DecodedPicture current_;
    std::vector<std::uint8_t> picture_;
    bool pictureConverted_ = false;
    std::int64_t pictureUs_ = -1;
    bool pictureDirty_ = false;
    gpu::TexturePtr texture_;
    gpu::Device* textureDevice_ = nullptr;
    // Kept by Suspend.
    std::int64_t savedUs_ = 0;
    std::uint8_t hadAudio_ = 0;
    std::int32_t savedVolume_ = 0;
};

}  // namespace talvenia::engine
