/*
 * Turns the loaded architect and building records into the choices the construction window offers,
 * without drawing or touching items. RebuildArchitectBuildTable has to fill the shared table
 * first; CollectArchitects then picks out the usable party members and BuildBuildingList reads one
 * table row for the selected one. SelectBuilding follows and sets the record, level and page that
 * the level, page, cost and result methods work on. Changing the architect drops that record, so
 * SelectBuilding is needed again before those methods have anything to answer with. The focus
 * links and the fade arithmetic are independent of the selection and depend on their own inputs.
 */
#include "game/slg/windows/ConstructionModel.h"

#include "engine/save/LocalSave.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/slg/windows/SlgWindowsState.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using lib::ReportLevel;

constexpr SBuildingPages kPages[kBuildingTypes] = {
    {2, {0, 1}},   {2, {2, 3}},   {2, {4, 5}},   {2, {6, 7}},   {2, {8, 9}},   {2, {10, 11}},
    {2, {12, 13}}, {2, {14, 14}}, {2, {16, 17}}, {2, {18, 19}}, {2, {20, 21}}, {2, {22, 23}},
};
// The zero count makes an unknown type behave as having no pages: NextPage refuses, HasPages is
// false and ExplanationPicture gives -1.
constexpr SBuildingPages kNoPages = {0, {-1, -1}};

// A null table entry means the architect file had no such row; reading it as level 0 lets callers
// compare and skip rows without a null check of their own.
std::int32_t BuildableLevel(const CArchitect* a) {
    return a != nullptr ? a->GetBuildableLevel() : 0;
}

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v >= lo && v <= hi;
}

}  // namespace

ArchitectBuildRows& ArchitectBuildTable() {
    return SlgWindowsState().architectBuilds;
}

// Fills the table by position and checks that each record's own types agree with that position.
// The table keeps the pointers GetAt returns, not copies, so it has to be rebuilt when the
// architect arrays are loaded anew.
HRESULT RebuildArchitectBuildTable() {
    ArchitectBuildRows& table = ArchitectBuildTable();
    // Emptied first, so that rows missing from a shorter file read as null instead of keeping
    // entries from an earlier build.
    table = {};
    for (std::uint32_t t = 1; t <= kArchitectTypes; ++t) {
        const CArchitectlBinany& array = ArchitectArray(t - 1);
        const std::uint32_t n = array.GetCount();
        // More than ten rows would be walked past the table's last row.
        if (n > kArchitectFileRecords)
            return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
        if (n < kArchitectFileRecords)
            lib::Report(SRCLOC, ReportLevel::Error, "error");
        for (std::uint32_t i = 0; i < n; ++i) {
            const CArchitect* record = array.GetAt(i);
            // Records run through all building types of one architect level before the next level
            // starts. Record 25 gives row 25 / 12 = 2 and b = 25 % 12 + 1 = 2, that is architect
            // level 3 and building type 2.
            const std::uint32_t row = i / kBuildingTypes;
            const std::uint32_t b = i % kBuildingTypes + 1;
            if (record->GetArchitectType() != static_cast<std::int32_t>(t) ||
                record->GetBuildingType() != static_cast<std::int32_t>(b))
                return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
            table[t - 1][row][b - 1] = record;
        }
        for (std::uint32_t b = 0; b < kBuildingTypes; ++b) {
            // Starts at row 1 because each row is compared with the one before it. A drop is only
            // reported and the table stays usable. Missing rows count as 0, so a short file can
            // trigger this report as well.
            for (std::uint32_t row = 1; row < kArchitectLevels; ++row) {
                if (BuildableLevel(table[t - 1][row][b]) < BuildableLevel(table[t - 1][row - 1][b]))
                    lib::Report(
                        SRCLOC, ReportLevel::Error,
                        text::Cp932("以前の建築士レベルより建築可能レベルが低くなっています\n"
                                    "type=%u, level=%u"),
                        b, row);
            }
        }
    }
    return S_OK;
}

const CBuilding* GetBuildingRecord(std::int32_t type, std::int32_t level) {
    // A level from outside 1-10 would reach another difficulty's rows.
    if (!InRange(level, 1, static_cast<std::int32_t>(kBuildingLevels)))
        return nullptr;
    return FindBuilding(type, level, engine::GetDifficulty());
}

const SBuildingPages& BuildingPageTable(std::int32_t type) {
    return InRange(type, 1, kBuildingTypes) ? kPages[type - 1] : kNoPages;
}

bool IsUniqueBuilding(std::int32_t type) {
    return type == 3 || type == 4;
}

