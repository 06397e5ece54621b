#pragma once
// Sound buffers. A secondary buffer holds 16-bit mono or stereo frames at its
// own frequency, zero-filled when made; the device's mixer plays it from its
// cursor, once or looping, with its volume, pan and frequency. Writing goes
// through Lock and Unlock: a lock hands out one region, or two when the range
// wraps past the end, and the written bytes reach the buffer at Unlock, so
// the mixer never reads half-written data. A duplicate shares the frames
// with its source and has its own cursor, state, volume, pan and frequency.
//
// Notification positions name byte offsets and events: an offset's event is
// signalled each time the cursor passes it, kNotifyOffsetStop's when the
// buffer stops (Stop while playing, or the end of a sound played once).
// The mixer only signals events; it never calls into their owners.
//
// The primary buffer stands for the output: it carries a format and nothing
// else.
//
// Every call is safe from any thread; buffers may outlive their device.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/Event.h"
#include "platform/audio/Mixer.h"

namespace talvenia::audio {

struct DeviceCore;
class Notify;

struct NotifyPosition {
    std::uint32_t offset = 0;
    EventPtr event;
};

class Buffer : public std::enable_shared_from_this<Buffer> {
public:
    // Made by Device; the tag keeps the constructor to it.
    struct Made {
        std::shared_ptr<DeviceCore> core;
        std::uint32_t flags = 0;
        WaveFormat format;
        std::uint32_t bytes = 0;
        std::shared_ptr<std::vector<std::int16_t>> frames;  // null for the primary
    };
    explicit Buffer(Made made);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint32_t Flags() const { return flags_; }
    std::uint32_t Bytes() const { return bytes_; }
    bool IsPrimary() const { return (flags_ & kBufferPrimary) != 0; }

    Result GetFormat(WaveFormat* out) const;
    // The primary buffer's output format; a secondary refuses with kInvalidCall.
    Result SetFormat(const WaveFormat& format);

    // offset and bytes must lie in the buffer (kLockEntireBuffer takes all
    // of it, kLockFromWriteCursor starts at the write cursor); one lock at a
    // time. The regions hold the buffer's present bytes.
    Result Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes,
                void** second, std::uint32_t* secondBytes, std::uint32_t flags);
    // Takes the bytes written: at most the regions' sizes, from their starts.
    Result Unlock(void* first, std::uint32_t firstBytes, void* second, std::uint32_t secondBytes);

    Result Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
    // Keeps the position.
    Result Stop();
    Result SetCurrentPosition(std::uint32_t offset);
    Result GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const;
    // kStatusPlaying, with kStatusLooping while playing looped.
    Result GetStatus(std::uint32_t* status) const;

    Result SetVolume(std::int32_t volume);
    Result GetVolume(std::int32_t* volume) const;
    Result SetPan(std::int32_t pan);
    Result GetPan(std::int32_t* pan) const;
    Result SetFrequency(std::uint32_t frequency);
    Result GetFrequency(std::uint32_t* frequency) const;

    // The notification interface; kControlUnavailable without
    // kBufferCtrlPositionNotify.
    Result QueryNotify(std::shared_ptr<Notify>* out);
    // Only while stopped; count 0 removes them.
    Result SetNotificationPositions(std::uint32_t count, const NotifyPosition* positions);

private:
    friend class Device;

    // Under the core's lock: mixes into acc, moves the cursor and collects
    // the events to signal.
    void MixLocked(std::int32_t* acc, std::uint32_t frames, std::vector<EventPtr>* fired);
    void FireStopLocked(std::vector<EventPtr>* fired);
    void UpdateGainsLocked();

    const std::shared_ptr<DeviceCore> core_;
    const std::uint32_t flags_;
    const std::uint32_t bytes_;
    WaveFormat format_;
    const std::shared_ptr<std::vector<std::int16_t>> frames_;
    const std::uint32_t frameCount_;

    // Guarded by the core's lock.
    bool playing_ = false;
    bool looping_ = false;
    std::uint64_t position_ = 0;  // 32.32 frames
    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
    std::uint32_t frequency_ = 0;
    Gains gains_;
    std::vector<NotifyPosition> notify_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockBytes_ = 0;
    std::vector<std::uint8_t> staging_;
};

using BufferPtr = std::shared_ptr<Buffer>;

// Sees every write that reaches a buffer at Unlock, under the device's lock:
// it must not call into the sound layer.
using UnlockObserver = std::function<void(const Buffer& buffer, std::uint32_t offset,
                                          const std::uint8_t* bytes, std::uint32_t count)>;

// The notification interface of a buffer; it keeps the buffer alive.
class Notify {
public:
    explicit Notify(BufferPtr buffer) : buffer_(std::move(buffer)) {}
    Result SetNotificationPositions(std::uint32_t count, const NotifyPosition* positions) {
        return buffer_->SetNotificationPositions(count, positions);
    }

private:
    BufferPtr buffer_;
};

}  // namespace talvenia::audio
