/*
 * Fills the script command table with the story's commands. The local table of text, break and
 * choice commands goes in first, then each command family's own registration function runs in
 * turn.
 */
#include "game/adv/AdvCommands.h"

#include "engine/scenario/ScriptCommandTable.h"
#include "game/adv/ChoiceCommands.h"
#include "game/adv/CommandSupport.h"
#include "game/adv/PictureCommands.h"
#include "game/adv/GenericCommands.h"
#include "game/adv/Object3DCommands.h"
#include "game/adv/SoundCommands.h"
#include "game/adv/SubTasks.h"
#include "game/adv/TextCommands.h"
#include "game/adv/MessageWindowCommands.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

HRESULT RegisterAdventureCommands() {
    // Each entry pairs a script command number with its handler.
    static constexpr SCommandEntry kCommands[] = {
        {1, &CmdText},      {79, &CmdLineBreak}, {80, &CmdWaitBreak},   {81, &CmdWaitBreak2},
        {82, &CmdWaitPage}, {100, &CmdChoice},   {101, &CmdChoiceCond},
    };
    // The first failure returns at once, so the families below it are then not registered.
    if (const HRESULT hr = RegisterCommandList(kCommands); Failed(hr))
        return hr;
    if (const HRESULT hr = RegisterWindowCommands(); Failed(hr))
        return hr;
    if (const HRESULT hr = RegisterSoundCommands(); Failed(hr))
        return hr;
    if (const HRESULT hr = RegisterGenericCommands(); Failed(hr))
        return hr;
    if (const HRESULT hr = RegisterSubTaskCommands(); Failed(hr))
        return hr;
    if (const HRESULT hr = RegisterObject3DCommands(); Failed(hr))
        return hr;
    // The last family's result goes straight back to the caller.
    return RegisterPictureCommands();
}

}  // namespace talvenia::AdvPart
