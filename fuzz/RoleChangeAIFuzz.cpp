// "type000.bin" comes from the data archives: outside input. The input is
// the member "rcai.bin" (tests/fixtures/RoleChangeAIWriter.h); it is loaded
// as the role-change table and the routines of its first records run on a
// side of three against a single.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::battle {

namespace {

struct SSides {
    SSides() {
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        for (int r = 0; r < 4; ++r) {
            charas[r].SetMaxHpBase(100);
            charas[r].SetHp(r == 1 ? 0 : 30 * r + 10);
            charas[r].SetMana(20 * r);
        }
        for (int r = 0; r < 3; ++r)
            three.roles[r] = &charas[r];
        one.roles[0] = &charas[3];
        one.stateFlags |= slg::unitbit::kEnabled;
    }
    RoleChangeContext Context(std::uint16_t routine, bool single) {
        BuildFlowSide(storage[0], single ? &one : &three, false, -1, own);
        BuildFlowSide(storage[1], single ? &three : &one, true, -1, other);
        RoleChangeContext context;
        context.routineId = routine;
        context.turn = routine % 101;
        context.runCount = routine % 7;
        context.own = MakeRoleChangeSide(own);
        context.opponent = MakeRoleChangeSide(other);
        context.newOrder = [](std::int32_t, std::int32_t, std::int32_t, void*) { return S_OK; };
        context.newSkill = [](std::int32_t, std::int32_t, void*) { return S_OK; };
        return context;
    }
    slg::CSLGCharacter charas[4];
    slg::CSLGUnit three;
    slg::CSLGUnit one;
    SFlowSideStorage storage[2];
    SFlowSide own;
    SFlowSide other;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SSides* sides = new SSides;  // lives for the run
    (void)WriteFuzzFileAt("type000/rcai.bin", data, size);
    CRoleChangeAI ai;
    if (Failed(ai.Load(kRoleChangeArchive, kRoleChangeOffence)))
        return 0;
    for (std::size_t k = 0; k < 4 && 16 + 44 * k + 2 <= size; ++k) {
        std::uint16_t routine = 0;
        std::memcpy(&routine, data + 16 + 44 * k, sizeof routine);
        RoleChangeContext context = sides->Context(routine, k % 2 == 1);
        (void)ai.Execute(&context);
    }
    return 0;
}

}  // namespace talvenia::game::battle
