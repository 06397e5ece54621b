/*
 * Keeps a small in-memory tree of mixer lines and controls and derives from it the gain applied to
 * the mix. One State, reached through S(), holds everything; the calls lock it, check their
 * arguments and answer with a result code. Lines are created on the first open, capability query
 * or added source, and the calls on lines and controls need the mixer to be open. A changed
 * control makes UpdateGainLocked recompute the left and right factors and publish them as atomics.
 * ApplyMixerGain reads those without the lock, so mixing never waits for a mixer call.
 */
#include "platform/audio/MixerLines.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio/Mixer.h"

namespace talvenia::audio {

namespace {

// For a volume, values holds left and right. A mute keeps its switch in values[0], the one entry
// LineGain looks at.
struct Control {
    std::uint32_t id;
    std::uint32_t type;
    std::uint32_t values[2];
};

struct Line {
    std::uint32_t id;
    std::uint32_t type;
    std::string name;
    std::vector<Control> controls;
};

// The lock guards every member except left and right, which are atomics so that the mix can read
// them without it.
struct State {
    std::mutex lock;
    Line speakers;
    std::vector<Line> sources;
    std::uint32_t nextControl = 1;
    bool open = false;
    // Planned results by call name; TakeFailure removes an entry as it is used.
    std::map<std::string, std::uint32_t> failures;
    std::atomic<float> left{1.0f};
    std::atomic<float> right{1.0f};
};

// There is one handle value for every open, so validity also depends on State::open.
constexpr MixerHandle kHandle = 0x4D58u;

State& S() {
    static State s;
    return s;
}

// Volumes start at full and mutes off, which makes the gain of a new line exactly 1.
std::vector<Control> MakeControls(State& s, bool volume, bool mute) {
    std::vector<Control> c;
    if (volume)
        c.push_back({s.nextControl++, kControlVolume, {kMixerVolumeMax, kMixerVolumeMax}});
    if (mute)
        c.push_back({s.nextControl++, kControlMute, {0, 0}});
    return c;
}

// Needs the lock held. It touches neither open nor the published gains, so ResetMixerLines has to
// see to both.
void ResetLocked(State& s) {
    s.nextControl = 1;
    s.speakers = {0xFFFF0000u, kLineSpeakers, "Speakers", MakeControls(s, true, true)};
    s.sources.clear();
    s.sources.push_back({0, kLineWaveOut, "Wave", MakeControls(s, true, true)});
    s.failures.clear();
}

// A type of 0 marks a state not yet filled: static storage starts zeroed, and a filled speaker
// line has kLineSpeakers. Lines already set up are therefore never overwritten here.
void EnsureLines(State& s) {
    if (s.speakers.controls.empty() && s.speakers.type == 0)
        ResetLocked(s);
}

bool TakeFailure(State& s, const char* call, std::uint32_t* code) {
    auto it = s.failures.find(call);
    if (it == s.failures.end())
        return false;
    *code = it->second;
    s.failures.erase(it);
    return true;
}

// Multiplies into the caller's factors instead of setting them, so lines chain. A mute wins
// wherever it stands in the list, because later factors leave 0 at 0.
void LineGain(const Line& line, float* left, float* right) {
    for (const Control& c : line.controls) {
        if (c.type == kControlVolume) {
            *left *= static_cast<float>(c.values[0]) / kMixerVolumeMax;
            *right *= static_cast<float>(c.values[1]) / kMixerVolumeMax;
        } else if (c.type == kControlMute && c.values[0] != 0) {
            *left = 0.0f;
            *right = 0.0f;
        }
    }
}

// Needs the lock held. Speakers at 32768 and the wave line at 32768 give about 0.5 x 0.5 = 0.25.
// Sources of another type have no effect on the gain. The product is built in locals, so a reader
// never sees a half-multiplied factor.
void UpdateGainLocked(State& s) {
    float left = 1.0f, right = 1.0f;
    LineGain(s.speakers, &left, &right);
    for (const Line& l : s.sources)
        if (l.type == kLineWaveOut)
            LineGain(l, &left, &right);
    s.left.store(left);
    s.right.store(right);
}

// The pointer leads into a line's vector, so use it only while the lock is held: adding a source
// or resetting may move or destroy the control.
Control* FindControl(State& s, std::uint32_t id) {
    for (Control& c : s.speakers.controls)
        if (c.id == id)
            return &c;
    for (Line& l : s.sources)
        for (Control& c : l.controls)
            if (c.id == id)
                return &c;
    return nullptr;
}

const Line* FindLine(State& s, std::uint32_t id) {
    if (s.speakers.id == id)
        return &s.speakers;
    for (const Line& l : s.sources)
        if (l.id == id)
            return &l;
    return nullptr;
}

// With kLineInfoBySource allowed, 0x80000000 and 0x80000001 pass; 1 lacks the object bit and
// 0x80000002 is above the limit.
bool BadFlags(std::uint32_t flags, std::uint32_t allowed) {
    return (flags & kMixerObjectHandle) == 0 || (flags & ~kMixerObjectHandle) > allowed;
}

// The common checks of the two value calls; the control through *control.
std::uint32_t CheckDetailsCall(State& s, const char* call, MixerHandle handle,
                               const MixerControlDetails* details, std::uint32_t flags,
                               Control** control) {
    // A planned failure comes before the argument checks, so it is used up even by a call that
    // would have failed anyway.
    if (std::uint32_t code; TakeFailure(s, call, &code))
        return code;
    if (handle != kHandle || !s.open)
        return kMixerInvalidHandle;
    if (BadFlags(flags, kDetailsValue))
        return kMixerInvalidFlag;
    // At most two channels may pass, because the callers index the two-element values array by
    // this count.
    if (details == nullptr || details->values == nullptr || details->valueSize != 4 ||
        details->channels == 0 || details->channels > 2)
        return kMixerInvalidParam;
    *control = FindControl(s, details->controlId);
    return *control == nullptr ? kMixerInvalidControl : kMixerOk;
}

}  // namespace

std::uint32_t MixerGetNumDevs() {
    return 1;
}

std::uint32_t MixerGetDevCaps(std::uint32_t device, MixerCaps* caps) {
    State& s = S();
    std::lock_guard guard(s.lock);
    EnsureLines(s);
    if (std::uint32_t code; TakeFailure(s, "mixerGetDevCaps", &code))
        return code;
    if (device != 0)
        return kMixerBadDeviceId;
    if (caps == nullptr)
        return kMixerInvalidParam;
    std::snprintf(caps->name, sizeof caps->name, "Program mixer");
    caps->destinations = 1;
    return kMixerOk;
}

std::uint32_t MixerOpen(MixerHandle* handle, std::uint32_t device, std::uint32_t flags) {
    State& s = S();
    std::lock_guard guard(s.lock);
    EnsureLines(s);
    if (std::uint32_t code; TakeFailure(s, "mixerOpen", &code))
        return code;
    if (handle == nullptr)
        return kMixerInvalidParam;
    // Unlike in BadFlags, the object bit may be absent here; any other bit is refused.
    if ((flags & ~kMixerObjectHandle) != 0)
        return kMixerInvalidFlag;
    if (device != 0)
        return kMixerBadDeviceId;
    // Opens are not counted: a second one gets the same handle, and a single close ends both.
    s.open = true;
    *handle = kHandle;
    return kMixerOk;
}

// Closing leaves lines, control values and gain as they are, so a volume set earlier goes on
// working.
std::uint32_t MixerClose(MixerHandle handle) {
    State& s = S();
    std::lock_guard guard(s.lock);
    if (handle != kHandle || !s.open)
        return kMixerInvalidHandle;
    s.open = false;
    return kMixerOk;
}

std::uint32_t MixerGetLineInfo(MixerHandle handle, MixerLineInfo* info, std::uint32_t flags) {
    State& s = S();
    std::lock_guard guard(s.lock);
    if (std::uint32_t code; TakeFailure(s, "mixerGetLineInfo", &code))
        return code;
    if (handle != kHandle || !s.open)
        return kMixerInvalidHandle;
    if (info == nullptr)
        return kMixerInvalidParam;
    if (BadFlags(flags, kLineInfoBySource))
        return kMixerInvalidFlag;
    if (info->destination != 0)
        return kMixerInvalidLine;
    const Line* line = &s.speakers;
    if ((flags & kLineInfoBySource) != 0) {
        // The source is an index into the list. With just the wave line present, 0 is valid and 1
        // is not.
        if (info->source >= s.sources.size())
            return kMixerInvalidLine;
        line = &s.sources[info->source];
    }
    info->lineId = line->id;
    info->componentType = line->type;
    info->channels = 2;
    // Only the speaker line has others feeding it; a source reports 0 connections.
    info->connections = line == &s.speakers ? static_cast<std::uint32_t>(s.sources.size()) : 0;
    info->controls = static_cast<std::uint32_t>(line->controls.size());
    std::snprintf(info->name, sizeof info->name, "%s", line->name.c_str());
    return kMixerOk;
}

std::uint32_t MixerGetLineControls(MixerHandle handle, std::uint32_t lineId, std::uint32_t count,
                                   MixerControlInfo* controls, std::uint32_t flags) {
    State& s = S();
    std::lock_guard guard(s.lock);
    if (std::uint32_t code; TakeFailure(s, "mixerGetLineControls", &code))
        return code;
    if (handle != kHandle || !s.open)
        return kMixerInvalidHandle;
    if (BadFlags(flags, 0))
        return kMixerInvalidFlag;
    const Line* line = FindLine(s, lineId);
    if (line == nullptr)
        return kMixerInvalidLine;
    // The count must match exactly, as the loop writes that many records: for the wave line's two
    // controls, both 1 and 3 are refused.
    if (controls == nullptr || count != line->controls.size())
        return kMixerInvalidParam;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Control& c = line->controls[i];
        controls[i] = {};
        controls[i].controlId = c.id;
        controls[i].controlType = c.type;
        controls[i].maximum = c.type == kControlVolume ? kMixerVolumeMax : 1;
        std::snprintf(controls[i].name, sizeof controls[i].name, "%s %s", line->name.c_str(),
                      c.type == kControlVolume ? "Volume" : "Mute");
    }
    return kMixerOk;
}

