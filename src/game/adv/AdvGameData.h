#pragma once
// The chunks of a story scene that belong to parts outside the story
// itself: the skill-bullet table and the strategy-map section, written and
// read by the story's own (StorySlgExtras.h). This base writes and reads
// nothing, for tests of the story alone.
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

// Null restores the story's own.
void SetAdvSceneExtras(IAdvSceneExtras* extras);
IAdvSceneExtras& AdvSceneExtras();

}  // namespace talvenia::AdvPart
