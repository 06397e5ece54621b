#pragma once
// The headless chooser: answers the dialog by a script of steps separated
// by ';' (spaces ignored), applied in order:
//   ok | cancel               the answer (ok when the script has none)
//   window | fullscreen       the screen kind
//   mode=WxH[@R]              a resolution offered by the adapter
//   adapter=N                 an adapter by number
//   vsync|tnl|mipmap|vs|ps=0|1  the five options
//   dontshow                  do not show the dialog at later starts
//   settings                  sends the settings event
// A mode the adapter does not offer, or an adapter it does not have, is
// ignored; the program refuses a script with unknown or malformed steps at
// start (BootScriptIsWellFormed).
#include <string>
#include <string_view>

#include "platform/bootcfg/BootCfg.h"

namespace talvenia::bootcfg {

// Whether every step of script is one of the above, with its value's form.
bool BootScriptIsWellFormed(std::string_view script);

class CScriptedChooser : public IChooser {
public:
    explicit CScriptedChooser(std::string script) : script_(std::move(script)) {}
    std::uint32_t Choose(const gpu::Runtime& runtime, const char* caption, Choice* choice,
                         EventCallback event) override;
    int SettingsEvents() const { return settingsEvents_; }

private:
    std::string script_;
    int settingsEvents_ = 0;
};

// The SDL-drawn chooser; kOutcomeCancel when no window can be opened.
class CSdlChooser : public IChooser {
public:
    std::uint32_t Choose(const gpu::Runtime& runtime, const char* caption, Choice* choice,
                         EventCallback event) override;
};

// True when a display to draw the chooser on exists.
bool HasDisplay();

}  // namespace talvenia::bootcfg
