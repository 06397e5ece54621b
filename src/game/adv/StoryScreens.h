#pragma once
// The story's status screens: the screen manager opened with a request filled
// from the strategy map's player characters.
#include "game/adv/SubTasks.h"
#include "game/screens/ExclScreenCall.h"

namespace talvenia::AdvPart {

// The story's request as the screens take it: one character by its number
// (the status screen, an empty list when no player character has it), every
// player character (the party edit screen), or every player character that
// can take the sorvane of that number (the skill screen in learning mode).
void FillStoryScreenRequest(const SExclScreenRequest& story, game::CExclScreenCall* request);

class CStoryScreens final : public IExclScreens {
public:
    HRESULT Open(CTaskInfo* parent, const SExclScreenRequest& request, CTaskInfo** child) override;

private:
    // The manager reads it until its last message; the story opens one
    // manager at a time and waits for it to end.
    game::CExclScreenCall request_;
};

// The screens the story opens unless a test put its own in.
CStoryScreens& StoryScreens();

}  // namespace talvenia::AdvPart
