#pragma once
#include "engine/task/TaskInfo.h"
#include "game/extras/AppendixCommon.h"

namespace talvenia::game {

HRESULT TMakeAppendixRm(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res);

}  // namespace talvenia::game
