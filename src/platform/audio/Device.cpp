/*
 * Makes sound buffers and mixes the playing ones into one 16-bit stereo stream. Create opens
 * either an SDL output or the null output, and having no output object is what enables the manual
 * clock. AdvanceClock turns milliseconds into frames, and AdvanceFrames calls Mix in short steps,
 * stores or writes the result and then signals the events. Buffers and device share the core,
 * whose lock is held for a whole mix. The capture file gets a provisional header when opened and
 * its final one when the device is destroyed.
 */
#include "platform/audio/Device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio/DeviceCore.h"
#include "platform/audio/Output.h"
#include "platform/audio/WaveHeader.h"

namespace talvenia::audio {
namespace {

// The null clock mixes in steps of 10 ms, so no notification of a buffer
// played at its own rate is passed twice within one step.
constexpr std::uint32_t kNullStepFrames = kOutputRate / 100;
constexpr std::uint32_t kCaptureHeaderBytes = WaveHeaderBytes(kWaveFormatChunk16);

// Only 16 bits pass, because buffers store their frames as 16-bit integers. Mono at 22050 Hz needs
// blockAlign 2 and 44100 bytes a second.
bool IsPlayableFormat(const WaveFormat& f) {
    return f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
           f.bitsPerSample == 16 && f.blockAlign == f.channels * 2 &&
           f.samplesPerSec >= kFrequencyMin && f.samplesPerSec <= kFrequencyMax &&
           f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

}  // namespace

Result Device::Create(Backend backend, const NullDeviceOptions& options,
                      std::shared_ptr<Device>* out) {
    if (out == nullptr)
        return kInvalidArg;
    // Cleared first, so every later failure leaves the caller with a null device.
    out->reset();
    if (backend == Backend::None)
        return kNoDriver;
    std::shared_ptr<Device> device;
    try {
        // The constructor is private, which make_shared could not reach.
        device.reset(new Device(std::make_shared<DeviceCore>(), options));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (backend == Backend::Sdl) {
        Result r = kNoDriver;
        device->output_ = OpenSdlOutput(device.get(), &r);
        if (device->output_ == nullptr)
            return r;
    } else if (!options.captureFile.empty()) {
        device->capture_ = std::fopen(options.captureFile.c_str(), "wb");
        // A header for 0 bytes of data holds the place until CloseCapture knows the length. On
        // failure the device is destroyed on return, and its destructor closes a file that did
        // open.
        std::uint8_t header[kCaptureHeaderBytes];
        WriteWaveHeader(header, Pcm16(kOutputChannels, kOutputRate), kWaveFormatChunk16, 0);
        if (device->capture_ == nullptr ||
            std::fwrite(header, 1, sizeof header, device->capture_) != sizeof header)
            return kFail;
    }
    *out = std::move(device);
    return kOk;
}

Device::Device(std::shared_ptr<DeviceCore> core, NullDeviceOptions options)
    : core_(std::move(core)), options_(std::move(options)) {}

// Buffers hold the core themselves, so their calls still work afterwards, but nothing moves their
// cursors any more.
Device::~Device() {
    // The SDL callback is gone once its output is closed.
    output_.reset();
    CloseCapture();
}

Result Device::SetCooperativeLevel(platform::WindowHandle window, std::uint32_t level) {
    // Only remembered; no other method of the class reads the two values.
    window_ = window;
    level_ = level;
    return kOk;
}

Result Device::CreateSoundBuffer(const BufferDesc& desc, BufferPtr* out) {
    if (out == nullptr)
        return kInvalidArg;
    out->reset();
    Buffer::Made made;
    made.core = core_;
    made.flags = desc.flags;
    if (desc.flags & kBufferPrimary) {
        if (desc.bytes != 0 || desc.format != nullptr)
            return kInvalidArg;
        made.format = Pcm16(kOutputChannels, kOutputRate);
    } else {
        if (desc.format == nullptr)
            return kInvalidArg;
        if (!IsPlayableFormat(*desc.format))
            return kBadFormat;
        // A whole number of frames keeps the cursor arithmetic exact: 176400 stereo bytes are
        // 88200 samples and 44100 frames.
        if (desc.bytes < kBufferBytesMin || desc.bytes > kBufferBytesMax ||
            desc.bytes % desc.format->blockAlign != 0)
            return kInvalidArg;
        made.format = *desc.format;
        made.format.cbSize = 0;
        made.bytes = desc.bytes;
    }
    try {
        if (!(desc.flags & kBufferPrimary))
            made.frames = std::make_shared<std::vector<std::int16_t>>(desc.bytes / 2, 0);
        *out = std::make_shared<Buffer>(std::move(made));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kOk;
}

Result Device::DuplicateSoundBuffer(const BufferPtr& source, BufferPtr* out) {
    if (out == nullptr)
        return kInvalidArg;
    out->reset();
    // A buffer of another device is refused, as its state is guarded by another core's lock.
    if (source == nullptr || source->IsPrimary() || source->core_ != core_)
        return kInvalidArg;
    Buffer::Made made;
    made.core = core_;
    // These can be read without the lock: SetFormat refuses secondary buffers, so the format stays
    // as made, and the other three are const.
    made.flags = source->flags_;
    made.format = source->format_;
    made.bytes = source->bytes_;
    made.frames = source->frames_;
    BufferPtr copy;
    try {
        copy = std::make_shared<Buffer>(std::move(made));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    {
        // Taken only now because the Buffer constructor takes the same lock itself. The copy is
        // already in the mixer's list by then but not playing, so no mix uses its default
        // settings.
        std::lock_guard guard(core_->lock);
        copy->volume_ = source->volume_;
        copy->pan_ = source->pan_;
        copy->frequency_ = source->frequency_;
        copy->UpdateGainsLocked();
    }
    *out = std::move(copy);
    return kOk;
}

void Device::Mix(std::int16_t* out, std::uint32_t frames, std::vector<EventPtr>* deferred) {
    std::lock_guard guard(core_->lock);
    std::vector<std::int32_t>& acc = core_->acc;
    // Grows once to the largest request; the callback then never allocates.
    if (out != nullptr && acc.size() < static_cast<std::size_t>(frames) * 2)
        acc.resize(static_cast<std::size_t>(frames) * 2);
    // Buffers add to the sums, so the last mix must be wiped first.
    if (out != nullptr)
        std::fill_n(acc.begin(), static_cast<std::size_t>(frames) * 2, 0);
    std::vector<EventPtr>& fired = deferred != nullptr ? *deferred : fired_;
    fired.clear();
    // The raw pointers stay valid through the loop, since a buffer's destructor waits for this
    // lock before it leaves the list.
    for (Buffer* b : core_->buffers)
        if (b->playing_)
            b->MixLocked(out != nullptr ? acc.data() : nullptr, frames, &fired);
    // Two voices at 30000 sum to 60000, which needs the 32-bit sums, so narrowing to 16 bits waits
    // until every buffer is in.
    if (out != nullptr) {
        ApplyMixerGain(acc.data(), frames);
        SaturateToS16(acc.data(), out, static_cast<std::size_t>(frames) * 2);
    }
    // fired_ is shared by all callers without a list of their own, so it is used up before the
    // lock is released.
    if (deferred == nullptr) {
        for (const EventPtr& e : fired)
            e->Set();
        fired.clear();
    }
}

void Device::AdvanceClock(std::uint32_t milliseconds) {
    if (!HasManualClock())
        return;
    // The remainder is carried so that short steps do not drift: 1 ms gives 44 frames and carries
    // 100, and the tenth such call gives 45, making 441 for 10 ms. The product is 64 bits wide
    // because 32 would overflow after about 97 seconds.
    const std::uint64_t scaled = static_cast<std::uint64_t>(milliseconds) * kOutputRate + carry_;
    carry_ = static_cast<std::uint32_t>(scaled % 1000);
    AdvanceFrames(static_cast<std::uint32_t>(scaled / 1000));
}

void Device::AdvanceFrames(std::uint32_t frames) {
    if (!HasManualClock())
        return;
    std::vector<EventPtr> fired;
    while (frames > 0) {
        const std::uint32_t n = std::min(frames, kNullStepFrames);
        // Samples nobody keeps are not mixed: only the cursors move.
        const bool heard = options_.keepMix || capture_ != nullptr;
        chunk_.resize(static_cast<std::size_t>(n) * 2);
        // The events are taken as a list so that the waiting below happens without the core's
        // lock, which a play thread needs to refill its buffer.
        Mix(heard ? chunk_.data() : nullptr, n, &fired);
        if (options_.keepMix)
            kept_.insert(kept_.end(), chunk_.begin(), chunk_.end());
        WriteCapture(chunk_.data(), n);
        framesMixed_ += n;
        frames -= n;
        // A signal still pending would merge with this one: wait for its
        // waiter first, so a play thread sees every notification.
        for (const EventPtr& e : fired) {
            // The wait is bounded and the event is set either way, so an event nobody waits on
            // slows the clock but cannot stop it.
            if (options_.handshakeMs != 0 && e->IsSet())
                e->WaitTaken(options_.handshakeMs);
            e->Set();
        }
        fired.clear();
    }
}

std::vector<std::int16_t> Device::TakeMix() {
    std::vector<std::int16_t> taken;
    // The swap leaves kept_ empty for the next take. No lock guards it, so this belongs on the
    // thread that moves the clock.
    taken.swap(kept_);
    return taken;
}

void Device::SetUnlockObserver(UnlockObserver observer) {
    std::lock_guard guard(core_->lock);
    core_->observer = std::move(observer);
}

void Device::WriteCapture(const std::int16_t* frames, std::uint32_t count) {
    if (capture_ == nullptr)
        return;
    // Room for one step, 441 * 4 = 1764 bytes; count must not exceed kNullStepFrames, which
    // AdvanceFrames ensures.
    std::uint8_t bytes[kNullStepFrames * 4];
    for (std::uint32_t i = 0; i < count * 2; ++i) {
        // WAVE samples are stored low byte first, whatever the host's order: -2 is 0xFFFE and is
        // written as FE FF.
        const auto v = static_cast<std::uint16_t>(frames[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(v);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // Counts what was really written, so the final header matches the file even after a short
    // write.
    captureBytes_ += std::fwrite(bytes, 1, count * 4u, capture_);
}

void Device::CloseCapture() {
    if (capture_ == nullptr)
        return;
    std::uint8_t header[kCaptureHeaderBytes];
    // A capture longer than a WAVE file can say keeps its largest sizes.
    WriteWaveHeader(header, Pcm16(kOutputChannels, kOutputRate), kWaveFormatChunk16,
                    static_cast<std::uint32_t>(
                        std::min<std::uint64_t>(captureBytes_, 0xFFFFFFFFu - kCaptureHeaderBytes)));
    // The new header has the size of the first one and covers it exactly. If the seek fails
    // nothing is written, as the header would land after the samples.
    if (std::fseek(capture_, 0, SEEK_SET) == 0)
        std::fwrite(header, 1, sizeof header, capture_);
    std::fclose(capture_);
    capture_ = nullptr;
}

}  // namespace talvenia::audio
