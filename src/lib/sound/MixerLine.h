#pragma once
// The records of the mixer's line list: lines and their mute and volume
// controls, all ring nodes. No destructor frees or unlinks anything: lines
// are freed by CMixerLine::ClearControls and by the last CMixerHandy to
// terminate, which unlinks each line, clears its controls and deletes it.
#include <cstdint>

#include "lib/container/Chain.h"

namespace talvenia::lib {

class CMixerControl : public CChain {
public:
    CMixerControl() : CChain(0) {}
    ~CMixerControl() override = default;

    // At most 63 characters and a terminator.
    void SetName(const char* text);
    // Links node just before this record (at the list's end when this is
    // the head), out of any ring it is in first.
    void AppendToRing(CMixerControl* node);
    // The first record of the ring from this one (included) whose type is
    // wanted; null when the walk comes back.
    CMixerControl* FindByType(std::uint32_t wanted);
    CMixerControl* FindLineByType(std::uint32_t wanted) { return FindByType(wanted); }

    std::uint32_t id = 0;
    std::uint32_t type = 0;
    std::uint32_t items = 0;
    char name[64] = {};
};

class CMixerControl2 : public CMixerControl {
public:
    std::uint32_t channels;
    std::uint32_t minimum;
    std::uint32_t maximum;
};

class CMixerLine : public CMixerControl {
public:
    // The newest control is the pointer; a walk from it meets it first and
    // then the others in the order they were added.
    void AddControl(CMixerControl2* control);
    void ClearControls();
    CMixerControl2* Controls() const { return controls_; }

private:
    CMixerControl2* controls_ = nullptr;
};

}  // namespace talvenia::lib
