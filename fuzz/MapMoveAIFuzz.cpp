// "mmai.bin" comes from the data archives: outside input. The input is the
// file (tests/fixtures/MapMoveAIWriter.h); it is loaded as the enemies' AI
// and the routines of its first records decide an enemy unit's move on a
// small map with a player party on it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/world/model/MapMoveAI.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::slg {

namespace {

// A ring of five places (a player base, an enemy base, a friend base) with
// one chord.
SMapScene Ring() {
    // The scene is built in memory, so the fuzzed bytes never shape the map, only the AI file and
    // the routine numbers.
    SMapScene scene;
    scene.name = "fuzz";
    const int kinds[] = {0, 1, 0, 2, 1};
    const int owners[] = {0, kPlayerOwner, 0, 4, 5};
    for (int i = 0; i < 5; ++i) {
        SScenePoint p;
        p.name = std::string(1, static_cast<char>('a' + i));
        p.nameLength = 1;
        p.pointNumber = static_cast<std::uint16_t>(i);
        // The kind goes in the upper 16 bits and the owner in the lower 16: place 3, with kind 2
        // and owner 4, becomes 0x00020004.
        p.kindOwner =
            (static_cast<std::uint32_t>(kinds[i]) << 16) | static_cast<std::uint32_t>(owners[i]);
        p.ip = 500 + 250 * i;
        p.capacity = 6;
        scene.points.push_back(p);
    }
    const int links[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 2}};
    // Counts the neighbour slots already filled for each place, so every link appends to both of
    // its ends. Place 0 occurs in three links and ends with neighbours 1, 4, 2 in that order.
    int used[5] = {};
    for (const auto& l : links) {
        SSceneNode n;
        n.endA = l[0];
        n.endB = l[1];
        scene.nodes.push_back(n);
        scene.points[static_cast<std::size_t>(l[0])].neighbourIndex[used[l[0]]++] =
            static_cast<std::uint16_t>(l[1]);
        scene.points[static_cast<std::size_t>(l[1])].neighbourIndex[used[l[1]]++] =
            static_cast<std::uint16_t>(l[0]);
    }
    return scene;
}

// Holds the map and the two units that every input reuses. The units point into places and charas,
// and the global party table points at party, so the object must stay alive and at one address.
struct SWorld {
    SWorld() {
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        (void)places.MakePlaceList(Ring());
        SLGCtrl().SetOwnerState(5, 2);
        // The two characters differ on purpose: the party's has a maximum HP base of 100 and level
        // 3, the enemy's a base of 0 and level 4.
        for (int r = 0; r < 2; ++r) {
            charas[r].SetMaxHpBase(r == 0 ? 100 : 0);
            charas[r].SetHp(40);
            charas[r].SetLevel(static_cast<std::uint32_t>(3 + r));
        }
        party.roles[0] = &charas[0];
        enemy.roles[0] = &charas[1];
        enemy.stateFlags |= unitbit::kEnemySide;
        // Matches the owner that Ring gives place 3. The enemy stands nowhere yet; the first pass
        // of the fuzz loop places it.
        enemy.owner = 4;
        Stand(party, 1);
        SLGUnitCtrl().party[0] = &party;
    }
    void Stand(CSLGUnit& u, int place) {
        // The unit must leave its old place before the pointer is overwritten, or that place would
        // still list it. A unit not yet placed has null here.
        if (u.places[kCurrent])
            u.places[kCurrent]->RemoveUnit(&u);
        CSLGPlace* p = &places.GetPlaces()[place];
        u.places[kCurrent] = p;
        (void)(u.IsEnemy() ? p->AddEnemyUnit(&u) : p->AddPlayerUnit(&u));
    }
    CSLGPlaceCtrl places;
    CSLGCharacter charas[2];
    CSLGUnit party;
    CSLGUnit enemy;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SWorld* world = new SWorld;  // lives for the run
    (void)WriteFuzzFileAt("mmai/mmai.bin", data, size);
    if (Failed(SetupEnemyAI(kMapMoveAIArchive, kMapMoveAIMember)))
        return 0;
    // The bound keeps the two-byte read inside the input: record 0 needs 18 bytes, record 7 needs
    // 186.
    for (std::size_t k = 0; k < 8 && 16 + 24 * k + 2 <= size; ++k) {
        std::uint16_t routine = 0;
        std::memcpy(&routine, data + 16 + 24 * k, sizeof routine);
        world->Stand(world->enemy, static_cast<int>(k % 5));
        // With k = 4 the enemy stands on place 4, heads for place 1 and came from place 1. For k
        // below 3 the origin equals the current place.
        world->enemy.places[kDestination] = &world->places.GetPlaces()[(k + 2) % 5];
        world->enemy.places[kOrigin] = &world->places.GetPlaces()[k % 3];
        // The same enemy serves every pass and every input, so its points, wait count and routine
        // are set anew before each decision.
        world->enemy.ip = 5000;
        world->enemy.waitCount = static_cast<int>(k);
        world->enemy.moveAI = routine;
        (void)SLGEnemyMoveLogic(&world->enemy);
    }
    MapMoveAIFrame().Clear();
    return 0;
}

}  // namespace talvenia::game::slg