std::uint32_t MixerGetControlDetails(MixerHandle handle, MixerControlDetails* details,
                                     std::uint32_t flags) {
    State& s = S();
    std::lock_guard guard(s.lock);
    Control* c = nullptr;
    if (const std::uint32_t code =
            CheckDetailsCall(s, "mixerGetControlDetails", handle, details, flags, &c);
        code != kMixerOk)
        return code;
    // A caller asking for one channel gets the left value alone.
    for (std::uint32_t i = 0; i < details->channels; ++i)
        details->values[i] = c->values[i];
    return kMixerOk;
}

std::uint32_t MixerSetControlDetails(MixerHandle handle, const MixerControlDetails* details,
                                     std::uint32_t flags) {
    State& s = S();
    std::lock_guard guard(s.lock);
    Control* c = nullptr;
    if (const std::uint32_t code =
            CheckDetailsCall(s, "mixerSetControlDetails", handle, details, flags, &c);
        code != kMixerOk)
        return code;
    const std::uint32_t limit = c->type == kControlVolume ? kMixerVolumeMax : 1;
    // One channel given sets both sides.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t v = details->values[details->channels == 1 ? 0 : i];
        // Too large a value is cut, not refused: a volume of 70000 is stored as 65535 and a mute
        // of 5 as 1. LineGain thus never yields a factor above 1.
        c->values[i] = v > limit ? limit : v;
    }
    UpdateGainLocked(s);
    return kMixerOk;
}

