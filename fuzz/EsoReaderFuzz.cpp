// An eso file is data of the game's folders: the bytes are parsed as a
// loose file, once plainly and once with name search and replace lists
// (single tokens, and token lists of different lengths); then a player
// plays the composition "main" for a few frames and draws it headless.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/eso/EsoFile.h"
#include "engine/eso/EsoPlay.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::engine {

namespace {

void ParseWith(const char* path, const char* search, const char* replace) {
    EsoTrack track;
    std::snprintf(track.search, sizeof track.search, "%s", search);
    std::snprintf(track.replace, sizeof track.replace, "%s", replace);
    EsoSource source;
    EsoSourceInit(&source);
    // Any result: the input may be damaged. The first composition's name
    // is not known, so the names tried are the writers' usual ones.
    (void)EsoSourceReadFile(&source, path, &track, "main");
    if (!track.compositions.empty())
        (void)EsoTrackSelectComposition(&track, track.compositions.back().name);
    EsoSourceRelease(&source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("test.eso", data, size);
    ParseWith(path.c_str(), "", "");
    ParseWith(path.c_str(), "se", "sound");
    ParseWith(path.c_str(), "a b", "c");
    ParseWith(path.c_str(), "e s", "ee s");

    static CTestESOPlay* player = [] {
        SetHdDataFolder((FuzzFolder() + "/").c_str());
        auto* p = new CTestESOPlay;  // lives for the run: the pool is shared
        p->Setup();
        return p;
    }();
    (void)WriteFuzzFileAt("Info10/test.eso", data, size);
    if (Succeeded(player->Play("test.eso", "main"))) {
        player->roleMode = 1;
        for (int frame = 0; frame < 3; ++frame)
            (void)player->Step();  // any end: the input may be short
        player->DrawObjects(nullptr);
        player->Stop();
    }
    player->Reset();
    return 0;
}

}  // namespace talvenia::engine
