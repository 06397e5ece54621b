#pragma once
// The full-screen effects of a story scene: vibration, flash, surprise,
// shake, focus lines, eso animations and the smoothing filter. A timed
// effect is waited for; an endless one (time 0, shake count 0, smoothing)
// runs on and is kept in a resume record so that it survives a save.
#include <cstdint>
#include <string>

#include "engine/screenfx/EffectChunk.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

class CTWork_Adventure;

// The filter layer at priority 0: effects without a layer parameter.
constexpr std::uint32_t kFilterDrawPriority = 0x6000000;
constexpr std::size_t kMaxEffectName = 260;

// Amplitudes in pixels, scale in percent, rotation in tenths of a degree.
engine::SVibrateBParam MakeVibrateBlock(std::uint32_t time, std::uint32_t speed, std::int32_t ax,
                                        std::int32_t ay, std::int32_t scaleX, std::int32_t scaleY,
                                        std::int32_t rotation);
// Cycles of -1 count as 0.
engine::SShakeParam MakeShakeBlock(std::int32_t ax, std::int32_t ay, std::uint32_t period,
                                   std::int32_t cycles, std::uint32_t extra, std::uint32_t decay);
// The file before the first ':' (lead bytes skipped), the composition after it.
void SplitEffectName(const char* name, std::string* file, std::string* composition);
// The smoothing task and its resume record.
HRESULT StartSmoothFilter(CTWork_Adventure& adv, std::uint32_t drawPriority,
                          const engine::SSmoothParam& block);

struct SSurprisePreset {
    float growth;
    std::uint32_t copyBlend, copies, fillColour, fillBlend;
    std::uint16_t copyAlpha, fillAlpha;
};
extern const SSurprisePreset kSurprisePresets[9];

}  // namespace talvenia::AdvPart
