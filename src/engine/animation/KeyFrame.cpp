/*
 * Plays timed key frames: a sequence checks and stores frames with their times, and a sequencer
 * walks through a bound sequence as time is fed in. Allocate, SetSequence and Start must come in
 * that order. Advance then turns the ring of four keys, loading keys ahead as segments are passed,
 * and Evaluate hands the keys and the fraction to the interpolator. Sequences are only borrowed
 * and must outlive their use by a sequencer, while key values are copied into the sequencer's own
 * buffers.
 */
#include "engine/animation/KeyFrame.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Times fed in add up without wrapping: a sum stops at the largest time.
std::int32_t AddTime(std::int32_t sum, std::int32_t time) {
    // The 64-bit sum cannot wrap, so the comparison sees the true total.
    const std::int64_t total = std::int64_t{sum} + time;
    return total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
}

bool RefuseFrame(const char* message, std::uint32_t frame) {
    Report(SRCLOC, ReportLevel::Error, message, frame);
    return false;
}

// The first failing bound of the sources, reported; true when all hold.
bool CheckSources(std::uint32_t count, const SKeyFrameSource* sources, std::uint32_t options) {
    const char* notPositive = text::Cp932("フレーム %u の長さが 0 以下です。");
    const char* tooLong = text::Cp932("フレーム %u の長さが上限を超えています。");
    // Frame 0 is read without a check, so the caller must have ruled out an empty list. The
    // options lift only the lower bound of the first two frames, never the upper one.
    if ((options & kKeyFrameFrame0MayBeEmpty) == 0 && sources[0].length <= 0)
        return RefuseFrame(notPositive, 0);
    if (sources[0].length > kKeyFrameMaxLength)
        return RefuseFrame(tooLong, 0);
    if (count < 2)
        return true;
    if ((options & kKeyFrameFrame1MayBeEmpty) == 0 && sources[1].length <= 0)
        return RefuseFrame(notPositive, 1);
    if (sources[1].length > kKeyFrameMaxLength)
        return RefuseFrame(tooLong, 1);
    const bool positions = (options & kKeyFramePositions) != 0;
    for (std::uint32_t i = 2; i < count; ++i) {
        const std::int64_t length = sources[i].length;
        if (!positions) {
            if (length <= 0)
                return RefuseFrame(notPositive, i);
            if (length > kKeyFrameMaxLength)
                return RefuseFrame(tooLong, i);
            continue;
        }
        // Positions are bounded by their distance from the one before: 5, 30, 30 fails at frame 2
        // with a distance of 0. The 64-bit operand keeps the subtraction from overflowing.
        const std::int64_t step = length - sources[i - 1].length;
        if (step <= 0)
            return RefuseFrame(text::Cp932("フレーム %u の長さが前のフレーム以下です。"), i);
        if (step > kKeyFrameMaxLength)
            return RefuseFrame(tooLong, i);
    }
    return true;
}

}  // namespace

bool DefaultKeyFrameInterpolator(void* destination, const SKeyFrame keys[4], std::int32_t fraction,
                                 std::uint32_t valueSize) {
    const SKeyFrame& from = fraction < 0x8000 ? keys[1] : keys[2];
    if (valueSize != 0 && destination != nullptr && from.value != nullptr)
        std::memcpy(destination, from.value, valueSize);
    // True is returned even when a null pointer or a zero size meant that nothing was copied.
    return true;
}

std::uint32_t CKeyFrameSequence::GetPlayMode() const {
    const std::uint32_t mode = flags_ & kKeyFrameModeMask;
    return mode == 3 ? kKeyFrameOnce : mode;
}

bool CKeyFrameSequence::SetFrames(std::uint32_t count, const SKeyFrameSource* sources,
                                  std::uint32_t options) {
    if (count == 0 || sources == nullptr || count > kKeyFrameMaxCount)
        return false;
    if (!CheckSources(count, sources, options))
        return false;
    // The old frames are dropped only after the checks have passed. A failed allocation below
    // therefore leaves the sequence empty, not unchanged.
    Clear();
    frames_.reset(new (std::nothrow) SKeyFrame[count]);
    if (!frames_) {
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("必要なメモリを確保できませんでした。"));
        return false;
    }
    count_ = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        SKeyFrame& f = frames_[i];
        f.index = i;
        // This link back lets Advance find the frames to load from the ring entries alone.
        f.sequence = this;
        f.user = sources[i].user;
        f.value = sources[i].value;
        if (i == 0) {
            // Frame 0 sits at time 0 whatever its length, which does not count towards the total.
            f.time = 0;
            f.length = sources[0].length;
            continue;
        }
        const std::int32_t previous = frames_[i - 1].time;
        // Source lengths 5, 10, 20 give the times 0, 10, 30 by default, 0, 5, 15 as leaving
        // lengths and 0, 10, 20 as positions. In the leaving form the last source length is not
        // used.
        if ((options & kKeyFramePositions) != 0) {
            f.time = sources[i].length;
            f.length = sources[i].length - previous;
        } else {
            f.length = (options & kKeyFrameLeavingLengths) != 0 ? sources[i - 1].length
                                                                : sources[i].length;
            f.time = previous + f.length;
        }
    }
    total_ = frames_[count - 1].time;
    // The two option bits are kept because SetSequence refuses sequences by them.
    flags_ = options & (kKeyFrameModeMask | kKeyFrameFrame1MayBeEmpty | kKeyFrameLeavingLengths);
    return true;
}

