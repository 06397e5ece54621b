/*
 * Provides makers for two extras screens that ignore their arguments, create nothing and answer
 * E_NOTIMPL.
 */
#include "game/extras/AppendixCg.h"
#include "game/extras/AppendixRm.h"

namespace talvenia::game {

HRESULT TMakeAppendixCg(CTaskInfo**, CTaskInfo*, CAppendixCommonRes*) {
    return E_NOTIMPL;
}

HRESULT TMakeAppendixRm(CTaskInfo**, CTaskInfo*, CAppendixCommonRes*) {
    return E_NOTIMPL;
}

}  // namespace talvenia::game
