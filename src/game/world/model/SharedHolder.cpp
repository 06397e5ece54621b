/*
 * Counts holders of a heap unit through one shared block; the release that brings the count to
 * zero unlinks the unit and deletes it with the block.
 */
#include "game/world/model/SharedHolder.h"

#include <new>

#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game::slg {

CSharedHolder::CSharedHolder(CSLGUnit* unit) {
    if (unit) {
        block_ = new (std::nothrow) SBlock{1, unit};
        if (!block_) {
            // No block means no holder will ever delete the unit, so it goes here.
            delete unit;
        }
    }
}

void CSharedHolder::Assign(const CSharedHolder& other) {
    if (block_ == other.block_) {
        return;
    }
    Release();
    block_ = other.block_;
    if (block_) {
        ++block_->count;
    }
}

void CSharedHolder::Release() {
    SBlock* const block = block_;
    if (!block) {
        return;
    }
    // Needs block_ still set and the count not yet lowered: with two holders the first release
    // sees 2 and leaves the roles alone.
    ResetUnitRoleLinks(*this);
    block_ = nullptr;
    if (--block->count == 0) {
        CSLGUnit* unit = block->object;
        unit->UnlinkOrder();
        unit->Unlink();
        delete unit;
        delete block;
    }
}

void ResetUnitRoleLinks(const CSharedHolder& holder) {
    CSLGUnit* unit = holder.Get();
    if (!unit || holder.Count() != 1) {
        return;
    }
    for (int role = 0; role < 3; ++role) {
        (void)SLGUnitCtrl().SLGRemoveUnitMember(unit, role, false);
    }
}

}  // namespace talvenia::game::slg
