#pragma once
// The map's windows that other parts build, as the main task calls them:
// the status screens' briefing popup is installed at start-up.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "game/screens/BriefingWindow.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

using BriefingWindowFunc = HRESULT (*)(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                       CBriefingDataList* list, std::int32_t x, std::int32_t y,
                                       std::uint32_t movePriority, std::uint32_t drawPriority);
// Null leaves no window: a call fails with E_NOTIMPL.
void SetBriefingWindow(BriefingWindowFunc func);
HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority);

}  // namespace talvenia::game::slg
