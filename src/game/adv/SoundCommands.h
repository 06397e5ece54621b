#pragma once
// The sound commands: music (85 to 88, 286), effects (89 to 91), voices (92,
// 93), the sound stack (94 to 96) and the waits for effects and voices
// (105, 106).
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

constexpr std::uint32_t kMaxSoundTimeMs = 30000;
constexpr std::int32_t kMaxSoundVolume = 256;

// Times above 30000 compared unsigned, so a negative one is 30000 too.
constexpr std::uint32_t LimitSoundTime(std::int32_t ms) {
    const auto t = static_cast<std::uint32_t>(ms);
    return t > kMaxSoundTimeMs ? kMaxSoundTimeMs : t;
}
constexpr std::int32_t LimitSoundVolume(std::int32_t v) {
    return v < 0 ? 0 : (v > kMaxSoundVolume ? kMaxSoundVolume : v);
}

HRESULT RegisterSoundCommands();

HRESULT CmdSeWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT SeWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT SeWaitResume(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT VoiceWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
