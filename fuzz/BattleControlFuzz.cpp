// A battle control file is data of the game's folders: the bytes are read
// as a loose "Info020" file into a player (its eso files from a folder that
// holds none, so each asks and the default answer aborts, or from the input
// itself as "Info010\\in.eso"), then the player plays the sequence for 60
// frames and draws it headless; the same file is prefetched through the
// animation cache, its pictures' job waited for on a worker.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/eso/EsoPlay.h"
#include "game/battle/view/BattleAnimCache.h"
#include "game/battle/view/BattleControlFile.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game::battle {

namespace {

class CFuzzOwner : public IBattleAnimCacheOwner {
public:
    HRESULT ReadControlFileInto(const char* path, engine::CTestESOPlay* play) override {
        SEsoControlHeader header;
        return ReadEsoControlFile(path, play, &header) == 0 ? S_OK : E_FAIL;
    }
    HRESULT ResolveComposition(const SBattleAnimeAction&, engine::CTestESOPlay*) override {
        return S_OK;
    }
};

}  // namespace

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
    static CFuzzOwner owner;
    static CBattleAnimCacheLoader* loader = [] {
        auto* worker = new lib::CThreadWorker;  // lives for the run, as the program's
        (void)worker->Start(nullptr, 0);
        lib::SetAppWorker(worker);
        auto* l = new CBattleAnimCacheLoader;
        l->SetOwner(&owner);
        return l;
    }();
    std::uint32_t id = 0;
    if (Succeeded(loader->Load("Info020\\in.CD", 0, nullptr, &id)))
        (void)loader->Check(id, true);
    loader->ReleaseAll();
    return 0;
}

}  // namespace talvenia::game::battle
