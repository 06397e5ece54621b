#pragma once
// The parameter records of the four effects that survive a save, and their
// chunks in the local save: a 4-byte tag, the record's fields unpadded in
// their in-memory byte order, and the CRC-16 of tag and fields, high byte
// first. A reader refuses a wrong tag or CRC with HR_DAMAGED_DATA and
// leaves the record as it was.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::engine {

// 16.16 fixed point unless noted.
struct SVibrateBParam {
    std::int32_t amplitudeX;
    std::uint32_t amplitudeXRate;
    std::int32_t amplitudeY;
    std::uint32_t amplitudeYRate;
    std::int32_t scaleX;
    std::uint32_t scaleXRate;
    std::int32_t scaleY;
    std::uint32_t scaleYRate;
    std::int32_t rotation;
    std::uint32_t rotationRate;
    std::int32_t speed;
    std::uint32_t duration;      // ms; 0 = until stopped
    std::uint32_t minimumSteps;  // 0xFFFFFFFF = endless
    friend bool operator==(const SVibrateBParam&, const SVibrateBParam&) = default;
};

struct SShakeParam {
    std::int32_t amplitudeX;
    std::int32_t amplitudeY;
    std::uint32_t period;  // ms of a full swing
    std::uint32_t count;   // half-swings; 0 = endless
    std::uint32_t wave;    // 0 triangle, 1 sine
    std::uint8_t dying;
    friend bool operator==(const SShakeParam&, const SShakeParam&) = default;
};

struct SFocusLineParam {
    std::uint32_t flags;  // bit 0 radial blur, bit 1 flicker
    std::int32_t centreX;
    std::int32_t centreY;
    std::uint32_t interval;     // ms, 1 to 1000
    std::uint32_t perInterval;  // 1 to 100
    std::uint32_t life;         // ms, 1 to 1000
    float lengthMin;
    float lengthMax;
    std::int32_t widthMin;
    std::int32_t widthMax;
    std::uint8_t alpha;
    std::uint32_t colour;  // 0x00BBGGRR
    std::uint8_t blur;
    friend bool operator==(const SFocusLineParam&, const SFocusLineParam&) = default;
};

struct SSmoothParam {
    std::uint32_t level;  // 1 to 10
    std::uint32_t distance;
    std::uint32_t alpha;  // low 16 bits, cut to 255
    friend bool operator==(const SSmoothParam&, const SSmoothParam&) = default;
};

// Null file or record: E_INVALIDARG. Readers take any readable file. A failed transfer is reported
// and returned.
HRESULT SaveVibrateB(IRWFile* file, const SVibrateBParam* record);
HRESULT LoadVibrateB(IRFile* file, SVibrateBParam* record);
HRESULT SaveShake(IRWFile* file, const SShakeParam* record);
HRESULT LoadShake(IRFile* file, SShakeParam* record);
HRESULT SaveFocusLine(IRWFile* file, const SFocusLineParam* record);
HRESULT LoadFocusLine(IRFile* file, SFocusLineParam* record);
HRESULT SaveSmooth(IRWFile* file, const SSmoothParam* record);
HRESULT LoadSmooth(IRFile* file, SSmoothParam* record);

}  // namespace talvenia::engine
