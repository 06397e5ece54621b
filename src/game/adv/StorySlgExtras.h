#pragma once
// The story scene's save rows that belong to the game: the skill references
// of the player beasts and the strategy map's run, after the story's own
// chunks.
#include "game/adv/AdvGameData.h"

namespace talvenia::AdvPart {

class CStorySlgExtras final : public IAdvSceneExtras {
public:
    void RebuildSkillBullets() override;
    // The map starts over but for the player's side and mana; the clear
    // counter stops at 1000.
    void ResetSlgForGameClear() override;
    HRESULT WriteSkillBullets(lib::IRWFile* file) override;
    // The save's stamp marker says which layout the references have.
    HRESULT ReadSkillBullets(lib::IRFile* file) override;
    HRESULT WriteSlgSection(lib::IRWFile* file) override;
    HRESULT ReadSlgSection(lib::IRFile* file) override;
};

// The story's own, unless a test put other extras in (SetAdvSceneExtras).
CStorySlgExtras& StorySlgExtras();

}  // namespace talvenia::AdvPart
