/*
 * Gathers free-standing helpers for the map game: loading sound effects, switching music, wounding
 * a unit on its route, testing for defenders, building information messages, listing destinations
 * and reporting errors. Most of them stand alone and hand failures back as an HRESULT. The message
 * overloads check their own subject and then meet in FillInfo, which picks the format by index and
 * cuts the result to the caller's buffer. SLGReportError depends on SLGEscapePercents, because its
 * finished text goes through a second round of formatting.
 */
#include "game/slg/main/SlgServices.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/sound/SoundControl.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "engine/text/TextUtil.h"
#include "game/world/model/SlgCharacter.h"
#include "game/data/BuildingTables.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/sound/OVlist.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// The position in this table is the sound index callers pass, so inserting or reordering a name
// changes which sound every later index plays. The spelling is handed unchanged to the archive
// lookup.
constexpr const char* kSoundNames[kSlgSoundCount] = {
    "map_01_Appear.ogg",
    "map_01_ArtifactCreate.ogg",
    "map_01_ArtifactRelease.ogg",
    "map_01_BattleStart.ogg",
    "map_01_EJump.ogg",
    "map_01_EnemyEscape.ogg",
    "map_01_EWarp.ogg",
    "map_01_LevelUp.ogg",
    "map_01_Point.ogg",
    "map_01_Walk.ogg",
    "map_01_WalkDamage.ogg",
    "map_01_Window.ogg",
    "map_02_MR_Cash.ogg",
    "map_02_MR_Exelent.ogg",
    "map_02_MR_Runk.ogg",
    "map_03_Art_Appearance.ogg",
    "map_03_Art_CircleOpne.ogg",
    "map_03_Art_Release.ogg",
    "map_03_Art_TouchingDown.ogg",
};

// Highest track number the stop loop in SLGChangeBGM reaches; a track numbered above it would play
// on when another one starts.
constexpr std::int32_t kLastBgm = 72;
constexpr std::uint32_t kBgmFadeMs = 500;
constexpr std::int32_t kFullVolume = 256;
constexpr std::size_t kReportTextSize = 1024;

}  // namespace

const char* SlgSoundName(std::int32_t index) {
    return index >= 0 && index < kSlgSoundCount ? kSoundNames[index] : nullptr;
}

// The index and the archive member are checked before the list is touched, so a bad index or a
// missing file leaves the old contents in place. A failure after Clear() does not bring them back.
HRESULT SLGLoadSLGSE(lib::COVlist* list, std::int32_t copies, std::int32_t index) {
    const char* member = SlgSoundName(index);
    if (list == nullptr || member == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    lib::CArchiveReader file;
    if (const HRESULT hr = lib::OpenArchiveMember(&file, kSlgSoundArchive, member, nullptr);
        Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "File Open Error. (%s:%s)",
                             kSlgSoundArchive, member);
    list->Clear();
    if (list->Create(copies) == 0)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                             text::Cp932("COVlist::Create() に失敗。[count = %d]"),
                             static_cast<int>(copies));
    std::uint32_t size = 0;
    if (Failed(file.GetSize(&size)) || list->Load(file.GetHandle(), size) == 0)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("COVlist::Load() に失敗しました。"));
    return S_OK;
}

HRESULT SLGChangeBGM(std::int32_t bgm) {
    // Recorded before any engine call, so mapBgm holds the requested number even when starting or
    // stopping then fails.
    SLGCtrl().mapBgm = bgm;
    if (bgm < 1) {
        if (const HRESULT hr = engine::BgmControl(0, 0, false, kBgmFadeMs, kFullVolume); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("ＢＧＭを停止することが出来ませんでした。"));
        return S_OK;
    }
    // Asking for the track already playing neither restarts it nor stops the others.
    if (engine::IsBgmPlaying(bgm))
        return S_OK;
    if (const HRESULT hr = engine::BgmControl(1, bgm, true, 0, kFullVolume); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                             text::Cp932("ＢＧＭを再生することが出来ませんでした。 BGM = %d"),
                             static_cast<int>(bgm));
    // The new track has already started, so the others fade out over 500 ms beneath it. The first
    // failed stop ends the loop and leaves the higher numbers as they were.
    for (std::int32_t i = 1; i <= kLastBgm; ++i) {
        if (i == bgm)
            continue;
        if (const HRESULT hr = engine::BgmControl(0, i, false, kBgmFadeMs, kFullVolume); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error,
                                 text::Cp932("ＢＧＭを停止することが出来ませんでした。 BGM = %d"),
                                 static_cast<int>(i));
    }
    return S_OK;
}

