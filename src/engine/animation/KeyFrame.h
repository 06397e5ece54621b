#pragma once
// Timed key frames turned into a value that changes over time. A sequence
// holds the frames of one motion; a sequencer plays one of its bound
// sequences, keeping the keys around the current moment in a ring of four
// and handing them, with the position inside the current segment, to an
// interpolation function. The value is an opaque block of a size each user
// defines; time is in whatever unit the user feeds in.
#include <cstdint>
#include <memory>

namespace talvenia::engine {

class CKeyFrameSequence;

// One input frame of SetFrames. The sequence keeps the value pointer.
struct SKeyFrameSource {
    std::int32_t length = 0;  // or, with kKeyFramePositions, the absolute position
    std::uint32_t user = 0;
    const void* value = nullptr;
};

// A frame of a sequence, and an entry of a sequencer's key ring.
struct SKeyFrame {
    const CKeyFrameSequence* sequence = nullptr;
    const void* value = nullptr;
    std::uint32_t index = 0;
    // From the previous frame; frame 0's is the loop's way back to it.
    std::int32_t length = 0;
    std::int32_t time = 0;
    std::uint32_t user = 0;
};

// Play modes (bits 0-1; 3 plays as once) and SetFrames options.
constexpr std::uint32_t kKeyFrameOnce = 0;
constexpr std::uint32_t kKeyFrameRepeat = 1;
constexpr std::uint32_t kKeyFrameLoop = 2;
constexpr std::uint32_t kKeyFrameModeMask = 0x3;
constexpr std::uint32_t kKeyFramePositions = 0x10;
constexpr std::uint32_t kKeyFrameFrame1MayBeEmpty = 0x100;
constexpr std::uint32_t kKeyFrameFrame0MayBeEmpty = 0x200;
constexpr std::uint32_t kKeyFrameLeavingLengths = 0x400;
constexpr std::int32_t kKeyFrameMaxLength = 0x7fff;
constexpr std::uint32_t kKeyFrameMaxCount = 0x0fffffff;

// (destination, keys {previous, current, next, after next}, 16-bit fraction
// of the current segment, value size).
using KeyFrameInterpolator = bool (*)(void* destination, const SKeyFrame keys[4],
                                      std::int32_t fraction, std::uint32_t valueSize);

// The current key's value below half the segment, the next key's from half on.
bool DefaultKeyFrameInterpolator(void* destination, const SKeyFrame keys[4], std::int32_t fraction,
                                 std::uint32_t valueSize);

class CKeyFrameSequence {
public:
    CKeyFrameSequence() = default;
    virtual ~CKeyFrameSequence() = default;
    CKeyFrameSequence(const CKeyFrameSequence&) = delete;
    CKeyFrameSequence& operator=(const CKeyFrameSequence&) = delete;

    // False (reported, sequence unchanged) for a length out of bounds; false
    // without a report for no frames or too many.
    bool SetFrames(std::uint32_t count, const SKeyFrameSource* sources, std::uint32_t options);
    void Clear();

    std::uint32_t GetFlags() const { return flags_; }
    std::uint32_t GetPlayMode() const;
    std::uint32_t GetFrameCount() const { return count_; }
    const SKeyFrame& GetFrame(std::uint32_t i) const { return frames_[i]; }
    std::int32_t GetTotalLength() const { return total_; }

private:
    std::uint32_t flags_ = 0;
    std::unique_ptr<SKeyFrame[]> frames_;
    std::uint32_t count_ = 0;
    std::int32_t total_ = 0;
};

class CKeyFrameSequencer {
public:
    static constexpr std::uint32_t kStarted = 0x1;
    static constexpr std::uint32_t kAtEnd = 0x2;
    // A slot number with any of these bits names the current key's sequence.
    static constexpr std::uint32_t kCurrentSlot = 0xF0000000u;

    CKeyFrameSequencer();
    virtual ~CKeyFrameSequencer() = default;
    CKeyFrameSequencer(const CKeyFrameSequencer&) = delete;
    CKeyFrameSequencer& operator=(const CKeyFrameSequencer&) = delete;

    bool Allocate(std::uint32_t slots, std::uint32_t valueSize);
    void Free();
    // Refuses a sequence without frames or built with option 0x100 or 0x400;
    // replacing the sequence in use stops playback.
    bool SetSequence(std::uint32_t slot, const CKeyFrameSequence* sequence);
    const CKeyFrameSequence* GetSequence(std::uint32_t slot, bool needsFrames) const;
    void SetInterpolator(KeyFrameInterpolator interpolator);
    bool Start(std::uint32_t slot);
    bool StartAt(std::uint32_t slot, std::int32_t time);
    bool Advance(std::int32_t time);
    // Previous, current, next and after-next keys; their values are the
    // ring's buffers, valid until the next Advance or Start.
    bool GetKeys(SKeyFrame* keys, std::int32_t* fraction) const;
    bool Evaluate(void* destination, SKeyFrame* keys, std::int32_t* fraction) const;
    bool HasRepeatingSequence() const;

    std::uint32_t GetFlags() const { return flags_; }
    bool IsAtEnd() const { return (flags_ & kAtEnd) != 0; }
    std::int32_t GetCurrentTime() const { return currentTime_; }
    std::int32_t GetTotalElapsed() const { return totalElapsed_; }
    std::uint32_t GetWrapCount() const { return wraps_; }

private:
    SKeyFrame& Ring(std::uint32_t offset) { return ring_[(current_ + offset) & 3]; }
    const SKeyFrame& Ring(std::uint32_t offset) const { return ring_[(current_ + offset) & 3]; }
    void Load(SKeyFrame& entry, const CKeyFrameSequence& sequence, std::uint32_t frame);
    void LoadStart(const CKeyFrameSequence& sequence);

    std::uint32_t flags_ = 0;
    std::unique_ptr<const CKeyFrameSequence*[]> slots_;
    std::uint32_t slotCount_ = 0;
    std::int32_t totalElapsed_ = 0;
    std::int32_t currentTime_ = 0;
    std::int32_t phase_ = 0;
    std::uint32_t wraps_ = 0;
    SKeyFrame ring_[4];
    std::unique_ptr<std::uint8_t[]> buffers_[4];
    std::uint8_t current_ = 0;
    std::uint32_t valueSize_ = 0;
    KeyFrameInterpolator interpolator_;
};

}  // namespace talvenia::engine
