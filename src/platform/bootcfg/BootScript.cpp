/*
 * Runs and checks scripts of ';'-separated steps that stand in for a player's input. One splitter
 * feeds both the check and the run, so the two agree on where a key ends and a value starts. The
 * check only parses, while the run also asks the runtime which adapters and modes exist. Steps act
 * in order on one shared choice, so an adapter step must come before the mode step that relies on
 * it.
 */
#include "platform/bootcfg/BootScript.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace talvenia::bootcfg {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The whole text must be digits: from_chars accepts no leading space or '+', and the end test
// refuses trailing text. "60Hz" fails, though 60 has been written to out by then; empty text and
// values over 32 bits fail too.
bool Number(std::string_view s, std::uint32_t* out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "WxH" or "WxH@R" (rate 0 when not given).
bool ModeText(std::string_view text, std::uint32_t* w, std::uint32_t* h, std::uint32_t* rate) {
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    *rate = 0;
    std::string_view rest = text.substr(x + 1);
    // For "1024x768@60" rest is "768@60" and at is 3. Without '@', at is npos and substr(0, npos)
    // yields the whole rest. "800x600@" is refused because its rate is empty.
    const auto at = rest.find('@');
    return Number(text.substr(0, x), w) && Number(rest.substr(0, at), h) &&
           (at == std::string_view::npos || Number(rest.substr(at + 1), rate));
}

struct Flag {
    const char* name;
    std::uint32_t bit;
};
constexpr Flag kFlags[] = {{"vsync", option::VSync},
                           {"tnl", option::HardwareTnL},
                           {"mipmap", option::MipMap},
                           {"vs", option::VertexShader},
                           {"ps", option::PixelShader}};

// Calls step (key, value, has '=') for each step of a script.
template <typename F>
void ForEachStep(std::string_view rest, F step) {
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string_view item = Trim(rest.substr(0, end));
        // A final ';' is fine: a start equal to the size gives an empty view, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto eq = item.find('=');
        const std::string_view key = Trim(item.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : Trim(item.substr(eq + 1));
        step(key, value, eq != std::string_view::npos);
    }
}

// One of the adapter's full-screen modes.
bool PickMode(const gpu::Runtime& runtime, std::uint32_t adapter, std::string_view text,
              DisplayMode* mode) {
    std::uint32_t w, h, rate;
    if (!ModeText(text, &w, &h, &rate))
        return false;
    // Order matters: a size offered in both formats is taken as X8R8G8B8. With no rate given, the
    // first mode of that size wins.
    const gpu::Format formats[] = {gpu::fmt::X8R8G8B8, gpu::fmt::R5G6B5};
    for (const gpu::Format f : formats) {
        const std::uint32_t n = runtime.GetAdapterModeCount(adapter, f);
        for (std::uint32_t i = 0; i < n; ++i) {
            gpu::DisplayMode m;
            if (runtime.EnumAdapterModes(adapter, f, i, &m) != gpu::kOk)
                continue;
            if (m.width == w && m.height == h && (rate == 0 || m.refreshRate == rate)) {
                *mode = {m.width, m.height, m.refreshRate, m.format};
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool BootScriptIsWellFormed(std::string_view script) {
    bool good = true;
    ForEachStep(script, [&](std::string_view key, std::string_view value, bool hasValue) {
        std::uint32_t a, b, c;
        if (key.empty() && !hasValue)
            return;  // an empty step, as after a final ';'
        if (key == "ok" || key == "cancel" || key == "window" || key == "fullscreen" ||
            key == "dontshow" || key == "settings") {
            // The '=' itself counts, so "ok=" is refused even with nothing after it.
            good = good && !hasValue;
            return;
        }
        if (key == "mode") {
            good = good && ModeText(value, &a, &b, &c);
            return;
        }
        if (key == "adapter") {
            good = good && Number(value, &a);
            return;
        }
        for (const Flag& f : kFlags)
            if (key == f.name) {
                // Number must come first: a is unset until it succeeds.
                good = good && Number(value, &a) && a <= 1;
                return;
            }
        good = false;
    });
    return good;
}

// The script runs to its end, so the last answer wins: "cancel;window;ok" gives ok with a window.
// The choice is edited in place and keeps its edits when the answer is cancel.
std::uint32_t CScriptedChooser::Choose(const gpu::Runtime& runtime, const char*, Choice* c,
                                       EventCallback event) {
    std::uint32_t outcome = kOutcomeOk;
    ForEachStep(script_, [&](std::string_view key, std::string_view value, bool) {
        std::uint32_t n = 0;
        if (key == "ok") {
            outcome = kOutcomeOk;
        } else if (key == "cancel") {
            outcome = kOutcomeCancel;
        } else if (key == "window") {
            c->windowed = true;
        } else if (key == "fullscreen") {
            c->windowed = false;
        } else if (key == "mode") {
            // The result can be dropped because a mode that is not found leaves c->mode untouched.
            PickMode(runtime, c->adapter, value, &c->mode);
        } else if (key == "adapter") {
            if (Number(value, &n) && n < runtime.GetAdapterCount())
                c->adapter = n;
        } else if (key == "dontshow") {
            c->dontShowAgain = true;
        } else if (key == "settings") {
            ++settingsEvents_;
            if (event)
                event(kEventSettings, nullptr);
        } else {
            // Only the named bit changes: from options 0x02, "tnl=1" gives 0x06 and "vsync=0" then
            // gives 0x04.
            for (const Flag& f : kFlags)
                if (key == f.name && Number(value, &n) && n <= 1)
                    c->options = n ? (c->options | f.bit) : (c->options & ~f.bit);
        }
    });
    return outcome;
}

}  // namespace talvenia::bootcfg
