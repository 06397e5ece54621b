#pragma once
// Reads and writes the volume of one line of the program mixer
// (platform/audio/MixerLines.h). The first instance opens the mixer and
// lists its speaker destinations with their synthesizer, compact-disc and
// wave-out sources, each with its volume and mute controls; each instance
// that asks for a component type takes the first listed line of that type,
// so instances of one type bind to successive lines. The last instance to
// terminate frees the list and closes the mixer. Main thread only.
#include <cstdint>
#include <memory>

#include "lib/sound/MixerLine.h"
#include "platform/audio/MixerLines.h"

namespace talvenia::lib {

class CMixerHandy {
public:
    CMixerHandy() = default;
    ~CMixerHandy() { Term(); }
    CMixerHandy(const CMixerHandy&) = delete;
    CMixerHandy& operator=(const CMixerHandy&) = delete;

    // 1 success, 0 failure. Type 0 only keeps the mixer open. A line whose
    // channel buffer cannot be allocated is kept without its volume control.
    std::int32_t Init(std::uint32_t componentType, std::uint32_t device);
    void Term();
    std::int32_t GetVolume(std::uint32_t* value);
    // The same value into every channel.
    std::int32_t SetVolume(std::uint32_t value);
    bool HasVolumeControl() const { return volume_ != nullptr; }
    static std::uint32_t CountLines(std::uint32_t componentType);

    // The shared list's head, for tests.
    static CMixerLine& LineList();

private:
    bool BuildDetails(audio::MixerControlDetails* details);
    static void GetDstLine(audio::MixerHandle handle, std::uint32_t destinations, CMixerLine* list);

    std::int32_t initialised_ = 0;
    CMixerLine* line_ = nullptr;
    CMixerControl2* mute_ = nullptr;
    CMixerControl2* volume_ = nullptr;
    // One value per channel of the volume control.
    std::unique_ptr<std::uint32_t[]> channels_;
    std::uint32_t channelCount_ = 0;
};

// 0 reports nothing; any other code is reported at error level with its
// text, as "label( text )\n" ("MMRESULT( text )\n" without a label), an
// unknown one with its number. Returns the code.
std::uint32_t ReportMixerResult(std::uint32_t code, const char* label);

}  // namespace talvenia::lib
