#pragma once
#include "engine/task/TaskInfo.h"
#include "game/extras/AppendixCommon.h"

namespace talvenia::game {

HRESULT TMakeAppendixCg(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res);

}  // namespace talvenia::game
