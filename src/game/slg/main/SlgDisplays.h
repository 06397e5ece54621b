#pragma once
// The map's display tasks as the main task makes and drives them. Until the
// displays are built, stand-ins draw nothing and report at once what the
// map waits for (place display 4101, artifact display 4099); the plane
// filter is a screen fade.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class ISlgDisplays {
public:
    virtual ~ISlgDisplays() = default;
    virtual HRESULT MakePlaneFilter(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    // fadeIn: from black to clear over ms; else to black (0 ms: at once).
    virtual HRESULT FilterFade(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                               std::uint32_t ms, bool fadeIn) = 0;
    virtual bool IsFilterFading(engine::CTaskInfo* filter) = 0;
    virtual void FinishFilterFade(engine::CTaskInfo* filter) = 0;
    // Ends once the main task's loading flag is clear.
    virtual HRESULT MakeWaitDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    virtual HRESULT MakePlaceDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    virtual HRESULT MakeUnitDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
    virtual HRESULT MakeArtifactDraw(engine::CTaskInfo** slot, engine::CTaskInfo* parent) = 0;
};

// Null restores the stand-ins.
void SetSlgDisplays(ISlgDisplays* displays);
ISlgDisplays& SlgDisplays();

}  // namespace talvenia::game::slg