// Takes at most three members and stores the bare pointer, so the characters must outlive the
// parameter object's use. A failed call leaves the list unchanged.
HRESULT CConstructionWndParam::AddMember(CSLGCharacter* chara) {
    if (chara == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (memberCount >= std::size(members))
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    members[memberCount++] = chara;
    return S_OK;
}

CSLGCharacter* CConstructionWndParam::GetMember(std::uint32_t i) const {
    if (i >= memberCount) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return members[i];
}

// Keeps party order among the members that pass, so architect index i need not be member index i.
// Types and levels are stored zero-based to index the build table directly.
HRESULT CConstructionSelection::CollectArchitects(const CConstructionWndParam& param) {
    architectCount_ = 0;
    // memberCount is a public field, so the array size bounds the loop too.
    for (std::uint32_t i = 0; i < param.memberCount && i < std::size(param.members); ++i) {
        CSLGCharacter* c = param.members[i];
        if (c == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        const std::int32_t type = c->GetArchitectType();
        const std::int32_t level = c->GetArchitectLevel();
        if (InRange(type, 1, kArchitectTypes) && InRange(level, 1, kArchitectLevels))
            architects_[architectCount_++] = {c, type - 1, level - 1};
    }
    if (architectCount_ == 0) {
        lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "", "%s",
                       text::Cp932("建築士がいません。"));
        return E_FAIL;
    }
    // Points into this object's own array. A copied selection would therefore still point at the
    // architects of the object it was copied from.
    selectedArchitect_ = &architects_[0];
    selectedBuildingItem_ = kConstructFirstRow;
    return BuildBuildingList();
}

// Packs the buildable types without gaps, so a row's place in the list is not its type. If only
// types 1, 3 and 5 are buildable, j = 1 is type 3 and its item id is 10.
HRESULT CConstructionSelection::BuildBuildingList() {
    buildingCount_ = 0;
    // The old record may belong to a building the new architect cannot make; until SelectBuilding
    // runs, the level, page and summon methods refuse.
    selectedRecord_ = nullptr;
    if (selectedArchitect_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    const auto& row =
        ArchitectBuildTable()[selectedArchitect_->typeIndex][selectedArchitect_->levelIndex];
    for (std::uint32_t i = 0; i < kBuildingTypes; ++i) {
        const std::int32_t level = BuildableLevel(row[i]);
        if (level == 0)
            continue;
        const CBuilding* record = GetBuildingRecord(static_cast<std::int32_t>(i) + 1, level);
        if (record == nullptr) {
            lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "",
                           text::Cp932("建築物 %u の建築物レベル %u のデータが存在していません。"),
                           i, static_cast<std::uint32_t>(level));
            return kConstructionBadTable;
        }
        buildings_[buildingCount_++] = {static_cast<std::int32_t>(i), row[i], record};
    }
    if (buildingCount_ == 0)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT CConstructionSelection::SelectArchitect(std::int32_t index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= architectCount_)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    selectedArchitect_ = &architects_[index];
    selectedBuildingItem_ = kConstructFirstRow;
    return BuildBuildingList();
}

// Maps the selected item id to a list entry, id 9 being entry 0. Gives null when the list is
// shorter than the id asks for.
const SConstructionBuilding* CConstructionSelection::SelectedEntry() const {
    const std::int32_t j = selectedBuildingItem_ - kConstructFirstRow;
    return j >= 0 && static_cast<std::uint32_t>(j) < buildingCount_ ? &buildings_[j] : nullptr;
}

HRESULT CConstructionSelection::SelectBuilding(std::int32_t itemId) {
    // An id that is not a row is ignored and counts as success; the selection stays as it was.
    if (!InRange(itemId, kConstructFirstRow, kConstructItemCount - 1))
        return S_OK;
    // Stored before the check because SelectedEntry works from this field.
    selectedBuildingItem_ = itemId;
    const SConstructionBuilding* entry = SelectedEntry();
    if (entry == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::int32_t type = entry->record->GetType();
    // A level outside 1-10 is as unusable as a bad type.
    if (!InRange(type, 1, kBuildingTypes) ||
        !InRange(entry->record->GetLevel(), 1, kBuildingLevels))
        return lib::ReportErrorHr(SRCLOC, kConstructionBadTable);
    // The level starts at the highest one this architect can build, so LevelUp has an effect only
    // after LevelDown.
    levelIndex_ = entry->record->GetLevel() - 1;
    pageIndex_ = 0;
    selectedRecord_ = GetBuildingRecord(type, levelIndex_ + 1);
    return S_OK;
}

// The ceiling is the list entry's record, which stays at the buildable level while selectedRecord_
// moves. With buildable level 4, levelIndex_ runs from 0 to 3.
bool CConstructionSelection::LevelUp() {
    const SConstructionBuilding* entry = SelectedEntry();
    if (entry == nullptr || selectedRecord_ == nullptr ||
        levelIndex_ >= entry->record->GetLevel() - 1)
        return false;
    ++levelIndex_;
    selectedRecord_ = GetBuildingRecord(selectedRecord_->GetType(), levelIndex_ + 1);
    return true;
}

bool CConstructionSelection::LevelDown() {
    if (selectedRecord_ == nullptr || levelIndex_ <= 0)
        return false;
    --levelIndex_;
    selectedRecord_ = GetBuildingRecord(selectedRecord_->GetType(), levelIndex_ + 1);
    return true;
}

bool CConstructionSelection::NextPage() {
    if (selectedRecord_ == nullptr ||
        pageIndex_ >= BuildingPageTable(selectedRecord_->GetType()).count - 1)
        return false;
    ++pageIndex_;
    return true;
}

bool CConstructionSelection::PrevPage() {
    if (pageIndex_ <= 0)
        return false;
    --pageIndex_;
    return true;
}

std::int32_t CConstructionSelection::ExplanationPicture() const {
    if (selectedRecord_ == nullptr)
        return -1;
    const SBuildingPages& pages = BuildingPageTable(selectedRecord_->GetType());
    return pageIndex_ >= 0 && pageIndex_ < pages.count ? pages.picture[pageIndex_] : -1;
}

// Compares the cost at the shown level, so stepping the level down can make a summon affordable.
bool CConstructionSelection::CanSummon(std::uint32_t mana, std::int32_t uniqueCount) const {
    if (selectedRecord_ == nullptr || selectedArchitect_ == nullptr)
        return false;
    // GetManaCost takes the architect type counted from 1, hence the + 1. As unsigned, a negative
    // cost would become a huge number and count as unaffordable.
    const auto cost = static_cast<std::uint32_t>(selectedRecord_->GetManaCost(
        static_cast<std::uint32_t>(selectedArchitect_->typeIndex) + 1));
    if (cost > mana)
        return false;
    return !IsUniqueBuilding(selectedRecord_->GetType()) || uniqueCount < 1;
}

bool CConstructionSelection::HasPages() const {
    return selectedRecord_ != nullptr && BuildingPageTable(selectedRecord_->GetType()).count > 1;
}

bool CConstructionSelection::HasLevels() const {
    const SConstructionBuilding* entry = SelectedEntry();
    return entry != nullptr && BuildableLevel(entry->architect) > 1;
}

// Reports the level currently shown, not the buildable one. The target is cleared only after the
// checks, so a failed call leaves it untouched.
HRESULT CConstructionSelection::FillResult(SConstructionResult* out) const {
    if (out == nullptr || selectedRecord_ == nullptr || selectedArchitect_ == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    const auto type = static_cast<std::uint32_t>(selectedArchitect_->typeIndex) + 1;
    *out = {};
    out->architect = selectedArchitect_->chara;
    out->buildingType = static_cast<std::uint32_t>(selectedRecord_->GetType());
    out->buildingLevel = static_cast<std::uint32_t>(selectedRecord_->GetLevel());
    out->summonTime = static_cast<std::uint32_t>(selectedRecord_->GetSummonTime(type));
    out->manaCost = static_cast<std::uint32_t>(selectedRecord_->GetManaCost(type));
    return S_OK;
}

// Builds links that skip disabled buttons and absent rows, wrapping round at the ends. With 2
// architects and 5 buildings the tabs are 6-7 and the rows 9-13: down from 7 leads to 9, down from
// 13 to 6, and up from 6 to 13.
ConstructionNavigation MakeConstructionNavigation(bool a, bool p, bool l, std::int32_t n,
                                                  std::int32_t m) {
    ConstructionNavigation nav{};
    const std::int32_t lastRow = 8 + m;
    const std::int32_t lastTab = 5 + n;
    // Up from Summon and Close goes to the page buttons if there are pages, else to the level
    // buttons, else the item links to itself.
    const std::int32_t vertical = p ? 4 : l ? 3 : -1;
    nav[0] = {vertical < 0 ? 0 : vertical, l ? 2 : p ? 4 : 0, lastRow, a ? 1 : lastRow};
    nav[1] = {vertical < 0 ? 1 : vertical, l ? 2 : p ? 5 : 1, a ? 0 : lastRow, lastRow};
    nav[2] = {a ? 0 : 1, 3, lastTab, lastTab};
    nav[3] = {2, p ? 4 : a ? 0 : 1, lastTab, lastTab};
    nav[4] = {l ? 3 : a ? 0 : 1, 1, lastRow, 5};
    nav[5] = {l ? 3 : 1, 1, 4, lastRow};
    for (std::int32_t i = 0; i < n && i < 3; ++i)
        nav[6 + i] = {i == 0 ? lastRow : 5 + i, i == n - 1 ? 9 : 7 + i,
                      l   ? 2
                      : p ? 5
                          : 1,
                      l   ? 2
                      : p ? 4
                      : a ? 0
                          : 1};
    for (std::int32_t j = 0; j < m && j < 12; ++j)
        nav[9 + j] = {j == 0 ? lastTab : 8 + j, j == m - 1 ? 6 : 10 + j, 1, a ? 0 : 1};
    return nav;
}

bool SWindowFade::Step(std::uint32_t elapsed, bool instant) {
    time += elapsed;
    if (time >= 300 || instant) {
        // Held at 300 because the alpha methods narrow to a byte: time 330 would give 280, which
        // wraps to 24. At 150, AlphaIn is 127 and SlideIn is -5.
        time = 300;
        return true;
    }
    return false;
}

}  // namespace talvenia::game::slg
