/*
 * Moves sound data between callers and the mixer. Lock copies a range into a staging area, Unlock
 * copies it back into the shared frames, and MixLocked plays those frames from the cursor into the
 * device's sums. Playback state, cursor, gains and the staging area are guarded by the one lock in
 * the shared core, so a change lands between two mixes and not inside one. Methods ending in
 * Locked expect their caller to hold it. Events to signal are collected in a list first, and Stop
 * and the device signal them from there.
 */
#include "platform/audio/Buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio/DeviceCore.h"

namespace talvenia::audio {
namespace {

// A staging area larger than this is given back after its unlock.
constexpr std::size_t kKeptStagingBytes = 1u << 20;

}  // namespace

// A primary buffer arrives with 0 bytes and null frames. The blockAlign test keeps the division
// defined for an empty format; 88200 bytes of 16-bit stereo give 88200 / 4 = 22050 frames.
Buffer::Buffer(Made made)
    : core_(std::move(made.core)),
      flags_(made.flags),
      bytes_(made.bytes),
      format_(made.format),
      frames_(std::move(made.frames)),
      frameCount_(made.format.blockAlign != 0 ? made.bytes / made.format.blockAlign : 0),
      frequency_(made.format.samplesPerSec) {
    // A primary buffer stays out of the core's list, so the mixer never reaches its null frames.
    if (IsPrimary())
        return;
    std::lock_guard guard(core_->lock);
    core_->buffers.push_back(this);
}

Buffer::~Buffer() {
    if (IsPrimary())
        return;
    // The list holds raw pointers. Taking the entry out under the lock that Mix holds while
    // walking it means a mix never meets a destroyed buffer.
    std::lock_guard guard(core_->lock);
    auto& list = core_->buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Result Buffer::GetFormat(WaveFormat* out) const {
    if (out == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    *out = format_;
    return kOk;
}

Result Buffer::SetFormat(const WaveFormat& f) {
    if (!IsPrimary())
        return kInvalidCall;
    // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs
    // blockAlign 4 and 176400 bytes a second. 8 bits pass here, unlike in a secondary buffer,
    // because this format is only stored for GetFormat and no frames are read by it.
    const bool valid = f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
                       (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                       f.blockAlign == f.channels * f.bitsPerSample / 8 &&
                       f.samplesPerSec >= kFrequencyMin && f.samplesPerSec <= kFrequencyMax &&
                       f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
    if (!valid)
        return kBadFormat;
    std::lock_guard guard(core_->lock);
    format_ = f;
    format_.cbSize = 0;
    return kOk;
}

Result Buffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** first,
                    std::uint32_t* firstBytes, void** second, std::uint32_t* secondBytes,
                    std::uint32_t flags) {
    if (IsPrimary())
        return kInvalidCall;
    if (first == nullptr || firstBytes == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    // The cursor's upper 32 bits count whole frames, so a stereo cursor at frame 100.5 becomes
    // byte 400.
    if (flags & kLockFromWriteCursor)
        offset = static_cast<std::uint32_t>(position_ >> 32) * format_.blockAlign;
    // Only the size is replaced. With offset 1000 in a 4000-byte buffer the lock still starts
    // there and wraps: 3000 bytes, then 1000.
    if (flags & kLockEntireBuffer)
        bytes = bytes_;
    // With no more than the whole buffer asked for, the range wraps at most once and its two parts
    // never overlap.
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_)
        return kInvalidArg;
    // In a 1000-byte buffer, 300 bytes from offset 800 split into a head of 200 and a tail of 100
    // at the buffer's start.
    const std::uint32_t head = std::min(bytes, bytes_ - offset);
    const std::uint32_t tail = bytes - head;
    if (tail != 0 && (second == nullptr || secondBytes == nullptr))
        return kInvalidArg;
    if (locked_)
        return kInvalidCall;
    // The staging area grows before any lock state is set, so running out of memory leaves the
    // buffer unlocked.
    try {
        staging_.resize(bytes);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(frames_->data());
    // Both regions lie back to back in the staging area, the tail directly after the head. Unlock
    // relies on this layout to check the second pointer.
    std::memcpy(staging_.data(), data + offset, head);
    std::memcpy(staging_.data() + head, data, tail);
    locked_ = true;
    lockOffset_ = offset;
    lockBytes_ = bytes;
    *first = staging_.data();
    *firstBytes = head;
    if (second != nullptr)
        *second = tail != 0 ? staging_.data() + head : nullptr;
    if (secondBytes != nullptr)
        *secondBytes = tail;
    return kOk;
}

Result Buffer::Unlock(void* first, std::uint32_t firstBytes, void* second,
                      std::uint32_t secondBytes) {
    if (IsPrimary())
        return kInvalidCall;
    std::lock_guard guard(core_->lock);
    if (!locked_)
        return kInvalidCall;
    const std::uint32_t head = std::min(lockBytes_, bytes_ - lockOffset_);
    const std::uint32_t tail = lockBytes_ - head;
    // The pointers must be the ones Lock gave out, while the counts may be smaller. A refusal
    // leaves the lock in place, so the caller can call again with the right values.
    if (first != staging_.data() || firstBytes > head || secondBytes > tail ||
        (secondBytes != 0 && second != staging_.data() + head))
        return kInvalidArg;
    auto* data = reinterpret_cast<std::uint8_t*>(frames_->data());
    // Bytes beyond the given counts keep their old values in the buffer. Duplicates share these
    // frames, so they play the new data too.
    std::memcpy(data + lockOffset_, staging_.data(), firstBytes);
    std::memcpy(data, staging_.data() + head, secondBytes);
    // A wrapped write is reported as two calls, the second at offset 0. The core's lock is held
    // here and is not recursive, so an observer calling back into a buffer would deadlock.
    if (core_->observer) {
        if (firstBytes != 0)
            core_->observer(*this, lockOffset_, data + lockOffset_, firstBytes);
        if (secondBytes != 0)
            core_->observer(*this, 0, data, secondBytes);
    }
    locked_ = false;
    // Swapping with an empty vector releases the memory; clear would keep the capacity.
    if (staging_.capacity() > kKeptStagingBytes)
        std::vector<std::uint8_t>().swap(staging_);
    return kOk;
}

Result Buffer::Play(std::uint32_t, std::uint32_t, std::uint32_t flags) {
    if (IsPrimary())
        return kOk;  // the output always runs
    // The cursor is left where it is, so playing resumes after a Stop. On a buffer already playing
    // only the looping state changes.
    std::lock_guard guard(core_->lock);
    playing_ = true;
    looping_ = (flags & kPlayLooping) != 0;
    return kOk;
}

Result Buffer::Stop() {
    if (IsPrimary())
        return kOk;
    std::vector<EventPtr> fired;
    {
        std::lock_guard guard(core_->lock);
        // A buffer already stopped signals nothing, so its stop event fires once for each time it
        // was playing.
        if (!playing_)
            return kOk;
        playing_ = false;
        FireStopLocked(&fired);
    }
    // Signalled after the lock is released, so a woken thread can call into the buffer at once.
    // The list's own pointers keep the events alive even if the positions are replaced meanwhile.
    for (const EventPtr& e : fired)
        e->Set();
    return kOk;
}

Result Buffer::SetCurrentPosition(std::uint32_t offset) {
    if (IsPrimary())
        return kInvalidCall;
    std::lock_guard guard(core_->lock);
    if (offset >= bytes_)
        return kInvalidArg;
    // Rounds down to a whole frame: byte 7 of a stereo buffer becomes frame 1, which reads back as
    // byte 4. The fraction is cleared.
    position_ = static_cast<std::uint64_t>(offset / format_.blockAlign) << 32;
    return kOk;
}

Result Buffer::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const {
    if (IsPrimary())
        return kInvalidCall;
    std::lock_guard guard(core_->lock);
    // Play and write cursor are the same place here, since written data goes through the staging
    // area and not ahead of the cursor.
    const std::uint32_t at = static_cast<std::uint32_t>(position_ >> 32) * format_.blockAlign;
    if (play != nullptr)
        *play = at;
    if (write != nullptr)
        *write = at;
    return kOk;
}

Result Buffer::GetStatus(std::uint32_t* status) const {
    if (status == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    *status = playing_ ? kStatusPlaying | (looping_ ? kStatusLooping : 0) : 0;
    return kOk;
}

Result Buffer::SetVolume(std::int32_t volume) {
    if (!(flags_ & kBufferCtrlVolume))
        return kControlUnavailable;
    if (volume < kVolumeMin || volume > kVolumeMax)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    volume_ = volume;
    UpdateGainsLocked();
    return kOk;
}

Result Buffer::GetVolume(std::int32_t* volume) const {
    if (volume == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    *volume = volume_;
    return kOk;
}

Result Buffer::SetPan(std::int32_t pan) {
    if (!(flags_ & kBufferCtrlPan))
        return kControlUnavailable;
    if (pan < kPanLeft || pan > kPanRight)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    pan_ = pan;
    UpdateGainsLocked();
    return kOk;
}

Result Buffer::GetPan(std::int32_t* pan) const {
    if (pan == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    *pan = pan_;
    return kOk;
}

Result Buffer::SetFrequency(std::uint32_t frequency) {
    if (!(flags_ & kBufferCtrlFrequency))
        return kControlUnavailable;
    if (frequency != 0 && (frequency < kFrequencyMin || frequency > kFrequencyMax))
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    frequency_ = frequency != 0 ? frequency : format_.samplesPerSec;
    return kOk;
}

Result Buffer::GetFrequency(std::uint32_t* frequency) const {
    if (frequency == nullptr)
        return kInvalidArg;
    std::lock_guard guard(core_->lock);
    *frequency = frequency_;
    return kOk;
}

Result Buffer::QueryNotify(std::shared_ptr<Notify>* out) {
    if (out == nullptr)
        return kInvalidArg;
    out->reset();
    if (!(flags_ & kBufferCtrlPositionNotify))
        return kControlUnavailable;
    // shared_from_this needs a buffer owned by a shared_ptr, which is how Device makes them.
    try {
        *out = std::make_shared<Notify>(shared_from_this());
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kOk;
}

Result Buffer::SetNotificationPositions(std::uint32_t count, const NotifyPosition* positions) {
    if (!(flags_ & kBufferCtrlPositionNotify))
        return kControlUnavailable;
    if (count != 0 && positions == nullptr)
        return kInvalidArg;
    // Every entry is checked before anything changes, so one bad entry leaves the present list
    // whole.
    for (std::uint32_t i = 0; i < count; ++i)
        if (positions[i].event == nullptr ||
            (positions[i].offset != kNotifyOffsetStop && positions[i].offset >= bytes_))
            return kInvalidArg;
    // Copied before the lock is taken, so the mixer does not wait for the allocation. After the
    // swap this vector holds the old entries, and as it is declared before the guard they are
    // released once the lock is free.
    std::vector<NotifyPosition> list;
    try {
        list.assign(positions, positions + count);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    std::lock_guard guard(core_->lock);
    if (playing_)
        return kInvalidCall;
    notify_.swap(list);
    return kOk;
}

void Buffer::UpdateGainsLocked() {
    gains_ = GainsOf(volume_, pan_);
}

void Buffer::FireStopLocked(std::vector<EventPtr>* fired) {
    for (const NotifyPosition& n : notify_)
        if (n.offset == kNotifyOffsetStop)
            fired->push_back(n.event);
}

// Works in runs, since one request can cross the end of a looping buffer several times. Each run
// moves the cursor and adds the frames it produced to done; a null acc moves the cursor without
// mixing.
void Buffer::MixLocked(std::int32_t* acc, std::uint32_t frames, std::vector<EventPtr>* fired) {
    const MixSource source{frames_->data(), format_.channels, frameCount_, looping_};
    const std::uint64_t step = StepFor(frequency_);
    std::uint32_t done = 0;
    while (done < frames && playing_) {
        const auto from = static_cast<std::uint32_t>(position_ >> 32);
        done += MixRun(source, &position_, step, gains_, acc != nullptr ? acc + 2 * done : nullptr,
                       frames - done);
        const auto to = static_cast<std::uint32_t>(position_ >> 32);
        // Every offset whose frame the cursor has left behind in this run.
        for (const NotifyPosition& n : notify_) {
            if (n.offset == kNotifyOffsetStop)
                continue;
            // The range includes its start and excludes its end, so adjoining runs signal an
            // offset once. For a stereo run from frame 100 to 541, byte 400 (frame 100) fires now
            // and byte 2164 (frame 541) in the next run.
            const std::uint32_t at = n.offset / format_.blockAlign;
            if (at >= from && at < to)
                fired->push_back(n.event);
        }
        if (to < frameCount_)
            continue;
        if (looping_) {
            // Subtracting the length instead of setting zero keeps the fraction and any overshoot,
            // so the loop stays in time. With 1000 frames, 1001.5 becomes 1.5; the next run then
            // starts at frame 1, and the loop below signals a position at frame 0 that it would
            // miss.
            position_ -= static_cast<std::uint64_t>(frameCount_) << 32;
            // A resampled step may carry the cursor past the start as well.
            const auto past = static_cast<std::uint32_t>(position_ >> 32);
            for (const NotifyPosition& n : notify_)
                if (n.offset != kNotifyOffsetStop && n.offset / format_.blockAlign < past)
                    fired->push_back(n.event);
        } else {
            // A sound played to its end rewinds, unlike Stop, which keeps the cursor. Clearing
            // playing_ also ends the outer loop, and the rest of the request gets nothing from
            // this buffer.
            playing_ = false;
            position_ = 0;
            FireStopLocked(fired);
        }
    }
}

}  // namespace talvenia::audio
