#pragma once
// The key-framed animation of a story scene's 3D view: eleven channels
// (background colour, camera eye, target, field of view and clip range, fog
// colour and range, bloom blur, power and shade, fade colour), each with its
// own keys and interpolation, read from a definition file ("anim\<name>.def"
// as text, ".dta" in the binary form) of KeyFrame blocks:
//
//   KeyFrame 0 { CamPosition 0 200 900 spline; CamFov 4500 linear; }
//
// Numbers are decimal integers; the field of view is in hundredths of a
// degree. A channel holds its first key from 0 and its last key up to the
// animation's length (the last KeyFrame's time).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/animation/KeyFrame.h"
#include "lib/base/HResult.h"
#include "platform/os/File.h"

namespace talvenia::AdvPart {

enum ESubAnimChannel : std::uint32_t {
    kAnimBgColor,
    kAnimCamPosition,
    kAnimCamLookAt,
    kAnimCamFov,
    kAnimCamRange,
    kAnimFogColor,
    kAnimFogRange,
    kAnimBloomBlur,
    kAnimBloomPower,
    kAnimBloomShade,
    kAnimFadeColor,
    kAnimChannelCount
};

enum ESubAnimInterpolation : std::int32_t { kAnimNone, kAnimLinear, kAnimSpline };

// One key as the sequencer carries it: time, up to four values, the
// interpolation towards the channel's next key.
struct SSubAnimKey {
    std::int32_t time = 0;
    float values[4] = {};
    std::int32_t interpolation = kAnimNone;
};
static_assert(sizeof(SSubAnimKey) == 24);

// The evaluated values, one row per channel.
using SubAnimValues = std::array<std::array<float, 4>, kAnimChannelCount>;

class CObject3DSubAnimation {
public:
    CObject3DSubAnimation() = default;
    virtual ~CObject3DSubAnimation();
    CObject3DSubAnimation(const CObject3DSubAnimation&) = delete;
    CObject3DSubAnimation& operator=(const CObject3DSubAnimation&) = delete;

    // Load; a failure leaves the animation cleared.
    HRESULT LoadChecked(os::FileHandle file, std::uint32_t size, bool binary);
    // A refused statement gives HR_DAMAGED_DATA, a segment the sequencer
    // refuses E_FAIL.
    HRESULT Load(os::FileHandle file, std::uint32_t size, bool binary);
    // Another flag rebuilds the sequences; the same one restarts them.
    HRESULT SetLoop(bool loop);
    void Clear();
    void Advance(std::uint32_t milliseconds);
    void Seek(std::uint32_t milliseconds);
    void Evaluate(SubAnimValues* values) const;
    bool HasChannel(std::uint32_t index) const;
    bool IsFinished() const;
    std::int32_t GetLength() const { return length_; }
    bool IsLoop() const { return loop_; }

    // For the reader of the file.
    std::vector<SSubAnimKey>& Keys(std::uint32_t channel) { return keys_[channel]; }
    void SetLength(std::int32_t length) { length_ = length; }

private:
    HRESULT BuildSequences();
    bool Has(std::uint32_t channel) const { return !keys_[channel].empty(); }

    std::array<std::vector<SSubAnimKey>, kAnimChannelCount> keys_;
    bool loop_ = false;
    std::int32_t length_ = 0;
    std::array<engine::CKeyFrameSequence, kAnimChannelCount> sequences_;
    std::array<engine::CKeyFrameSequencer, kAnimChannelCount> sequencers_;
};

}  // namespace talvenia::AdvPart