MixerGain OutputMixerGain() {
    const State& s = S();
    return {s.left.load(), s.right.load()};
}

// Reads the gain once, so a whole block is scaled by the same factors. It works on the 32-bit
// sums: 40000 at gain 0.5 becomes 20000, whereas clamping first would have cut the peak to 32767.
void ApplyMixerGain(std::int32_t* acc, std::uint32_t frames) {
    const MixerGain g = OutputMixerGain();
    // Leaving early also keeps the sums exact, since a float cannot hold every 32-bit integer.
    if (g.left == 1.0f && g.right == 1.0f)
        return;
    for (std::uint32_t i = 0; i < frames; ++i) {
        acc[2 * i] = static_cast<std::int32_t>(static_cast<float>(acc[2 * i]) * g.left);
        acc[2 * i + 1] = static_cast<std::int32_t>(static_cast<float>(acc[2 * i + 1]) * g.right);
    }
}

// Handles opened before stop working until the next MixerOpen, and the gain returns to 1 on both
// sides.
void ResetMixerLines() {
    State& s = S();
    std::lock_guard guard(s.lock);
    ResetLocked(s);
    s.open = false;
    UpdateGainLocked(s);
}

std::uint32_t AddMixerSource(std::uint32_t componentType, const std::string& name, bool volume,
                             bool mute) {
    State& s = S();
    std::lock_guard guard(s.lock);
    EnsureLines(s);
    // The index doubles as the line id, so the first added source, after the wave line at 0, gets
    // 1 for both.
    const auto index = static_cast<std::uint32_t>(s.sources.size());
    s.sources.push_back({index, componentType, name, MakeControls(s, volume, mute)});
    UpdateGainLocked(s);
    return index;
}

// A second code for the same name replaces one not yet used.
void FailNextMixerCall(const std::string& call, std::uint32_t code) {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.failures[call] = code;
}

}  // namespace talvenia::audio
