// The screens the manager opens, by request code.
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScrPartyEdit.h"
#include "game/screens/ScreenStatus.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/screens/ScrProfile.h"
#include "game/screens/ScrSkill.h"
#include "game/screens/ScrSkillSwap.h"
#include "game/screens/ScrSorvane.h"

namespace talvenia::game {

namespace {

constexpr SExclScreenRow kRows[] = {
    {&TMakeScreenStatus, true},  // 0 status
    {&TMakeSkillShow, true},     // 1 skill show
    {&TMakeProfile, true},       // 2 profile
    {&TMakeSorvane, true},       // 3 sorvane
    {&TMakePartyEdit, false},    // 4 party edit
    {&TMakeSkillSwap, true},     // 5 skill swap
};

}  // namespace

const SExclScreenRow* ExclScreenRow(std::int32_t code) {
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(kRows)))
        return nullptr;
    return &kRows[code];
}

ExclScreenMaker ExclLeftPanelMaker() {
    return &TMakeScreenStatusLeft;
}

}  // namespace talvenia::game
