#include "engine/movie/DShowRender.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/Graphics.h"
#include "lib/report/Report.h"
#include "lib/sound/DS2.h"
#include "platform/movie/MovieDecoder.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"

namespace talvenia::engine {

namespace {

// One second of sound in the stream buffer: the main thread feeds it once a
// frame, so a frame that takes long does not starve it.
constexpr std::uint32_t kSoundFrames = movie::kAudioRate;
constexpr std::uint32_t kFrameBytes = 4;
// A quarter of a second.
constexpr std::uint32_t kSoundLowFrames = movie::kAudioRate / 4;
// Pictures larger than this are refused when there is no device to ask.
constexpr std::uint32_t kDefaultMaxPicture = 4096;

HRESULT ToHr(os::Result r) {
    return r;
}

std::uint32_t g_pictureCap = 0;

std::uint32_t DeviceMaxPictureSize() {
    if (gpu::Device* device = g_Graphics.GetDevicePointer()) {
        const gpu::Caps& caps = device->GetDeviceCaps();
        const std::uint32_t m = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
        if (m != 0)
            return m;
    }
    return kDefaultMaxPicture;
}

std::uint32_t MaxPictureSize() {
    const std::uint32_t device = DeviceMaxPictureSize();
    return g_pictureCap != 0 ? std::min(g_pictureCap, device) : device;
}

}  // namespace

void DShowRender::SetPictureSizeCap(std::uint32_t pixels) {
    g_pictureCap = pixels;
}

DShowRender::DShowRender() = default;

DShowRender::~DShowRender() {
    Close();
}

HRESULT DShowRender::Init(platform::WindowHandle owner, const SMovieRect& rect) {
    owner_ = owner;
    rect_ = rect;
    return S_OK;
}

HRESULT DShowRender::Open(const char* path, bool withSound) {
    if (opened_) {
        if (IsPlaying())
            (void)Stop();  // bounded, reports itself
        CloseKeepingSound();
    }
    if (path == nullptr || os::GetPathKind(path) != os::PathKind::File) {
        ReportHResultError(SRCLOC, HR_FILE_NOT_FOUND);
        CloseKeepingSound();
        return HR_FILE_NOT_FOUND;
    }
    // The last movie's decoder (closed) serves this one: its thread and
    // buffers are kept from movie to movie.
    const HRESULT hr =
        ToHr(decoder_ ? decoder_->Reopen(path, withSound, MaxPictureSize())
                      : movie::Decoder::Open(path, withSound, MaxPictureSize(), &decoder_));
    if (Failed(hr)) {
        if (const std::string why = movie::Decoder::LoadError(); !why.empty())
            Report(SRCLOC, ReportLevel::Error, "movie decoder not loaded : %s", why.c_str());
        ReportHResultError(SRCLOC, hr);
        CloseKeepingSound();
        return hr;
    }
    const movie::MovieInfo& info = decoder_->Info();
    if (info.hasAudio)
        sound_ = TakeSoundBuffer();
    Report(SRCLOC, ReportLevel::Information,
           sound_ ? "audio interface exist." : "audio interface not found.");
    std::snprintf(path_, sizeof path_, "%s", path);
    width_ = info.width;
    height_ = info.height;
    picture_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    current_.Reset();
    pictureConverted_ = true;
    pictureUs_ = -1;
    pictureDirty_ = false;
    written_ = writtenReal_ = played_ = dropFrames_ = 0;
    lastCursor_ = 0;
    baseUs_ = silentUs_ = 0;
    playing_ = false;
    decoder_->Start();
    opened_ = 1;
    return S_OK;
}

HRESULT DShowRender::Play() {
    if (!opened_)
        return S_FALSE;
    // The first picture and some sound are there before the clock starts.
    (void)decoder_->WaitReady(kStartWaitMs);  // a slow start only shows later
    // A movie that ended before its first picture has nothing to play.
    if (pictureUs_ < 0 && decoder_->VideoEnded())
        return ReportFailedCall(SRCLOC, HR_INVALID_DATA);
    if (sound_) {
        FeedSound();
        const HRESULT hr = sound_->Play(0, 0, audio::kPlayLooping);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    playing_ = true;
    return S_OK;
}

HRESULT DShowRender::Stop() {
    if (sound_)
        (void)sound_->Stop();  // a stopped buffer keeps its position either way
    playing_ = false;
    // The stop is asked for, then awaited; a player that does not leave
    // playing in time is reported and left, so the main thread goes on.
    for (std::uint32_t waited = 0; IsPlaying(); waited += kPollMs) {
        if (waited >= kStopWaitMs) {
            Report(SRCLOC, ReportLevel::Warning, "the movie did not stop within %u ms",
                   kStopWaitMs);
            break;
        }
        os::Sleep(kPollMs);
    }
    return S_OK;
}

HRESULT DShowRender::SetVolume(std::int32_t volume) {
    if (!sound_)
        return S_FALSE;
    const HRESULT hr = sound_->SetVolume(volume);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

bool DShowRender::IsPlaying() {
    if (!opened_)
        return false;
    if (!sound_)
        return playing_;
    std::uint32_t status = 0;
    if (Failed(sound_->GetStatus(&status)))
        return playing_;
    return (status & audio::kStatusPlaying) != 0;
}

bool DShowRender::IsComplete() {
    if (!opened_)
        return true;
    if (!decoder_->VideoEnded())
        return false;
    if (!sound_)
        return true;
    return decoder_->AudioEnded() && dropFrames_ == 0 && played_ >= writtenReal_;
}

void DShowRender::Suspend() {
    if (!opened_)
        return;
    (void)Stop();  // bounded, reports itself
    if (sound_) {
        hadAudio_ = 1;
        if (Failed(sound_->GetVolume(&savedVolume_)))
            savedVolume_ = 0;
    } else {
        hadAudio_ = 0;
        savedVolume_ = 0;
    }
    savedUs_ = ClockUs();
}

HRESULT DShowRender::Resume(const SMovieRect* rect) {
    if (!opened_)
        return S_OK;
    const std::int64_t position = savedUs_;
    const std::int32_t volume = savedVolume_;
    const bool withSound = hadAudio_ != 0;
    char path[sizeof path_];
    std::memcpy(path, path_, sizeof path);
    HRESULT hr = Open(path, withSound);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (rect != nullptr)
        rect_ = *rect;
    hr = ToHr(decoder_->Seek(position));
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);  // plays on from where the seek left it
    baseUs_ = position;
    if (withSound)
        (void)SetVolume(volume);  // reports itself; playback goes on
    return Play();
}

audio::BufferPtr DShowRender::TakeSoundBuffer() {
    // Without a device the movie plays silently, as it does without sound.
    if (lib::CDS2::Device() == nullptr) {
        spareSound_.reset();
        return nullptr;
    }
    if (audio::BufferPtr kept = std::move(spareSound_)) {
        // Silence first: where the feed falls behind, the buffer plays what
        // it holds, which must not be the last movie's sound.
        void* first = nullptr;
        std::uint32_t bytes = 0;
        if (Succeeded(kept->SetCurrentPosition(0)) &&
            Succeeded(
                kept->Lock(0, 0, &first, &bytes, nullptr, nullptr, audio::kLockEntireBuffer))) {
            std::memset(first, 0, bytes);
            if (Succeeded(kept->Unlock(first, bytes, nullptr, 0)))
                return kept;
        }
        // A buffer that cannot be reset is let go; a new one follows.
    }
    audio::BufferPtr made;
    const audio::WaveFormat format = audio::Pcm16(2, movie::kAudioRate);
    if (lib::CDS2::CreateSoundBuffer(&made, kSoundFrames * kFrameBytes, &format,
                                     audio::kBufferCtrlVolume) != 1)
        made.reset();
    return made;
}

void DShowRender::CloseKeepingSound() {
    if (sound_) {
        (void)sound_->Stop();  // a buffer that does not stop is let go below
        std::uint32_t status = 0;
        if (Succeeded(sound_->GetStatus(&status)) && (status & audio::kStatusPlaying) == 0)
            spareSound_ = std::move(sound_);
    }
    sound_.reset();
    current_.Reset();
    if (decoder_)
        decoder_->Close();  // its thread waits for the next movie
    texture_.reset();
    textureDevice_ = nullptr;
    playing_ = false;
    opened_ = 0;
}

void DShowRender::Close() {
    CloseKeepingSound();
    spareSound_.reset();
    decoder_.reset();  // ends its thread
}

std::int64_t DShowRender::ClockUs() const {
    if (sound_)
        return baseUs_ + static_cast<std::int64_t>(played_ * 1000000 / movie::kAudioRate);
    return baseUs_ + silentUs_;
}

void DShowRender::FeedSound() {
    std::uint32_t cursor = 0, write = 0;
    if (Failed(sound_->GetCurrentPosition(&cursor, &write)))
        return;
    const std::uint32_t bytes = kSoundFrames * kFrameBytes;
    played_ += ((cursor + bytes - lastCursor_) % bytes) / kFrameBytes;
    lastCursor_ = cursor;
    if (played_ > written_) {
        dropFrames_ += played_ - written_;
        written_ = played_;
    }
    const std::uint32_t room = static_cast<std::uint32_t>(kSoundFrames - (written_ - played_));
    if (room == 0)
        return;
    // Close to running dry the frame waits a little for the decoder.
    if (written_ - played_ < kSoundLowFrames)
        // A short wait: whatever came is played.
        (void)decoder_->WaitAudio(
            static_cast<std::uint32_t>(kSoundLowFrames - (written_ - played_)), kPollMs);
    if (!feed_)
        feed_.reset(new (std::nothrow) std::int16_t[std::size_t{kSoundFrames} * 2]);
    if (!feed_)
        return;  // the buffer plays what it holds; the next frame asks again
    std::int16_t* const frames = feed_.get();
    while (dropFrames_ != 0) {
        const std::uint32_t n = decoder_->ReadAudio(
            frames, static_cast<std::uint32_t>(std::min<std::uint64_t>(dropFrames_, room)));
        if (n == 0)
            break;
        dropFrames_ -= n;
    }
    if (dropFrames_ != 0 && !decoder_->AudioEnded())
        return;  // the sound to play next is not decoded yet
    dropFrames_ = 0;
    const std::uint32_t real = decoder_->ReadAudio(frames, room);
    // After the end the buffer is filled with silence, so the loop does not
    // play the last second again; before it only what was decoded is written.
    const std::uint32_t count = decoder_->AudioEnded() ? room : real;
    if (count == 0)
        return;
    std::memset(frames + std::size_t{real} * 2, 0, std::size_t{count - real} * kFrameBytes);
    const std::uint32_t offset = static_cast<std::uint32_t>(written_ % kSoundFrames) * kFrameBytes;
    void* first = nullptr;
    void* second = nullptr;
    std::uint32_t firstBytes = 0, secondBytes = 0;
    if (Failed(sound_->Lock(offset, count * kFrameBytes, &first, &firstBytes, &second, &secondBytes,
                            0)))
        return;
    std::memcpy(first, frames, firstBytes);
    if (second != nullptr)
        std::memcpy(second, reinterpret_cast<std::uint8_t*>(frames) + firstBytes, secondBytes);
    if (Failed(sound_->Unlock(first, firstBytes, second, secondBytes)))
        return;
    written_ += count;
    writtenReal_ += real;
}

void DShowRender::Update(std::uint32_t frameMs) {
    if (!opened_)
        return;
    if (sound_)
        FeedSound();
    else if (playing_)
        silentUs_ += static_cast<std::int64_t>(frameMs) * 1000;
    if (playing_)
        (void)decoder_->WaitPicture(ClockUs(), kPollMs);  // a late picture is shown next frame
    if (decoder_->TakePicture(ClockUs(), &current_)) {
        pictureUs_ = current_.TimeUs();
        pictureDirty_ = true;
        pictureConverted_ = false;
    }
}

const std::vector<std::uint8_t>& DShowRender::CurrentPicture() {
    if (!pictureConverted_ && decoder_) {
        // A failed conversion leaves the rows as they were (see below).
        (void)decoder_->Convert(current_, picture_.data(), static_cast<std::int32_t>(width_ * 4));
        pictureConverted_ = true;  // a picture that does not convert stays as it was
    }
    return picture_;
}

HRESULT DShowRender::UploadPicture(gpu::Device* device) {
    if (!texture_ || textureDevice_ != device) {
        texture_.reset();
        const HRESULT hr = device->CreateTexture(width_, height_, 1, 0, gpu::fmt::X8R8G8B8,
                                                 gpu::Pool::Managed, &texture_);
        if (Failed(hr))
            return hr;
        textureDevice_ = device;
    }
    gpu::LockedRect locked;
    HRESULT hr = texture_->LockRect(0, &locked, nullptr, 0);
    if (Failed(hr))
        return hr;
    // Converted straight into the texture.
    const bool converted =
        decoder_->Convert(current_, static_cast<std::uint8_t*>(locked.bits), locked.pitch);
    hr = texture_->UnlockRect(0);
    if (Succeeded(hr) && !converted) {
        // The texture keeps the picture before it; the movie plays on.
        Report(SRCLOC, ReportLevel::Warning, "a movie picture could not be converted");
        pictureDirty_ = false;
        return S_OK;
    }
    if (Failed(hr))
        return hr;
    pictureDirty_ = false;
    return S_OK;
}

HRESULT DShowRender::Draw(gpu::Device* device) {
    if (!opened_ || device == nullptr || pictureUs_ < 0 || rect_.width <= 0 || rect_.height <= 0)
        return S_OK;
    if (pictureDirty_ || !texture_ || textureDevice_ != device) {
        const HRESULT hr = UploadPicture(device);
        if (Failed(hr)) {
            texture_.reset();
            return ReportFailedCall(SRCLOC, hr);
        }
    }
    HRESULT hr = device->BeginScene();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const gpu::PresentParams& pp = device->GetPresentParams();
    // The whole back buffer is the viewport: always inside the target.
    (void)device->SetViewport(
        gpu::Viewport{0, 0, pp.backBufferWidth, pp.backBufferHeight, 0.0f, 1.0f});
    const gpu::Matrix identity = gpu::MatrixIdentity();
    device->SetTransform(gpu::ts::World, identity);
    device->SetTransform(gpu::ts::View, identity);
    device->SetTransform(gpu::ts::Projection, identity);
    device->SetRenderState(gpu::rs::Lighting, 0);
    device->SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
    device->SetRenderState(gpu::rs::ZEnable, 0);
    device->SetRenderState(gpu::rs::ZWriteEnable, 0);
    device->SetRenderState(gpu::rs::AlphaBlendEnable, 0);
    device->SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
    device->SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::SelectArg1);
    device->SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
    device->SetSamplerState(0, gpu::ss::MagFilter, gpu::filter::Linear);
    device->SetSamplerState(0, gpu::ss::MinFilter, gpu::filter::Linear);
    device->SetSamplerState(0, gpu::ss::AddressU, gpu::address::Clamp);
    device->SetSamplerState(0, gpu::ss::AddressV, gpu::address::Clamp);
    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    // Half a pixel puts texel centres on pixel centres.
    const float l = static_cast<float>(rect_.left) - 0.5f, t = static_cast<float>(rect_.top) - 0.5f;
    const float r = static_cast<float>(rect_.left + rect_.width) - 0.5f;
    const float b = static_cast<float>(rect_.top + rect_.height) - 0.5f;
    const Vertex quad[4] = {
        {l, b, 0, 1, 0, 1}, {l, t, 0, 1, 0, 0}, {r, b, 0, 1, 1, 1}, {r, t, 0, 1, 1, 0}};
    device->SetFVF(0x104);  // position with rhw, one texture coordinate set
    hr = device->SetTexture(0, texture_);
    if (Succeeded(hr))
        hr = device->DrawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, quad, sizeof(Vertex));
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    const HRESULT ended = device->EndScene();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(ended))
        return ReportFailedCall(SRCLOC, ended);
    return S_OK;
}

}  // namespace talvenia::engine
