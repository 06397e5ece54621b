/*
 * Names mixer records, links and searches them as rings, and gives each line a separate ring of
 * controls that ClearControls deletes.
 */
#include "lib/sound/MixerLine.h"

#include <algorithm>
#include <cstring>

namespace talvenia::lib {

void CMixerControl::SetName(const char* text) {
    if (text == nullptr) {
        name[0] = '\0';
        return;
    }
    // The count includes the terminator: a 3-character text gives 4, a 100-character one is cut to
    // 64.
    const std::size_t count = std::min<std::size_t>(std::strlen(text) + 1, sizeof name);
    std::memcpy(name, text, count - 1);
    name[count - 1] = '\0';
}

void CMixerControl::AppendToRing(CMixerControl* node) {
    InsertRingNode(node, true);
}

CMixerControl* CMixerControl::FindByType(std::uint32_t wanted) {
    CChain* n = this;
    do {
        auto* record = static_cast<CMixerControl*>(n);
        if (record->type == wanted)
            return record;
        n = n->NextInRing();
    } while (n != this);
    return nullptr;
}

void CMixerLine::AddControl(CMixerControl2* control) {
    // Adding A, B and C leaves C as the head and the walk C, A, B.
    if (controls_ != nullptr)
        controls_->InsertRingNode(control, false);
    controls_ = control;
}

void CMixerLine::ClearControls() {
    if (controls_ == nullptr)
        return;
    for (CChain* n = controls_->NextInRing(); n != controls_;) {
        // Read before the node is unlinked and deleted; the head itself goes last.
        CChain* next = n->NextInRing();
        n->Unlink();
        delete static_cast<CMixerControl2*>(n);
        n = next;
    }
    delete controls_;
    controls_ = nullptr;
}

}  // namespace talvenia::lib
