/*
 * Keeps the offered tutorials in order of first offer, beside one mission entry that each call
 * overwrites, in a single object built on first use. Null texts are stored as empty ones.
 */
#include "game/world/model/SlgTutorial.h"

namespace talvenia::game::slg {

namespace {
std::string TextOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}
}  // namespace

void CSLGTutorial::Clear() {
    list_.clear();
    missionInfo_ = {};
}

void CSLGTutorial::SetMissionInfo(const char* label, const char* scenario) {
    missionInfo_ = {{TextOf(label), TextOf(scenario), std::string()}};
}

HRESULT CSLGTutorial::AddTutorial(const char* label, const char* scenario, const char* name) {
    const std::string key = TextOf(name);
    // The name alone decides: a repeated name with another label is dropped.
    for (const STutorialEntry& entry : list_)
        if (entry.text[2] == key)
            return S_FALSE;
    list_.push_back({{TextOf(label), TextOf(scenario), key}});
    return S_OK;
}

const STutorialEntry* CSLGTutorial::GetTutorial(int n) const {
    if (n < 1 || n > CountTutorials())
        return nullptr;
    // n = 1 gives list_[0]. The pointer may dangle once the list grows or is cleared.
    return &list_[static_cast<std::size_t>(n - 1)];
}

CSLGTutorial& SLGTutorial() {
    static CSLGTutorial tutorial;
    return tutorial;
}

}  // namespace talvenia::game::slg
