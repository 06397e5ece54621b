#pragma once
// The program's own volume mixer: one device with a speaker destination and
// a wave-out source under it, each with a 2-channel volume (0..65535) and a
// mute. The desktop's speaker volume belongs to the sound server and every
// program on it, so the settings' sliders change only this program's
// output: the speaker line is the master gain of our mix, the wave-out
// lines the gain of the voices (65535 is unity). Results are the mixer's
// own codes (kMixerOk or one of the errors below).
//
// Tests can add source lines, drop controls and make a call fail.
#include <cstdint>
#include <string>

namespace talvenia::audio {

enum MixerResult : std::uint32_t {
    kMixerOk = 0,
    kMixerBadDeviceId = 2,
    kMixerAllocated = 4,
    kMixerInvalidHandle = 5,
    kMixerNoDriver = 6,
    kMixerNoMemory = 7,
    kMixerInvalidFlag = 10,
    kMixerInvalidParam = 11,
    kMixerInvalidLine = 1024,
    kMixerInvalidControl = 1025,
};

// Every call that takes flags gets this object flag with its operation.
constexpr std::uint32_t kMixerObjectHandle = 0x80000000u;
constexpr std::uint32_t kLineInfoByDestination = 0x00000000u;
constexpr std::uint32_t kLineInfoBySource = 0x00000001u;
constexpr std::uint32_t kDetailsValue = 0x00000000u;

constexpr std::uint32_t kLineSpeakers = 4;
constexpr std::uint32_t kLineSynthesizer = 0x1004;
constexpr std::uint32_t kLineCompactDisc = 0x1005;
constexpr std::uint32_t kLineWaveOut = 0x1008;
constexpr std::uint32_t kControlVolume = 0x50030001u;
constexpr std::uint32_t kControlMute = 0x20010002u;
constexpr std::uint32_t kMixerVolumeMax = 65535;

using MixerHandle = std::uint32_t;  // 0: none

struct MixerCaps {
    char name[32];
    std::uint32_t destinations;
};

// In: destination (and source for kLineInfoBySource). Out: the rest.
struct MixerLineInfo {
    std::uint32_t destination = 0;
    std::uint32_t source = 0;
    std::uint32_t lineId = 0;
    std::uint32_t componentType = 0;
    std::uint32_t channels = 0;
    std::uint32_t connections = 0;
    std::uint32_t controls = 0;
    char name[64] = {};
};

struct MixerControlInfo {
    std::uint32_t controlId = 0;
    std::uint32_t controlType = 0;
    std::uint32_t items = 0;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    char name[64] = {};
};

struct MixerControlDetails {
    std::uint32_t size = 0;  // 24
    std::uint32_t controlId = 0;
    std::uint32_t channels = 0;
    std::uint32_t items = 0;
    std::uint32_t valueSize = 0;  // 4
    std::uint32_t* values = nullptr;
};

std::uint32_t MixerGetNumDevs();
std::uint32_t MixerGetDevCaps(std::uint32_t device, MixerCaps* caps);
std::uint32_t MixerOpen(MixerHandle* handle, std::uint32_t device, std::uint32_t flags);
std::uint32_t MixerClose(MixerHandle handle);
std::uint32_t MixerGetLineInfo(MixerHandle handle, MixerLineInfo* info, std::uint32_t flags);
// Fills count records (the line's control count) for the line.
std::uint32_t MixerGetLineControls(MixerHandle handle, std::uint32_t lineId, std::uint32_t count,
                                   MixerControlInfo* controls, std::uint32_t flags);
std::uint32_t MixerGetControlDetails(MixerHandle handle, MixerControlDetails* details,
                                     std::uint32_t flags);
std::uint32_t MixerSetControlDetails(MixerHandle handle, const MixerControlDetails* details,
                                     std::uint32_t flags);

// The gain the mix is multiplied by, per side: speaker x every wave-out line.
struct MixerGain {
    float left = 1.0f;
    float right = 1.0f;
};
MixerGain OutputMixerGain();

// For tests: the lines as at start (every volume at 65535, unmuted).
void ResetMixerLines();
// Adds a source line under the speakers; returns its source index.
std::uint32_t AddMixerSource(std::uint32_t componentType, const std::string& name, bool volume,
                             bool mute);
// The next call of that name ("mixerOpen", "mixerGetDevCaps", ...) answers code.
void FailNextMixerCall(const std::string& call, std::uint32_t code);

}  // namespace talvenia::audio