void SLGReduceRoleValues(CSLGUnit* unit) {
    if (unit == nullptr)
        return;
    for (CSLGCharacter* c : unit->roles) {
        if (c == nullptr)
            continue;
        const std::int32_t hp = c->GetHp();
        // A fallen character stays fallen: the route wounds, it does not heal.
        if (hp <= 0)
            continue;
        // The loss is 5% of maximum HP, rounded down, and the result is held at 1 so this never
        // kills. With a maximum of 250 the loss is 1250 / 100 = 12: 100 HP becomes 88, and 8 HP
        // becomes 1. A maximum below 20 loses nothing.
        c->SetHp(std::max(hp - c->GetMaxHp() * 5 / 100, 1));
    }
}

// One living character in a unit without the kAIMoved flag is enough. Null units and null roles
// are skipped, and a count of zero or less gives false.
bool SLGHasEligibleDefender(CSLGUnit* const* units, std::int32_t count) {
    if (units == nullptr)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const CSLGUnit* unit = units[i];
        if (unit == nullptr || unit->TestFlag(unitbit::kAIMoved))
            continue;
        for (CSLGCharacter* c : unit->roles)
            if (c != nullptr && c->GetHp() > 0)
                return true;
    }
    return false;
}

namespace {

// These messages need an artifact's name and level, so the unit and character overloads refuse
// them and only the place overload can build them.
bool NamesArtifact(std::int32_t index) {
    return index == info::kSummoned || index == info::kReturned;
}

// FillInfo passes a name and then a level to whichever format is returned, so a format may use
// "%s" first and "%d" second, or fewer. Surplus arguments are ignored, as in case 1, which uses
// neither.
const char* InfoFormat(std::int32_t index) {
    switch (index) {
        case 0:
            return text::Cp932("[%s] の行動開始");
        case 1:
            return text::Cp932("移動先の拠点を選択してください");
        case 2:
            return text::Cp932("[%s] 行軍中");
        case 3:
            return text::Cp932("[%s] は待機しました");
        case 4:
            return text::Cp932("[%s] の行動完了");
        case 5:
            return text::Cp932("[%s] に到着しました");
        case 6:
            return text::Cp932("[%s] を占拠しました");
        case 7:
            return text::Cp932("[%s] を占拠されました");
        case 8:
            return text::Cp932("[%s Lv.%d] を召喚しました");
        case 9:
            return text::Cp932("[%s Lv.%d] を送還しました");
        case 10:
            return text::Cp932("[%s] の神性強化が終了しました");
        case 11:
            return "%s";
        default:
            return nullptr;
    }
}

// The size must be at least 1, since size - 1 would wrap round at zero; each public overload
// checks this first. An unknown index returns before the buffer is written.
HRESULT FillInfo(char* buffer, std::size_t size, std::int32_t index, const char* name,
                 std::int32_t level) {
    const char* format = InfoFormat(index);
    if (format == nullptr)
        return E_INVALIDARG;
    // Names are at most 64 bytes: the longest message fits with room.
    char text[512] = {};
    (void)std::snprintf(text, sizeof text, format, name != nullptr ? name : "", level);
    // Cut at a whole character so the terminator fits.
    (void)engine::SafeCopyMbString(buffer, text, size - 1);
    return S_OK;
}

}  // namespace

HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGUnit* unit) {
    if (buffer == nullptr || size == 0 || unit == nullptr || NamesArtifact(index))
        return E_INVALIDARG;
    return FillInfo(buffer, size, index, unit->name, 0);
}

HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGCharacter* chara) {
    if (buffer == nullptr || size == 0 || chara == nullptr || NamesArtifact(index))
        return E_INVALIDARG;
    return FillInfo(buffer, size, index, chara->GetDisplayName(), 0);
}

HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGPlace* place) {
    // For an artifact message this means slot 0; other messages ignore the slot.
    return SLGMakeInfomationStr(buffer, size, index, place, 0);
}

HRESULT SLGMakeInfomationStr(char* buffer, std::size_t size, std::int32_t index,
                             const CSLGPlace* place, std::uint32_t artifactSlot) {
    if (buffer == nullptr || size == 0 || place == nullptr)
        return E_INVALIDARG;
    if (!NamesArtifact(index))
        return FillInfo(buffer, size, index, place->GetName(), 0);
    // The slot is tested before it is used, here and for the level below. Being unsigned, a
    // negative number passed by a caller turns into a huge one and fails the same test.
    const CBuilding* artifact = artifactSlot < static_cast<std::uint32_t>(kArtifactSlots)
                                    ? place->GetArtifact(artifactSlot, true)
                                    : nullptr;
    if (artifact == nullptr)
        return E_INVALIDARG;
    return FillInfo(buffer, size, index, artifact->GetName(),
                    static_cast<std::int32_t>(place->artifacts[artifactSlot].level));
}

// The list is emptied before the place is checked and filled only after both searches succeed, so
// every failure with a valid list leaves it empty.
HRESULT SearchNextPlace(CSLGPlace* place, SSlgDestinations* list) {
    if (list == nullptr)
        return E_INVALIDARG;
    *list = SSlgDestinations{};
    if (place == nullptr)
        return E_INVALIDARG;
    int linked = 0;
    CSLGPlace* next[kPlaceLinks] = {};
    if (const HRESULT hr = place->GetNextPointList(&linked, next, nullptr, false, false);
        Failed(hr))
        return hr;
    CSLGRouteSearch& search = SLGRouteSearch();
    if (const HRESULT hr = search.SearchNextBase(place, EALLIENCETYPE_Any); Failed(hr))
        return hr;
    // Directly linked places go in first, so they keep their room when the list fills up; later
    // entries are dropped silently. Nulls are skipped, but a place found both ways is listed
    // twice.
    const auto add = [list](CSLGPlace* p) {
        if (p != nullptr && list->count < kSlgDestinationCapacity)
            list->places[list->count++] = p;
    };
    for (int i = 0; i < std::min(linked, kPlaceLinks); ++i)
        add(next[i]);
    for (int i = 0; i < search.CountFoundBases(); ++i)
        add(search.GetFoundBase(i));
    return S_OK;
}

// The text must not be null. It is copied one whole character at a time, so a cut never splits a
// multibyte character.
void SLGEscapePercents(char* out, std::size_t size, const char* text) {
    if (out == nullptr || size == 0)
        return;
    std::size_t n = 0;
    for (const char* p = text; *p != '\0';) {
        const char* next = text::NextChar(p);
        const std::size_t bytes = static_cast<std::size_t>(next - p);
        const std::size_t need = *p == '%' ? 2 : bytes;
        // Using >= keeps one byte for the terminator, and counting a "%" as 2 keeps its pair
        // together. "5%" becomes "5%%" and needs a size of 4; with a size of 3 the result is just
        // "5".
        if (n + need >= size)
            break;
        for (std::size_t i = 0; i < bytes; ++i)
            out[n++] = p[i];
        if (*p == '%')
            out[n++] = '%';
        p = next;
    }
    out[n] = '\0';
}

HRESULT SLGReportError(const CSourceLocation& where, ReportLevel level, HRESULT hr,
                       const char* format, ...) {
    char text[kReportTextSize + 1] = {};
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Every "%" doubled: a full text needs up to twice its room.
    char escaped[2 * kReportTextSize] = {};
    SLGEscapePercents(escaped, sizeof escaped, text);
    // Only the Error level also goes through FatalHr, and it does so before the report below; the
    // other levels are just reported.
    if (level == ReportLevel::Error) {
        (void)FatalHr(where, hr, nullptr, NameLine::Yes);
    }
    // The doubled text is the report's format: it shows as it was made.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-security"
#endif
    // ReportHr formats this text again, turning "100%%" back into "100%". Unescaped, a "%s" inside
    // a message would make it read an argument that was never passed.
    return lib::ReportHr(hr, where, level, escaped);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}

}  // namespace talvenia::game::slg
