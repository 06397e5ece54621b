/*
 * Keeps a map character's flag bits, place and list links in step through small setters, with the
 * list work passed on to the shared SListLinks template.
 */
#include "game/world/model/SlgCharacter.h"

#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"
#include "game/world/model/ListLinks.h"

namespace talvenia::game::slg {

void CSLGCharacter::SetDisplayName(const char* text) {
    if (text) {
        CopyName(displayName, text);
    }
}

// Sets the pointer, number and name together so they agree. A null place gives number -1 and an
// empty name; a place without a point keeps its number but also gets an empty name.
void CSLGCharacter::SetPlaceInfo(CSLGPlace* where) {
    place = where;
    SetPlaceNumber(where ? where->GetPointNumber() : -1);
    SetPlaceName(where && where->point ? where->point->name : "");
}

void CSLGCharacter::SetLeaderBit(bool on) {
    if (on) {
        SetFlagsA(2);
    } else {
        MaskFlagsA(~2u);
    }
}

void CSLGCharacter::SetCharacterBit(bool on, int n) {
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such numbers
    // stop here.
    if (n < 0 || n > 31) {
        return;
    }
    const std::uint32_t bit = 1u << n;
    characterBits = on ? characterBits | bit : characterBits & ~bit;
}

void CSLGCharacter::SetLockBit(bool on) {
    if (on) {
        SetFlagsA(8);
    } else {
        MaskFlagsA(~8u);
    }
}

void CSLGCharacter::SetHoldBit(bool on) {
    if (on) {
        SetFlagsA(16);
    } else {
        MaskFlagsA(~16u);
    }
}

void CSLGCharacter::RefillBeastCells() {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A missing or empty cell is passed over, so only cells that hold a skill are
            // refilled.
            if (CSkillRef* cell = GetBeastInfoAddress()->GetSkillCell(row, column);
                cell && !cell->IsEmpty()) {
                cell->Refill();
            }
        }
    }
}

namespace {
using Links = SListLinks<CSLGCharacter, &CSLGCharacter::listNext, &CSLGCharacter::listPrev>;
}  // namespace

void CSLGCharacter::Unlink() {
    Links::Unlink(*this);
}
void CSLGCharacter::InsertBefore(CSLGCharacter* other) {
    Links::InsertBefore(*this, other);
}
void CSLGCharacter::Append(CSLGCharacter* other) {
    Links::Append(*this, other);
}
int CSLGCharacter::CountFollowing() const {
    return Links::CountFollowing(*this);
}

}  // namespace talvenia::game::slg
