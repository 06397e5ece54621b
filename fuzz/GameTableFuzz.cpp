// The game-data tables come from the data archives: outside input. The same
// file is read as every record class at records 0 to 2 and as every array.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/data/CharaInfo.h"
#include "game/data/GameTables.h"
#include "game/data/GrowthInfo.h"
#include "game/data/MissionRankTable.h"
#include "game/data/TrainerTables.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

namespace {

template <class T>
void LoadAt(const std::string& path, std::uint32_t index) {
    lib::CArchiveReader reader;
    T loader;
    if (lib::OpenLooseFile(&reader, path.c_str()) == S_OK)
        (void)loader.Load(reader, index);  // a fuzzer looks for crashes, not answers
}

template <class... T>
void LoadEach(const std::string& path, std::uint32_t index) {
    (LoadAt<T>(path, index), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("table.bin", data, size);
    for (std::uint32_t index : {0u, 1u, 2u})
        LoadEach<CCharaInfo, CGodBeastInfo, CGrowthInfo, CSkillInfo, CSkillSorvane, CSorvane,
                 CPartyInfo, COrihalconName, CFilterIndex, CChargeMana, CBuilding, CArchitect,
                 CMissionResultBinary, CTrainerInfoLoader>(path, index);
    LoadEach<CSkillArray, CSkillSorvaneList, CSorvaneBinany, CPartyArray, COrihalconNameBinany,
             CFilterIndexArray, CChargeManaArray, CBuildinglBinany, CArchitectlBinany,
             CMissionResultLoader, CTrainerIDList>(path, 0);
    return 0;
}

}  // namespace talvenia::game
