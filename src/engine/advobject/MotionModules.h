#pragma once
// The module types beside the null module: a preset reference, a colour
// filter, the key-frame motion that moves an object's own parameters, and
// two passing motions (vibrate, shake) that only touch the per-frame deltas.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/advobject/Module.h"
#include "engine/animation/KeyFrame.h"

namespace talvenia::engine::AdvObject {

class CPresetModuleSet;

// A module whose parameter record is the plain struct P, set and read whole.
// False, reported, for a null block or one of another size.
bool CheckParamBlock(const void* data, std::size_t size, std::size_t expected);

// Reads or writes the record's fields (each folded into the CRC); a short
// buffer is reported and gives E_FAIL.
HRESULT ReadParamBytes(void* fields, std::uint32_t size, const std::uint8_t** cursor,
                       std::uint32_t* remaining, std::uint16_t* crc);
HRESULT WriteParamBytes(const void* fields, std::uint32_t size, std::uint8_t** cursor,
                        std::uint32_t* remaining, std::uint16_t* crc);

// The record is also the saved block, byte for byte; a short read keeps
// the record as it was.
template <class P>
class CParamBlockModule : public CModule {
public:
    std::uint32_t GetParamSize() const override { return sizeof(P); }
    HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                       std::uint16_t* crc) override {
        P p;
        if (const HRESULT hr = ReadParamBytes(&p, sizeof p, cursor, remaining, crc); Failed(hr))
            return hr;
        params_ = p;
        return S_OK;
    }
    HRESULT WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                        std::uint16_t* crc) const override {
        return WriteParamBytes(&params_, sizeof params_, cursor, remaining, crc);
    }
    bool SetParams(const void* data, std::size_t size) override {
        if (!CheckBlock(data, size))
            return false;
        std::memcpy(&params_, data, sizeof(P));
        return true;
    }
    bool GetParams(void* data, std::size_t size) const override {
        if (!CheckBlock(data, size))
            return false;
        std::memcpy(data, &params_, sizeof(P));
        return true;
    }
    const P& Params() const { return params_; }

protected:
    static bool CheckBlock(const void* data, std::size_t size) {
        return CheckParamBlock(data, size, sizeof(P));
    }
    P params_{};
};

// ---- type 1: the filters of a preset set, looked up on every use.
class CModule_Preset : public CParamBlockModule<std::uint32_t> {
public:
    static constexpr std::uint8_t kTypeId = 1;
    static CModule* Creator(CModule* module);

    HRESULT Start() override;
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "PresetModule"; }
    std::uint32_t GetAttributes() const override;
    int GetDirtyRect(SDirtyRect* rect) const override;
    bool Filter(CVTexture* page, void* reserved, const SDirtyRect& rect,
                const SDirtyRecord* dirty) override;
    bool Update(std::uint32_t frameTime) override;

private:
    CPresetModuleSet* LookUp() const;
    CPresetModuleSet* found_ = nullptr;
};

// ---- type 102: paints the cell rectangle one solid colour.
#pragma pack(push, 1)
struct SColourFilterParams {
    std::uint16_t opacity = 0;  // kept and described only
    std::uint8_t blend = 0;     // kept and described only
    std::uint32_t colour = 0;   // red in the low byte
};
#pragma pack(pop)
static_assert(sizeof(SColourFilterParams) == 7);

class CModule_Filter_Color : public CParamBlockModule<SColourFilterParams> {
public:
    static constexpr std::uint8_t kTypeId = 102;
    static CModule* Creator(CModule* module);

    // As the block's, with the failure reported here too.
    HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                       std::uint16_t* crc) override;
    HRESULT Start() override { return S_OK; }
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "Filter-Color"; }
    std::uint32_t GetAttributes() const override { return kFilterModule; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyWhole; }
    bool Filter(CVTexture* page, void* reserved, const SDirtyRect& rect,
                const SDirtyRecord* dirty) override;
};

// ---- type 103: the object's own parameters follow timed keys.
namespace motion {
// Option bits.
constexpr std::uint32_t kFrame = 0x10;
constexpr std::uint32_t kOffset = 0x20;
constexpr std::uint32_t kPosition = 0x40;
constexpr std::uint32_t kScale = 0x80;
constexpr std::uint32_t kRotation = 0x100;
constexpr std::uint32_t kOpacity = 0x200;
constexpr std::uint32_t kBaseTaken = 0x1000;
constexpr std::uint32_t kRelative = 0x2000;
// Interpolation kinds.
constexpr std::uint8_t kHold = 0;
constexpr std::uint8_t kStep = 1;
constexpr std::uint8_t kLinear = 2;
constexpr std::uint8_t kSpline = 3;
constexpr std::uint32_t kMaxKeys = 30000;
// Time of the first key until the base is taken: the loop's way back.
constexpr std::int32_t kReturnLength = 1000;
}  // namespace motion

struct SKeyFrameMotionKey {
    std::int32_t time = 0;
    std::uint8_t frame = 0;
    std::uint8_t offsetKind = 0, positionKind = 0, scaleKind = 0, rotationKind = 0, opacityKind = 0;
    std::int16_t opacity = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t scaleX = 0, scaleY = 0;
    std::int32_t rotation = 0;
};

struct SKeyFrameMotionParams {
    std::uint16_t count = 0;
    std::uint32_t option = 0;
    std::int32_t offsetX = 0, offsetY = 0, x = 0, y = 0, scaleX = 0, scaleY = 0, rotation = 0;
    std::int16_t opacity = 0;
    SKeyFrameMotionKey* keys = nullptr;
};

