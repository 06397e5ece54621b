#pragma once
// The event battle's enemy unit, as the battle commands and the commands
// that prepare it make and share it.
#include <cstdint>

#include "game/world/model/SharedHolder.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// Enemy party party of mission mission's party file as a unit on no side
// list, with the party's unit values; failures are reported and returned.
HRESULT MakeEventEnemyUnit(CSLGUnit** out, std::int32_t party, std::int32_t mission);
// holder takes a new unit of the party, which kept then holds too; a party
// below 1 takes the unit kept already (none when it holds none).
HRESULT FillEventHolder(CSharedHolder& holder, CSharedHolder& kept, std::int32_t party,
                        std::int32_t mission);

}  // namespace talvenia::game::slg
