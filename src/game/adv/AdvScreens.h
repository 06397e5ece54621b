#pragma once
// The screens the story opens over itself that other parts build: the save
// and load screen and its thumbnails' capture, and the backlog. Each opener
// starts its screen as the next root task; tests put their own in place.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

class IAdvScreens {
public:
    virtual ~IAdvScreens() = default;
    virtual HRESULT CaptureSaveScene();
    // mode 0: the scene was captured before (CaptureSaveScene).
    virtual HRESULT MakeSaveInter(bool byMouse, std::uint32_t mode);
    // *slot: -1 nothing chosen, 0 a new game, 1..100 the slot to load; the
    // screen writes it when it closes.
    virtual HRESULT MakeLoadInter(std::int32_t* slot, bool byMouse);
    virtual HRESULT MakeRecordInter(bool byMouse);
};

// Null restores the default.
void SetAdvScreens(IAdvScreens* screens);
IAdvScreens& AdvScreens();

}  // namespace talvenia::AdvPart