void CKeyFrameSequence::Clear() {
    frames_.reset();
    count_ = 0;
    flags_ = 0;
    total_ = 0;
}

CKeyFrameSequencer::CKeyFrameSequencer() : interpolator_(&DefaultKeyFrameInterpolator) {}

bool CKeyFrameSequencer::Allocate(std::uint32_t slots, std::uint32_t valueSize) {
    if (slots == 0 || slots > kKeyFrameMaxCount)
        return false;
    // Earlier slots and buffers are gone from here on, even if this allocation fails; the
    // interpolator stays set.
    Free();
    slots_.reset(new (std::nothrow) const CKeyFrameSequence*[slots]());
    if (!slots_)
        return false;
    if (valueSize != 0) {
        for (auto& buffer : buffers_) {
            buffer.reset(new (std::nothrow) std::uint8_t[valueSize]());
            if (!buffer) {
                Free();
                return false;
            }
        }
    }
    // Each entry keeps its buffer until Free; Load replaces only the contents. With a value size
    // of 0 the pointers are null and no value is copied.
    for (std::uint32_t i = 0; i < 4; ++i)
        ring_[i] = SKeyFrame{nullptr, buffers_[i].get(), 0, 0, 0, 0};
    slotCount_ = slots;
    valueSize_ = valueSize;
    current_ = 0;
    totalElapsed_ = currentTime_ = phase_ = 0;
    wraps_ = 0;
    flags_ = 0;
    return true;
}

void CKeyFrameSequencer::Free() {
    for (auto& buffer : buffers_)
        buffer.reset();
    for (auto& entry : ring_)
        entry = SKeyFrame{};
    slots_.reset();
    slotCount_ = 0;
    valueSize_ = 0;
    flags_ = 0;
}

bool CKeyFrameSequencer::SetSequence(std::uint32_t slot, const CKeyFrameSequence* sequence) {
    if (slot >= slotCount_)
        return false;
    if (sequence != nullptr &&
        (sequence->GetFrameCount() == 0 ||
         (sequence->GetFlags() & (kKeyFrameFrame1MayBeEmpty | kKeyFrameLeavingLengths)) != 0))
        return false;
    // Advance loads from the sequence the ring refers to, not from the slot, so playback must stop
    // when that sequence is replaced. Start has to be called again afterwards.
    if (slots_[slot] == Ring(2).sequence)
        flags_ &= ~kStarted;
    slots_[slot] = sequence;
    return true;
}

const CKeyFrameSequence* CKeyFrameSequencer::GetSequence(std::uint32_t slot,
                                                         bool needsFrames) const {
    const CKeyFrameSequence* sequence = nullptr;
    // Allocate refuses more than 0x0fffffff slots, so no real slot number carries these high bits.
    // Before the first Start the result is null.
    if ((slot & kCurrentSlot) != 0)
        sequence = Ring(0).sequence;
    else if (slot < slotCount_)
        sequence = slots_[slot];
    if (needsFrames && sequence != nullptr && sequence->GetFrameCount() == 0)
        return nullptr;
    return sequence;
}

void CKeyFrameSequencer::SetInterpolator(KeyFrameInterpolator interpolator) {
    interpolator_ = interpolator != nullptr ? interpolator : &DefaultKeyFrameInterpolator;
}

void CKeyFrameSequencer::Load(SKeyFrame& entry, const CKeyFrameSequence& sequence,
                              std::uint32_t frame) {
    const SKeyFrame& from = sequence.GetFrame(frame);
    void* buffer = const_cast<void*>(entry.value);  // the ring's own buffer
    entry.index = from.index;
    entry.sequence = from.sequence;
    entry.length = from.length;
    entry.time = from.time;
    entry.user = from.user & 0xFFFF;
    // A frame without a value leaves the buffer's contents as they were.
    if (valueSize_ != 0 && buffer != nullptr && from.value != nullptr)
        std::memcpy(buffer, from.value, valueSize_);
}

void CKeyFrameSequencer::LoadStart(const CKeyFrameSequence& sequence) {
    const std::uint32_t count = sequence.GetFrameCount();
    const std::uint32_t last = count - 1;
    const bool loop = sequence.GetPlayMode() == kKeyFrameLoop;
    // Frame 0 serves as both previous and current key, as nothing precedes it. Three frames fill
    // the ring with 0, 0, 1, 2; two frames give 0, 0, 1, 0 in loop mode and 0, 0, 1, 1 otherwise.
    Load(ring_[0], sequence, 0);
    for (std::uint32_t i = 1; i < 4; ++i) {
        const std::uint32_t frame = i - 1;
        Load(ring_[i], sequence, loop ? frame % count : (frame > last ? last : frame));
    }
    current_ = 1;
}

