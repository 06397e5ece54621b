#pragma once
// The screens the story opens over itself that other parts build: the save
// and load screen and its thumbnails' capture, and the backlog. Until the
// save and load screen lands, its openers log that and return at once, the
// load screen with nothing chosen (-1).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

class IAdvScreens {
public:
    virtual ~IAdvScreens() = default;
    virtual HRESULT CaptureSaveScene();
    virtual HRESULT MakeSaveInter(bool byMouse, std::uint32_t mode);
    // *slot: -1 nothing chosen, 0 a new game, 1..100 the slot to load.
    virtual HRESULT MakeLoadInter(std::int32_t* slot, bool byMouse);
    virtual HRESULT MakeRecordInter(bool byMouse);
};

// Null restores the default.
void SetAdvScreens(IAdvScreens* screens);
IAdvScreens& AdvScreens();

}  // namespace talvenia::AdvPart
