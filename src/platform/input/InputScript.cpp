/*
 * Converts input events to and from the replay text and plays them back by frame. ParseInputScript
 * cuts the text into lines, strips comments and passes each remaining line to ParseLine, which
 * checks the six fields; one bad line discards the whole result. CInputReplay then walks the
 * parsed list with a single forward index, relying on the frame order the parser enforces.
 */
#include "platform/input/InputScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace talvenia::input {
namespace {

// Kept in EventType order: entry i names type i + 1, since the enum starts at 1. Both lookups
// depend on this.
constexpr const char* kNames[kEventTypeCount] = {
    "keydown",  "keyup",   "move",   "buttondown", "buttonup", "wheel",      "leave", "focusin",
    "focusout", "padaxis", "padhat", "padbutton",  "padadded", "padremoved", "quit",
};

// Accepts a token only if strtoll consumes all of it and the value lies in min..max. The base is
// chosen here, so a leading zero stays decimal: "010" is 10, while "0x10" is 16.
bool ParseNumber(const std::string& token, std::int64_t min, std::int64_t max, std::int64_t* out) {
    if (token.empty())
        return false;
    const char* s = token.c_str();
    int base = 10;
    if (token.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        base = 16;
    // Cleared first because strtoll sets errno on overflow but does not reset it on success.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, base);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// Splits on spaces and tabs.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> t;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty())
                t.push_back(std::move(cur));
            // A moved-from string has unspecified contents, so it is emptied before reuse.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        t.push_back(std::move(cur));
    return t;
}

bool ParseLine(const std::string& line, InputEvent* e) {
    const std::vector<std::string> t = Tokens(line);
    if (t.size() != 6 || !EventTypeFromName(t[1].c_str(), &e->type))
        return false;
    std::int64_t frame, device, code, x, y;
    if (!ParseNumber(t[0], 0, 0xFFFFFFFF, &frame) || !ParseNumber(t[2], 0, 255, &device) ||
        !ParseNumber(t[3], 0, 0xFFFF, &code) || !ParseNumber(t[4], INT32_MIN, INT32_MAX, &x) ||
        !ParseNumber(t[5], INT32_MIN, INT32_MAX, &y))
        return false;
    e->frame = static_cast<std::uint32_t>(frame);
    e->device = static_cast<std::uint8_t>(device);
    e->code = static_cast<std::uint16_t>(code);
    e->x = static_cast<std::int32_t>(x);
    e->y = static_cast<std::int32_t>(y);
    return true;
}

}  // namespace

const char* EventTypeName(EventType type) {
    const int i = static_cast<int>(type) - 1;
    return i >= 0 && i < kEventTypeCount ? kNames[i] : nullptr;
}

bool EventTypeFromName(const char* name, EventType* type) {
    for (int i = 0; i < kEventTypeCount; ++i)
        if (std::strcmp(name, kNames[i]) == 0) {
            *type = static_cast<EventType>(i + 1);
            return true;
        }
    return false;
}

os::Result ParseInputScript(const char* text, std::size_t size, std::vector<InputEvent>* out,
                            std::size_t* badLine) {
    out->clear();
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    std::uint32_t lastFrame = 0;
    while (pos < size) {
        ++lineNo;
        std::size_t end = pos;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line(text + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto fail = [&] {
            if (badLine)
                *badLine = lineNo;
            out->clear();
            return kScriptInvalid;
        };
        // The limit counts comment text too, as the comment is cut afterwards. A NUL is refused
        // because the C string functions used on the tokens would stop there and ignore what
        // follows.
        if (line.size() > kScriptLineLimit || line.find('\0') != std::string::npos)
            return fail();
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        if (Tokens(line).empty())
            continue;
        InputEvent e;
        // Equal frames pass, so several events can share one frame.
        if (!ParseLine(line, &e) || e.frame < lastFrame)
            return fail();
        lastFrame = e.frame;
        out->push_back(e);
    }
    return kScriptOk;
}

std::string FormatInputEvent(const InputEvent& e) {
    char line[128];
    const char* name = EventTypeName(e.type);
    // A type without a name is written as "?", which ParseInputScript rejects.
    std::snprintf(line, sizeof line, "%u %s %u 0x%X %d %d\n", e.frame, name ? name : "?",
                  unsigned(e.device), unsigned(e.code), e.x, e.y);
    return line;
}

void CInputReplay::Load(std::vector<InputEvent> events) {
    events_ = std::move(events);
    next_ = 0;
}

// Stops at the first later event, so the list must be sorted by frame. With frames 0, 3, 3, 7,
// Take(3) appends three events and Take(5) then appends none.
void CInputReplay::Take(std::uint32_t frame, std::vector<InputEvent>* out) {
    while (next_ < events_.size() && events_[next_].frame <= frame)
        out->push_back(events_[next_++]);
}

}  // namespace talvenia::input
