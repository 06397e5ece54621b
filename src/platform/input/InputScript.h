#pragma once
// The replay text: a recorded or hand-written session of input events, one
// per line,
//   <frame> <type> <device> <code> <x> <y>
// decimal numbers (code also 0x-hexadecimal), '#' starts a comment, blank
// lines are skipped. Frames never decrease. An event of frame N is delivered
// before frame N runs. The headless platform feeds the program from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/os/Result.h"

namespace talvenia::input {

constexpr os::Result kScriptOk = os::S_OK;
constexpr os::Result kScriptInvalid = os::HR_INVALID_DATA;
constexpr std::size_t kScriptLineLimit = 256;

// Parses a whole script. kScriptInvalid, with the 1-based line in *badLine,
// for an unknown type, a number out of its field's range, a missing or extra
// field, a line over kScriptLineLimit characters or a frame that goes back.
os::Result ParseInputScript(const char* text, std::size_t size, std::vector<InputEvent>* out,
                            std::size_t* badLine);
// One event as a line with its "\n"; ParseInputScript reads it back.
std::string FormatInputEvent(const InputEvent& event);

// Hands out a parsed script frame by frame.
class CInputReplay {
public:
    void Load(std::vector<InputEvent> events);
    // Appends to out every event not yet taken whose frame is at most frame.
    void Take(std::uint32_t frame, std::vector<InputEvent>* out);
    bool Finished() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace talvenia::input
