/*
 * Supplies constant layout data for the mission result screen and computes the few values it
 * needs. The timeline and the element table pair up by number: a step says when something starts
 * and how it moves, and its element field leads to the texture and rectangles. The rank is looked
 * up in a table read into a local object on each call and comes out as 0-3, the range the letter
 * cells are laid out for. The MVP's story index is found separately and maps to a portrait and a
 * name picture. No function keeps state, so they can be called in any order.
 */
#include "game/slg/windows/MissionResultModel.h"

#include <algorithm>

#include "engine/save/LocalSave.h"
#include "game/data/MissionRankTable.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using lib::ReportLevel;

// The row number is the element number that the timeline refers to, so rows can't be reordered on
// their own. Source and destination sizes agree everywhere except in element 0, whose 400 pixel
// wide source is stretched to 800.
constexpr SMrElement kElements[kMissionResultElements] = {
    {0, false, 3, {0, 68, 800, 337}, {0, 0, 400, 269}, -1, -1},
    {0, false, 2, {145, 108, 657, 145}, {0, 269, 512, 306}, -1, -1},
    {0, false, -1, {68, 175, 399, 190}, {0, 446, 331, 461}, -1, -1},
    {1, false, 2, {77, 152, 240, 183}, {0, 0, 163, 31}, 378, 153},
    {0, false, -1, {68, 214, 399, 229}, {1, 446, 332, 461}, -1, -1},
    {1, false, 2, {78, 191, 241, 222}, {0, 31, 163, 62}, 378, 193},
    {0, false, -1, {425, 175, 756, 190}, {1, 446, 332, 461}, -1, -1},
    {1, false, 2, {436, 152, 599, 183}, {0, 62, 163, 93}, 761, 153},
    {0, false, -1, {425, 214, 756, 229}, {1, 446, 332, 461}, -1, -1},
    {1, false, 2, {436, 190, 599, 221}, {0, 93, 163, 124}, 761, 193},
    {0, false, -1, {235, 262, 566, 281}, {1, 426, 332, 445}, -1, -1},
    {1, false, 2, {271, 238, 434, 269}, {0, 124, 163, 155}, 453, 238},
    {0, true, -1, {60, 345, 517, 360}, {1, 463, 458, 478}, -1, -1},
    {1, false, 2, {127, 328, 290, 359}, {0, 158, 163, 189}, 450, 327},
    {0, true, -1, {60, 371, 517, 386}, {1, 463, 458, 478}, -1, -1},
    {1, false, 2, {127, 355, 290, 386}, {0, 189, 163, 220}, 450, 353},
    {0, true, -1, {60, 397, 517, 412}, {1, 463, 458, 478}, -1, -1},
    {1, false, 2, {128, 381, 291, 412}, {0, 220, 163, 251}, 450, 379},
    {0, false, -1, {174, 408, 552, 528}, {0, 306, 378, 426}, -1, -1},
    {3, false, 0, {463, 325, 719, 577}, {0, 0, 256, 252}, -1, -1},
    {4, false, -1, {275, 467, 478, 507}, {0, 0, 203, 40}, -1, -1},
};

// Rows are sorted by start time and name each element exactly once. Step and element numbers agree
// only for steps 0-9; step 10, for example, starts element 18.
constexpr SMrStep kTimeline[kMissionResultElements] = {
    {800, 0, kMrPicture, {400, 0, 0, -60}},     {1300, 1, kMrPicture, {200, 0, 0, 0}},
    {2200, 2, kMrPicture, {200, 0, 0, 0}},      {2200, 3, kMrFigureA, {200, 450, 0, 0}},
    {2400, 4, kMrPicture, {200, 0, 0, 0}},      {2400, 5, kMrFigureA, {200, 450, 0, 0}},
    {2600, 6, kMrPicture, {200, 0, 0, 0}},      {2600, 7, kMrFigureA, {200, 450, 0, 0}},
    {2800, 8, kMrPicture, {200, 0, 0, 0}},      {2800, 9, kMrFigureA, {200, 450, 0, 0}},
    {3300, 18, kMrPicture, {250, 0, 0, 0}},     {3300, 12, kMrPicture, {400, 0, 0, 0}},
    {3300, 13, kMrFigureB, {250, 400, -25, 0}}, {3500, 14, kMrPicture, {400, 0, 0, 0}},
    {3500, 15, kMrFigureB, {250, 400, -25, 0}}, {3700, 16, kMrPicture, {400, 0, 0, 0}},
    {3700, 17, kMrFigureB, {250, 400, -25, 0}}, {4500, 19, kMrPicture, {500, 0, 30, 0}},
    {4500, 20, kMrPicture, {300, 0, 0, 0}},     {6000, 10, kMrPicture, {0, 0, 0, 0}},
    {6000, 11, kMrRank, {0, 0, 0, 0}},
};

constexpr const char* kRunk = "CWork_MissionResult::GetRunk";

}  // namespace

// A number outside the table yields element 0 instead of reading past the array, so the reference
// is always valid.
const SMrElement& MissionResultElement(std::int32_t element) {
    return kElements[element >= 0 && element < kMissionResultElements ? element : 0];
}