// Saved bytes of one key under an option.
std::uint32_t KeyFrameMotionKeySize(std::uint32_t option);
// The motion interpolator over SKeyFrameMotionKey values.
bool InterpolateMotionKeys(void* destination, const SKeyFrame keys[4], std::int32_t fraction,
                           std::uint32_t valueSize);

class CModule_Animation_KeyFrameMotion : public CModule {
public:
    static constexpr std::uint8_t kTypeId = 103;
    static CModule* Creator(CModule* module);

    ~CModule_Animation_KeyFrameMotion() override;
    std::uint32_t GetParamSize() const override;
    HRESULT ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                       std::uint16_t* crc) override;
    HRESULT WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                        std::uint16_t* crc) const override;
    HRESULT Start() override;
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "Animation-KeyFrameMotion"; }
    std::uint32_t GetAttributes() const override { return kMotion; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyNothing; }
    bool SetParams(const void* data, std::size_t size) override;
    bool GetParams(void* data, std::size_t size) const override;
    bool Update(std::uint32_t frameTime) override;
    bool IsPlaying() const override { return Playing(); }
    bool Finish() override { return FinishMotion(); }

    const SKeyFrameMotionParams& Params() const { return params_; }

private:
    // Also run by the destructor, where no override may be called.
    bool Playing() const { return !sequencer_.IsAtEnd(); }
    bool FinishMotion();
    void Apply();
    void Stop();
    SKeyFrameMotionParams params_;
    std::unique_ptr<SKeyFrameMotionKey[]> keys_;
    CKeyFrameSequence sequence_;
    CKeyFrameSequencer sequencer_;
};

// ---- types 104 and 105: passing motions on the deltas.
namespace tempmotion {
constexpr std::uint32_t kUniformScale = 0x1;
constexpr std::uint32_t kEndObject = 0x10000000;
constexpr std::uint32_t kEndModule = 0x20000000;
constexpr std::uint32_t kEndless = 0xFFFFFFFFu;
}  // namespace tempmotion

// The random byte table of the vibrate motion, filled from the program's
// generator at its first use; R(n) reads entry n modulo its size, signed.
constexpr std::uint32_t kVibrateTableSize = 0x40000;
std::int32_t VibrateRandom(std::uint32_t n);

struct SVibrateParams {
    std::uint32_t option = 0;
    std::uint32_t time = 0;
    std::uint32_t interval = 0;
    std::uint32_t speed = 0;
    std::int32_t begin[5] = {};  // x, y, sx, sy, ang
    std::int32_t end[5] = {};
};
static_assert(sizeof(SVibrateParams) == 56);

class CModule_TempMotion_Vibrate : public CParamBlockModule<SVibrateParams> {
public:
    static constexpr std::uint8_t kTypeId = 104;
    static CModule* Creator(CModule* module);
    // Random tables: position x, y; scale sx, sy; rotation.
    struct Tables {
        std::int32_t x[9], y[9], sx[9], sy[9], ang[9];
    };

    HRESULT Start() override;
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "TempMotion-Vibrate"; }
    std::uint32_t GetAttributes() const override { return 0; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyNothing; }
    bool Update(std::uint32_t frameTime) override;
    bool IsPlaying() const override { return started_ && elapsed_ < run_.time; }

    const Tables& RandomTables() const { return tables_; }
    std::uint32_t GetIndex() const { return index_; }
    std::uint32_t GetPhase() const { return phase_; }

private:
    void DrawTables();
    std::int32_t Wave(const std::int32_t* table, std::int32_t range) const;
    bool started_ = false;
    SVibrateParams run_;
    std::uint32_t elapsed_ = 0, tick_ = 0, phase_ = 0, index_ = 0;
    std::int32_t range_[5] = {};
    Tables tables_{};
};

#pragma pack(push, 1)
struct SShakeParams {
    std::uint32_t option = 0;
    std::uint32_t mode = 0;  // 0 triangle, 1 sine
    std::uint32_t interval = 0;
    std::int32_t rangeX = 0, rangeY = 0;
    std::uint32_t time = 0;   // one full swing
    std::uint32_t cycle = 0;  // half-waves
    std::uint8_t half = 0;
};
#pragma pack(pop)
static_assert(sizeof(SShakeParams) == 29);

class CModule_TempMotion_Shake : public CParamBlockModule<SShakeParams> {
public:
    static constexpr std::uint8_t kTypeId = 105;
    static CModule* Creator(CModule* module);

    HRESULT Start() override;
    bool GetDescription(char* buffer, std::size_t size) const override;
    std::uint8_t GetTypeId() const override { return kTypeId; }
    const char* GetName() const override { return "TempMotion-Shake"; }
    std::uint32_t GetAttributes() const override { return 0; }
    int GetDirtyRect(SDirtyRect*) const override { return kDirtyNothing; }
    bool Update(std::uint32_t frameTime) override;
    bool IsPlaying() const override { return started_ && done_ < cycle_; }

    std::uint32_t GetTime() const { return time_; }
    std::uint32_t GetHalfWavesDone() const { return done_; }
    std::uint32_t GetHalfWave() const { return halfWave_; }

private:
    bool started_ = false;
    std::int32_t outX_ = 0, outY_ = 0;
    std::uint32_t done_ = 0, time_ = 0, mode_ = 0, cycle_ = 0, halfWave_ = 0, peaks_ = 0;
    std::int32_t rangeX_ = 0, rangeY_ = 0;
};

// Ends the owner or the module once a passing motion is over.
void EndTempMotion(CModule* module, std::uint32_t option);

}  // namespace talvenia::engine::AdvObject
