// The construction window's reading of the architect and building files:
// the input is "Info000.vosk" (the seeds hold the twelve building and six
// architect members). The loaded arrays rebuild the architect table; then
// every architect type and level offers its buildings, each row is chosen,
// its levels and pages stepped, the summon judged and its links made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/data/BuildingTables.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/slg/windows/ConstructionModel.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

namespace {

class CFuzzArchitect final : public slg::CSLGCharacter {
public:
    CFuzzArchitect(std::int32_t type, std::int32_t level) : type_(type), level_(level) {}
    std::int32_t GetArchitectType() override { return type_; }
    std::int32_t GetArchitectLevel() override { return level_; }

private:
    std::int32_t type_, level_;
};

void Walk(slg::CConstructionSelection& sel) {
    for (std::uint32_t j = 0; j < sel.BuildingCount(); ++j) {
        if (Failed(sel.SelectBuilding(slg::kConstructFirstRow + static_cast<std::int32_t>(j))))
            continue;
        while (sel.LevelDown()) {
        }
        while (sel.LevelUp()) {
        }
        (void)sel.NextPage();
        (void)sel.ExplanationPicture();
        slg::SConstructionResult result;
        (void)sel.FillResult(&result);
        (void)slg::MakeConstructionNavigation(sel.CanSummon(0xFFFFFFFFu, 0), sel.HasPages(),
                                              sel.HasLevels(), 1,
                                              static_cast<std::int32_t>(sel.BuildingCount()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = FreshFuzzFolder("construction") + "/";
    WriteFuzzFileAt(std::string("construction/") + kInfoArchive, data, size);
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    (void)LoadArchitects();  // a missing member leaves its array empty
    (void)LoadBuildings();
    if (Succeeded(slg::RebuildArchitectBuildTable()))
        for (std::int32_t type = 1; type <= 6; ++type)
            for (std::int32_t level = 1; level <= 10; ++level) {
                CFuzzArchitect architect(type, level);
                slg::CConstructionWndParam param;
                (void)param.AddMember(&architect);
                slg::CConstructionSelection sel;
                if (Succeeded(sel.CollectArchitects(param)))
                    Walk(sel);
            }
    ReleaseGameTables();
    return 0;
}

}  // namespace talvenia::game
