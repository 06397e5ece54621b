/*
 * Loads and checks enemy parties, stored as runs of three entries per unit. LoadPartyTable
 * replaces a whole array, and GetEnemyParty hands out pointers into the global one; LoadEnemyParty
 * instead reads three entries into the caller's objects and leaves the global array alone. Both
 * ways of getting a unit end in ValidateParty.
 */
#include "game/data/PartyTable.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/data/GameTables.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/table/SaveRecordIo.h"

namespace talvenia::game {

namespace {

bool FormatPartyMember(char (&member)[16], std::uint32_t number) {
    const int n = std::snprintf(member, sizeof member, "mp%03u.bin", number);
    // The longest name that fits has nine digits: mp999999999.bin is 15 characters plus the
    // terminator. Ten digits make snprintf return 16, which fails here.
    return n > 0 && static_cast<std::size_t>(n) < sizeof member;
}

}  // namespace

// Resets the whole entry first, so skills, flags and values of an earlier member do not survive.
// dataName must not point into this entry, and a name beyond 15 characters is cut.
void CPartyInfo::SetMember(const char* dataName, std::int16_t record) {
    *this = CPartyInfo();
    std::snprintf(dataName_, sizeof dataName_, "%s", dataName != nullptr ? dataName : "");
    std::fill(std::begin(recordNumbers_), std::end(recordNumbers_), record);
}

HRESULT ValidateParty(const CPartyInfo* const entries[3], std::uint32_t* members,
                      std::uint32_t* flagged) {
    std::uint32_t m = 0;
    std::uint32_t f = 0;
    for (std::uint32_t r = 0; r < 3; ++r) {
        // An empty role is skipped before its flag is looked at, so a flag without a member does
        // not count.
        if (entries[r] == nullptr || !entries[r]->HasMember())
            continue;
        ++m;
        if (entries[r]->IsFlagged())
            ++f;
    }
    if (members)
        *members = m;
    if (flagged)
        *flagged = f;
    return m >= 1 && f <= 1 ? S_OK : HR_INVALID_DATA;
}

HRESULT GetEnemyParty(std::int32_t n, const CPartyInfo* entries[3], std::uint32_t* members,
                      std::uint32_t* flagged) {
    // Computed in 64 bits so that a large n cannot wrap past the count check; n = 2 gives 6 and
    // entries 3, 4 and 5.
    const std::uint64_t end = 3 * static_cast<std::uint64_t>(n);
    if (n < 1 || end > PartyArray().GetCount())
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error : unit=%d", n);
    for (std::uint32_t r = 0; r < 3; ++r)
        entries[r] = PartyArray().GetAt(static_cast<std::uint32_t>(end - 3 + r));
    return ValidateParty(entries, members, flagged);
}

HRESULT LoadEnemyParty(std::uint32_t fileNumber, std::int32_t n, CPartyInfo entries[3],
                       std::uint32_t* members, std::uint32_t* flagged) {
    char member[16];
    if (!FormatPartyMember(member, fileNumber))
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    if (n < 1)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error : unit=%d", n);
    for (std::uint32_t r = 0; r < 3; ++r) {
        const std::uint32_t index = 3 * static_cast<std::uint32_t>(n - 1) + r;
        // Roles already read stay in entries when a later one fails.
        if (const HRESULT hr = entries[r].LoadTableFromArchive(member, index); Failed(hr)) {
            (void)lib::SaveRecordFailed(SRCLOC, static_cast<std::int32_t>(r));
            return hr;
        }
    }
    const CPartyInfo* const triple[3] = {&entries[0], &entries[1], &entries[2]};
    if (const HRESULT hr = ValidateParty(triple, members, flagged); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT LoadMissonEMPartyInfo(std::uint32_t missionNumber) {
    return LoadPartyTable(PartyArray(), missionNumber);
}

HRESULT LoadPartyTable(CPartyArray& array, std::uint32_t missionNumber) {
    char member[16];
    if (!FormatPartyMember(member, missionNumber))
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // Comes after the name check, so a number that cannot be formatted keeps the old table; a load
    // that fails after this does not.
    array.ReleaseData();
    if (const HRESULT hr = array.LoadTableFromArchive(member, 0); Failed(hr)) {
        (void)lib::ReportMemberFailure(SRCLOC, hr, kInfoArchive, member);
        return hr;
    }
    return S_OK;
}

}  // namespace talvenia::game
