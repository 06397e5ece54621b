#pragma once
// What the construction window decides before it draws: which members are
// architects, which buildings the chosen one can summon at which level, the
// predicates on the selection and the focus links of its items. The window
// never changes the model; the caller gets SConstructionResult.
#include <array>
#include <cstdint>

#include "game/data/BuildingTables.h"
#include "lib/base/HResult.h"

namespace talvenia::engine::GsUIF {
class CItem;
}

namespace talvenia::game::slg {

class CSLGCharacter;

inline constexpr std::uint32_t kArchitectLevels = 10;
inline constexpr std::uint32_t kBuildingLevels = 10;
inline constexpr std::uint32_t kArchitectFileRecords = kArchitectLevels * kBuildingTypes;
inline constexpr HRESULT kConstructionBadTable = HR_INVALID_DATA;

// [architect type - 1][architect level - 1][building type - 1]; rows an
// architect file leaves out stay null and count as buildable level 0.
using ArchitectBuildRows =
    std::array<std::array<std::array<const CArchitect*, kBuildingTypes>, kArchitectLevels>,
               kArchitectTypes>;
ArchitectBuildRows& ArchitectBuildTable();
// From the six loaded architect arrays. A file of more than 120 records or a
// record out of order fails with 0x8007000D; a shorter file is reported and
// its missing rows stay empty; a row below the one before it is reported.
HRESULT RebuildArchitectBuildTable();

// The record of a building type (1-12) at a level (1-10) of the current
// difficulty; null for anything outside.
const CBuilding* GetBuildingRecord(std::int32_t type, std::int32_t level);

struct SBuildingPages {
    std::int32_t count;
    std::int32_t picture[2];
};
// Pictures of "BuildingExpl.4ag" per building type 1-12.
const SBuildingPages& BuildingPageTable(std::int32_t type);
// Types 3 and 4 may stand only once on the player's places.
bool IsUniqueBuilding(std::int32_t type);

class CConstructionWndParam;
struct SConstructionResult {
    CSLGCharacter* architect = nullptr;
    std::uint32_t buildingType = 0;  // 0: nothing summoned
    std::uint32_t buildingLevel = 0;
    std::uint32_t summonTime = 0;
    std::uint32_t manaCost = 0;
};

class CConstructionWndParam {
public:
    virtual ~CConstructionWndParam() = default;
    HRESULT AddMember(CSLGCharacter* chara);
    CSLGCharacter* GetMember(std::uint32_t i) const;

    CSLGCharacter* members[3] = {};
    std::uint32_t memberCount = 0;
    engine::GsUIF::CItem* parentItem = nullptr;
    std::int16_t itemId = 0;
    std::uint32_t movePriority = 0;
    std::uint32_t drawPriority = 0;
    std::uint8_t* resultByte = nullptr;
    SConstructionResult* result = nullptr;
    std::uint8_t reserved = 0;
};

struct SConstructionArchitect {
    CSLGCharacter* chara = nullptr;
    std::int32_t typeIndex = 0;   // architect type - 1
    std::int32_t levelIndex = 0;  // architect level - 1
};
struct SConstructionBuilding {
    std::int32_t position = 0;  // building type - 1
    const CArchitect* architect = nullptr;
    const CBuilding* record = nullptr;  // at the buildable level
};

// Item ids of the window.
enum EConstructionItem : std::int32_t {
    kConstructSummon = 0,
    kConstructClose = 1,
    kConstructLevelUp = 2,
    kConstructLevelDown = 3,
    kConstructPrevPage = 4,
    kConstructNextPage = 5,
    kConstructFirstTab = 6,
    kConstructFirstRow = 9,
    kConstructItemCount = 21,
};

// The architects, the chosen one's buildings and the shown selection.
class CConstructionSelection {
public:
    // Members that are architects (type 1-6, level 1-10); E_INVALIDARG for a
    // null member, E_FAIL with the box when none is an architect.
    HRESULT CollectArchitects(const CConstructionWndParam& param);
    // The buildings of the selected architect's row of ArchitectBuildTable.
    HRESULT BuildBuildingList();
    HRESULT SelectArchitect(std::int32_t index);
    // The building of row item id (9-20): its buildable level, page 1.
    HRESULT SelectBuilding(std::int32_t itemId);
    bool LevelUp();
    bool LevelDown();
    bool NextPage();
    bool PrevPage();

    // mana against the cost for the architect's type; a unique type also
    // needs no such artifact on the player's places (uniqueCount).
    bool CanSummon(std::uint32_t mana, std::int32_t uniqueCount) const;
    bool HasPages() const;
    bool HasLevels() const;
    // The record the summon would fill in.
    HRESULT FillResult(SConstructionResult* out) const;

    std::uint32_t ArchitectCount() const { return architectCount_; }
    std::uint32_t BuildingCount() const { return buildingCount_; }
    const SConstructionArchitect& Architect(std::uint32_t i) const { return architects_[i]; }
    const SConstructionBuilding& Building(std::uint32_t i) const { return buildings_[i]; }
    const SConstructionArchitect* SelectedArchitect() const { return selectedArchitect_; }
    const CBuilding* SelectedRecord() const { return selectedRecord_; }
    std::int32_t SelectedBuildingItem() const { return selectedBuildingItem_; }
    std::int32_t LevelIndex() const { return levelIndex_; }
    std::int32_t PageIndex() const { return pageIndex_; }
    // The explanation picture of the shown page, -1 when nothing is selected.
    std::int32_t ExplanationPicture() const;

private:
    const SConstructionBuilding* SelectedEntry() const;

    SConstructionArchitect architects_[3];
    std::uint32_t architectCount_ = 0;
    SConstructionBuilding buildings_[kBuildingTypes];
    std::uint32_t buildingCount_ = 0;
    const SConstructionArchitect* selectedArchitect_ = nullptr;
    std::int32_t selectedBuildingItem_ = kConstructFirstRow;
    const CBuilding* selectedRecord_ = nullptr;
    std::int32_t levelIndex_ = 0;
    std::int32_t pageIndex_ = 0;
};

// Focus links {up, down, left, right} of every item id.
struct SConstructionLinks {
    std::int32_t up, down, left, right;
};
using ConstructionNavigation = std::array<SConstructionLinks, kConstructItemCount>;
// canSummon A, hasPages P, hasLevels L, architects N, buildings M.
ConstructionNavigation MakeConstructionNavigation(bool canSummon, bool hasPages, bool hasLevels,
                                                  std::int32_t architects, std::int32_t buildings);

// The 300 ms fade of the training and construction windows.
struct SWindowFade {
    std::uint32_t time = 0;
    // Adds elapsed; true once done. instant: animation off or fast-forward.
    bool Step(std::uint32_t elapsed, bool instant);
    std::uint8_t AlphaIn() const { return static_cast<std::uint8_t>(time * 255 / 300); }
    std::uint8_t AlphaOut() const { return static_cast<std::uint8_t>(255 - time * 255 / 300); }
    std::int32_t SlideIn() const { return static_cast<std::int32_t>(time * 10 / 300) - 10; }
    std::int32_t SlideOut() const { return -static_cast<std::int32_t>(time * 10 / 300); }
};

}  // namespace talvenia::game::slg
