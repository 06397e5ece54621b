#pragma once
// The interrupt background: one captured screen picture drawn over the
// whole screen, put behind dialogs and other screens that interrupt the
// scene so that the scene stays visible, frozen, while they run. The
// picture belongs to the creator.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

class CTexture;

class CTWork_InterruptBg : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_InterruptBg"; }
    std::int32_t x = 0, y = 0;
    std::int32_t width = kVirtualScreenWidth, height = kVirtualScreenHeight;
    CTexture* picture = nullptr;
};

// E_INVALIDARG for a null picture or one without its video texture; E_FAIL
// when the node or its work cannot be made.
HRESULT StartInterruptBg(CTaskInfo** slot, CTaskInfo* parent, CTexture* picture);
TaskResult InterruptBgDraw(CTaskInfo* task);

}  // namespace talvenia::engine