bool CKeyFrameSequencer::Start(std::uint32_t slot) {
    const CKeyFrameSequence* sequence = GetSequence(slot, true);
    if (sequence == nullptr)
        return false;
    LoadStart(*sequence);
    totalElapsed_ = currentTime_ = phase_ = 0;
    wraps_ = 0;
    flags_ = (flags_ | kStarted) & ~kAtEnd;
    return true;
}

bool CKeyFrameSequencer::StartAt(std::uint32_t slot, std::int32_t time) {
    // A time of 0 or less leaves playback at the first key and still counts as success.
    return Start(slot) && Advance(time);
}

bool CKeyFrameSequencer::Advance(std::int32_t time) {
    if ((flags_ & kStarted) == 0)
        return false;
    if (time <= 0)
        return true;
    totalElapsed_ = AddTime(totalElapsed_, time);
    phase_ = AddTime(phase_, time);
    // Each pass uses up one segment, so a long step can cross several keys and the rest carries
    // over. With lengths 5, 10, 20, Advance(12) from the start ends 2 units into the second
    // segment, at current time 12.
    while (phase_ >= Ring(1).length) {
        // A segment without length would never be left.
        if (Ring(1).length <= 0) {
            flags_ |= kAtEnd;
            break;
        }
        phase_ -= Ring(1).length;
        flags_ &= ~kAtEnd;
        const std::uint8_t old = current_;
        current_ = static_cast<std::uint8_t>((current_ + 1) & 3);
        SKeyFrame& cur = Ring(0);
        SKeyFrame& next = Ring(1);
        SKeyFrame& fill = Ring(2);
        // The index falls only where a loop goes from its last frame to frame 0, so a loop of one
        // frame adds no wraps.
        if (ring_[old].index > cur.index)
            ++wraps_;
        const CKeyFrameSequence& sequence = *next.sequence;
        const std::uint32_t count = sequence.GetFrameCount();
        const std::uint32_t last = count - 1;
        const std::uint32_t mode = sequence.GetPlayMode();
        if (mode == kKeyFrameLoop) {
            Load(fill, sequence, (next.index + 1) % count);
        } else if (mode == kKeyFrameRepeat && next.index == cur.index &&
                   next.sequence == cur.sequence && next.index == last) {
            // The last key is reached, so repeat mode jumps to the start keys with no segment
            // leading back. The time left over counts in the new round.
            LoadStart(sequence);
            ++wraps_;
        } else {
            std::uint32_t g = next.index + 1;
            if (g >= count) {
                g = last;
                // On first arrival at the last key, an extra turn of the ring leaves all four
                // entries on that key, so later steps hold its value. Ring(3) must be loaded
                // before current_ moves, because afterwards it names another entry; fill stays
                // bound to its own.
                if (ring_[old].index != cur.index && cur.index == last) {
                    Load(Ring(3), sequence, last);
                    current_ = static_cast<std::uint8_t>((current_ + 1) & 3);
                    flags_ |= kAtEnd;
                }
                // With a single slot the flag goes up as soon as the next key is the last one,
                // while the final segment is still running.
                if (slotCount_ == 1)
                    flags_ |= kAtEnd;
            }
            Load(fill, sequence, g);
        }
    }
    // The phase keeps running on a held last key, so this time can exceed the total length.
    currentTime_ = AddTime(Ring(0).time, phase_);
    return true;
}

bool CKeyFrameSequencer::GetKeys(SKeyFrame* keys, std::int32_t* fraction) const {
    if ((flags_ & kStarted) == 0)
        return false;
    if (keys != nullptr) {
        // In a ring of four, an offset of 3 is one step back.
        keys[0] = Ring(3);
        keys[1] = Ring(0);
        keys[2] = Ring(1);
        keys[3] = Ring(2);
    }
    if (fraction != nullptr) {
        // Advance keeps the phase below a positive segment length, so the fraction stays under
        // 65536: 2 of 20 units gives 6553. The product needs 64 bits.
        const std::int32_t length = Ring(1).length;
        *fraction =
            length <= 0 ? 0 : static_cast<std::int32_t>(std::int64_t{phase_} * 65536 / length);
    }
    return keys != nullptr || fraction != nullptr;
}

bool CKeyFrameSequencer::Evaluate(void* destination, SKeyFrame* keys,
                                  std::int32_t* fraction) const {
    if ((flags_ & kStarted) == 0 || destination == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The interpolator needs both the keys and the fraction, so local ones serve a caller who
    // passed null.
    SKeyFrame local[4];
    std::int32_t localFraction = 0;
    SKeyFrame* k = keys != nullptr ? keys : local;
    std::int32_t* f = fraction != nullptr ? fraction : &localFraction;
    (void)GetKeys(k, f);  // started and both outputs given: always true
    return interpolator_(destination, k, *f, valueSize_);
}

bool CKeyFrameSequencer::HasRepeatingSequence() const {
    // Empty slots are skipped; one bound sequence with nonzero mode bits is enough.
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
        if (slots_[i] != nullptr && (slots_[i]->GetFlags() & kKeyFrameModeMask) != 0)
            return true;
    }
    return false;
}

}  // namespace talvenia::engine
