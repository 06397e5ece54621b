#include "game/battle/logic/BattlePresentation.h"

namespace talvenia::game::battle {

namespace {

std::unique_ptr<IBattlePresentation> MakeNull(const SBattlePresentationArgs&) {
    return std::make_unique<CNullBattlePresentation>();
}

BattlePresentationFactory g_factory = &MakeNull;

}  // namespace

void SetBattlePresentationFactory(BattlePresentationFactory factory) {
    g_factory = factory != nullptr ? factory : &MakeNull;
}

std::unique_ptr<IBattlePresentation> MakeBattlePresentation(const SBattlePresentationArgs& args) {
    return g_factory(args);
}

}  // namespace talvenia::game::battle
