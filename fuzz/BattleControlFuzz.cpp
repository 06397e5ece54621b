// A battle control file is data of the game's folders: the bytes are read
// as a loose "Info020" file into a player (its eso files from a folder that
// holds none, so each asks and the default answer aborts, or from the input
// itself as "Info010\\in.eso"), then the player plays the sequence for 60
// frames and draws it headless.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/eso/EsoPlay.h"
#include "game/battle/view/BattleControlFile.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::battle {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::CTestESOPlay* player = [] {
        lib::SetHdDataFolder((FuzzFolder() + "/").c_str());
        auto* p = new engine::CTestESOPlay;  // lives for the run: the pool is shared
        p->Setup();
        return p;
    }();
    (void)WriteFuzzFileAt("Info020/in.CD", data, size);
    (void)WriteFuzzFileAt("Info010/in.eso", data, size);
    SEsoControlHeader header;
    if (ReadEsoControlFile("Info020\\in.CD", player, &header) == 0) {
        player->BeginSequence();
        for (int frame = 0; frame < 60; ++frame) {
            player->Update();
            (void)player->Step();  // any end: the input may be short
        }
        (void)player->GetHitCount();
        player->DrawObjects(nullptr);
    }
    player->Stop();
    player->Reset();
    return 0;
}

}  // namespace talvenia::game::battle
