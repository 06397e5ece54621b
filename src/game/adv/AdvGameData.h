#pragma once
// The chunks of a story scene that belong to parts outside the story
// itself: the skill-bullet table and the strategy-map section. Those parts
// install an implementation; the default writes and reads nothing.
#include "lib/base/HResult.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::AdvPart {

class CTWork_Adventure;

class IAdvSceneExtras {
public:
    virtual ~IAdvSceneExtras() = default;
    virtual void RebuildSkillBullets() {}
    // A game clear starts the strategy map over.
    virtual void ResetSlgForGameClear() {}
    virtual HRESULT WriteSkillBullets(lib::IRWFile*) { return S_OK; }
    virtual HRESULT ReadSkillBullets(lib::IRFile*) { return S_OK; }
    virtual HRESULT WriteSlgSection(lib::IRWFile*) { return S_OK; }
    virtual HRESULT ReadSlgSection(lib::IRFile*) { return S_OK; }
};

// Null restores the default.
void SetAdvSceneExtras(IAdvSceneExtras* extras);
IAdvSceneExtras& AdvSceneExtras();

}  // namespace talvenia::AdvPart
