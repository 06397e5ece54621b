#pragma once
// The record with which the party information window asks its parent for
// something (task message 13): the report head carries the window's node,
// the code and argument 1; argument 2 follows. The window lives above the
// battle, so the record stands here where the battle's handler and the
// map's and the story's see the same one.
#include <cstdint>

#include "engine/task/TaskInfo.h"

namespace talvenia::game::slg {

struct SPartyInfoRequest {
    engine::TaskReport report;  // value: argument 1
    std::intptr_t argument2;
};

enum EPartyInfoRequest : std::uint32_t {
    // argument 1: the CExclScreenCall of the status screens; argument 2:
    // the result, E_FAIL until the handler sets it.
    kPartyRequestStatus = 0,
    // argument 1: the CExclScreenCall whose current character and parameter
    // (the clicked row, 3 for the extra row) name the skill.
    kPartyRequestSkill = 1,
    // argument 1 and 2: the two swapped positions (0-2).
    kPartyRequestSwap = 2,
    // argument 1: the reason.
    kPartyRequestCancel = 4,
};

}  // namespace talvenia::game::slg
