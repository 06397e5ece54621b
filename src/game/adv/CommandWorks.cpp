/*
 * Destructors that end the dialog or movie task a command's work still points to.
 */
#include "game/adv/CommandWorks.h"

#include "engine/task/TaskUtility.h"

namespace talvenia::AdvPart {

CLumoWork_Dialog::~CLumoWork_Dialog() {
    if (dialog != nullptr)
        engine::EndTask(dialog);
}

CLumoWork_Movie::~CLumoWork_Movie() {
    if (movie != nullptr)
        engine::EndTask(movie);
}

}  // namespace talvenia::AdvPart
