/*
 * Makes a battle's presentation through the installed factory, or the null one while none is
 * installed. The factory is looked up at each call, so replacing it affects only presentations
 * made afterwards.
 */
#include "game/battle/logic/BattlePresentation.h"

#include "game/battle/logic/BattleLogicState.h"

namespace talvenia::game::battle {

namespace {

std::unique_ptr<IBattlePresentation> MakeNull(const SBattlePresentationArgs&) {
    return std::make_unique<CNullBattlePresentation>();
}

}  // namespace

void SetBattlePresentationFactory(BattlePresentationFactory factory) {
    BattleLogicState().presentationFactory = factory;
}

std::unique_ptr<IBattlePresentation> MakeBattlePresentation(const SBattlePresentationArgs& args) {
    const BattlePresentationFactory factory = BattleLogicState().presentationFactory;
    return factory != nullptr ? factory(args) : MakeNull(args);
}

}  // namespace talvenia::game::battle
