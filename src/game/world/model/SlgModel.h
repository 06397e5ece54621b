#pragma once
// One-call access to the strategy model for the story side: resets, the
// starting parties, player characters, and the new-game set-up with the
// difficulty's skill tables and a mission's enemy parties.
#include <cstdint>
#include <functional>

#include "lib/base/HResult.h"

#include "game/data/SkillInfo.h"

namespace talvenia::game::slg {

class CSLGCharacter;
class CSLGUnit;

struct SMapScene;

HRESULT mcrSLGInitialize();
// The model as a fresh process has it: reset, no AI routines, no scene
// source, mana 0, no automatic save taken, the camera's look-at at zero.
void ResetSlgModelState();
// Where map scenes come from by file name (the scene archive in the program,
// built scenes in the tests); none refuses every opening.
using MapSceneSource = std::function<HRESULT(const char* sceneFile, SMapScene* out)>;
void SetMapSceneSource(MapSceneSource source);
// Makes the scene's place list current: the list already held for that
// scene keeps its places' state and takes the scene's points.
HRESULT mcrSLGOpenActiveScene(const char* sceneFile);
void ResetUnitControl();
void ResetPlaceControl();
void ResetEventStack();
HRESULT mcrSLGMakePlayerUnit();
HRESULT SLGCreatePlayerCharacter(const char* displayName, int dataNumber, int level,
                                 CSLGCharacter** out = nullptr);
HRESULT ResetPlayerUnitIp();
CSLGUnit* GetFirstPlayerUnit();
CSLGUnit* GetNext(const CSLGUnit* unit);
// The model reset of the game clear: keeps the player's units, characters
// and mana.
HRESULT SLGResetAll();

// Skill sets 15-57 from the members after "N", "H" or "S"; null: the global
// sets.
// arrays: 58 sets indexed like the global ones.
HRESULT LoadDifficultySkillArrays(std::uint32_t difficulty, CSkillArray* arrays = nullptr);
HRESULT LoadCommonSkillArrays(CSkillArray* arrays = nullptr);
HRESULT ReloadSkillTables();
HRESULT TaskLocalSaveDefault();
// The model half of the game clear: the reset and the clear counter.
HRESULT ResetSLGForClear();

}  // namespace talvenia::game::slg
