/*
 * Loads the numbered building and architect files into their global arrays and looks up building
 * records. File n fills array n - 1 and FindBuilding uses the same shift, so LoadBuildings has to
 * run before a lookup can find anything.
 */
#include "game/data/BuildingTables.h"

#include <cstdio>

#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game {

namespace {

template <class Array>
HRESULT LoadNumbered(const char* format, std::uint32_t count, Array& (*array)(std::uint32_t)) {
    // building_007.bin goes into array 6. A failure ends the loop: arrays already loaded keep
    // their new records, and later ones are not touched.
    for (std::uint32_t n = 1; n <= count; ++n) {
        char member[32];
        std::snprintf(member, sizeof member, format, n);
        array(n - 1).ReleaseData();
        if (const HRESULT hr = array(n - 1).LoadTableFromArchive(member, 0); Failed(hr))
            return lib::ReportMemberFailure(SRCLOC, hr, kInfoArchive, member);
    }
    return S_OK;
}

}  // namespace

std::int32_t CBuilding::GetManaCost(std::uint32_t architectType) const {
    return architectType >= 1 && architectType <= kArchitectTypes ? manaCost_[architectType - 1]
                                                                  : 0;
}

std::int32_t CBuilding::GetSummonTime(std::uint32_t architectType) const {
    return architectType >= 1 && architectType <= kArchitectTypes ? summonTime_[architectType - 1]
                                                                  : 0;
}

HRESULT LoadBuildings() {
    return LoadNumbered("building_%03u.bin", kBuildingTypes, &BuildingArray);
}

HRESULT LoadArchitects() {
    return LoadNumbered("Architect%03u.bin", kArchitectTypes, &ArchitectArray);
}

const CBuilding* FindBuilding(std::int32_t type, std::int32_t level, std::uint32_t difficulty) {
    if (type < 1 || type > static_cast<std::int32_t>(kBuildingTypes) || level < 1)
        return nullptr;
    // Each difficulty takes ten consecutive records: level 3 at difficulty 2 is 2 + 20 = record
    // 22. Callers keep level within 10, since record 10 already belongs to difficulty 1.
    const std::uint32_t record = static_cast<std::uint32_t>(level - 1) + 10 * difficulty;
    return BuildingArray(static_cast<std::uint32_t>(type - 1)).GetAt(record);
}

}  // namespace talvenia::game
