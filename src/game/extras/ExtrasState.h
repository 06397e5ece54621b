#pragma once
// The extras part's process-wide state in one owner: the hosts the
// application installs and the picture viewer's voice calls. ResetExtrasState
// puts it back as before start-up.
#include "game/extras/AppendixCgViewer.h"
#include "game/extras/AppendixStory.h"
#include "game/extras/AppendixVoiceSave.h"

namespace talvenia::game {

struct SExtrasState {
    SAppendixStoryHost story;
    SVoiceSaveHost voiceSave;
    const SCgVoiceSound* cgVoice = nullptr;  // null: the sound module's
};

SExtrasState& ExtrasState();
void ResetExtrasState();

}  // namespace talvenia::game