const SMrStep& MissionResultStep(std::int32_t step) {
    return kTimeline[step >= 0 && step < kMissionResultElements ? step : 0];
}

// The narrowing comes first, so 65537 is looked up as 1. Indices 1 and 2 share portrait 3 but have
// their own names. Index 15 gives {16, 36} and index 40 gives {17, 37}, so the two ranges join
// without a gap in the container.
SMvpPictures MvpPictureTable(std::int32_t storyIndex) {
    const auto n = static_cast<std::int16_t>(storyIndex);
    if (n == 1)
        return {3, 22};
    if (n == 2)
        return {3, 23};
    if (n >= 3 && n <= 15)
        return {n + 1, n + 21};
    if (n >= 40 && n <= 44)
        return {n - 23, n - 3};
    return {-1, -1};
}

// Each style is a block of two rows of five 18x26 cells, and the second block starts 52 pixels
// down. Digit 7 in style 1 gives {36, 78, 54, 104}. The digit isn't checked here.
SMrRect MissionDigitCell(std::int32_t style, std::int32_t digit) {
    const std::int32_t x = 18 * (digit % 5);
    const std::int32_t y = 26 * (digit / 5) + (style != 0 ? 52 : 0);
    return {x, y, x + 18, y + 26};
}

// The letters stand one below the other in 50x34 cells, right of the 163 pixel wide labels. Rank 2
// gives {163, 100, 213, 134}.
SMrRect MissionRankLetter(std::int32_t rank) {
    return {163, 32 + 34 * rank, 213, 66 + 34 * rank};
}

// *rank is written only on success; every failure leaves the caller's value as it was.
HRESULT GetRunk(std::int32_t missionId, std::uint32_t turns, std::int32_t forcedRank,
                std::int32_t* rank) {
    if (rank == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (missionId < 1) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - 指定されたミッションＩＤが不正。( ミッション : %d )"), kRunk,
                    missionId);
        return E_INVALIDARG;
    }
    const std::uint32_t difficulty = engine::GetDifficulty();
    if (difficulty > 2) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - 設定されている難易度がおかしい。( 難易度 : %d )"), kRunk,
                    static_cast<int>(difficulty));
        return E_FAIL;
    }
    CMissionResultLoader table;
    table.SetArchiveName(kMissionResultArchive);
    const char* member = MissionResultMember(difficulty);
    if (const HRESULT hr = table.LoadTableFromArchive(member, 0); Failed(hr)) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - Vosk ファイルの展開に失敗しました。( %s@%s )"), kRunk,
                    kMissionResultArchive, member);
        return lib::MemberFailureCode(hr);  // damaged installed data, as the loader named it
    }
    if (table.GetCount() == 0) {
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - アーカイブ中にデータが存在しません"), kRunk);
        return E_FAIL;
    }
    const SMissionRank found = RankMission(table, missionId, turns);
    // The lookup runs even when a rank is forced, so a mission missing from the table fails either
    // way. A forced 4 then becomes 3, while 0 or 5 leaves the looked-up rank in place.
    if (found.rank < 0) {
        lib::Report(
            SRCLOC, ReportLevel::Error,
            text::Cp932(
                "%s - アーカイブ中対応したミッションのデータが存在しません。 ( MIssionID : %d )"),
            kRunk, missionId);
        return E_FAIL;
    }
    *rank = forcedRank >= 1 && forcedRank <= 4 ? forcedRank - 1 : found.rank;
    return S_OK;
}

std::int32_t GetCalcMVPCharaID(const char* name) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    // A given name decides alone: if nobody bears it, the result is 0 and the defeat counts are
    // not consulted.
    if (name != nullptr && name[0] != '\0') {
        int outside = 0;
        CSLGCharacter* c = units.FindCharacterByName(name, false, &outside);
        if (c != nullptr)
            return c->GetStoryIndex();
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("%s - 指定された MVP キャラクタ \"%s\" が見つかりません。"),
                    "CWork_MissionResult::GetCalcMVPCharaID", name);
        return 0;
    }
    // Starting at 1 keeps out characters without a defeat, so the result stays 0 if nobody has
    // one.
    std::int32_t best = 1;
    std::int32_t chosen = 0;
    constexpr std::int32_t kNone = 999999999;
    for (CSLGCharacter* c = units.GetFirstPlayerCharacter(); c != nullptr; c = c->listNext) {
        const std::int32_t k = c->MissionCounters().enemiesDefeated;
        if (k < best)
            continue;
        const std::int32_t index = c->GetStoryIndex();
        // A plain minimum against the initial 0 would keep 0, hence the separate branch for the
        // first character with exactly one defeat. Defeats 1, 3, 3 with indices 5, 9, 4 choose 5,
        // then 9, then 4.
        if (k == best && chosen != 0)
            chosen = std::min(chosen, index);
        else if (k == best)
            chosen = std::min(kNone, index);
        else
            chosen = index;
        best = k;
    }
    return chosen;
}

// The cast drops the fraction, so 12.9 shows as 12 while the motion runs.
std::int32_t MissionCountUpShown(float motionValue, std::int32_t figure, bool finished) {
    return finished ? figure : static_cast<std::int32_t>(motionValue);
}

}  // namespace talvenia::game::slg
