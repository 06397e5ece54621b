#include "game/extras/AppendixCg.h"

namespace talvenia::game {

HRESULT TMakeAppendixCg(CTaskInfo**, CTaskInfo*, CAppendixCommonRes*) {
    return E_NOTIMPL;
}

}  // namespace talvenia::game
