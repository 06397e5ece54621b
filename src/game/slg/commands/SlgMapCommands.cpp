// The commands on places, owners, mana and the control state's counters.
// They change the model directly and need no running map.
#include <algorithm>
#include <string>

#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// The place parameter i names, or null; no report.
CSLGPlace* FindPlaceAt(CParamCtrl3& p, std::uint32_t i) {
    const char* name = p.GetString(i);
    return name != nullptr ? SLGPlaceCtrl().FindPlace(name) : nullptr;
}

// The place parameter i names, or the missing-place report and E_FAIL.
HRESULT PlaceAt(CParamCtrl3& p, std::uint32_t i, CSLGPlace** out) {
    *out = FindPlaceAt(p, i);
    if (*out != nullptr)
        return S_OK;
    // The name is read again only for the message; a null one is shown as an empty name.
    const char* name = p.GetString(i);
    SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "",
                      name != nullptr ? name : "");
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    return E_FAIL;
}

// A one-frame command on the place its parameter placeAt names; a missing
// place is reported and fails the command.
template <typename Body>
HRESULT RunPlaceCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                        std::uint32_t params, std::uint32_t placeAt, Body&& body) {
    // params is the parameter count for RunCommand and placeAt is the index of the place's name.
    // LumoGetPlaceOwner passes 1 because its parameter 0 is the reference to fill. The body runs
    // only when the place was found, so it gets a reference and needs no null test.
    return RunCommand(node, work, proceed, params, [&](CParamCtrl3& p) {
        CSLGPlace* place = nullptr;
        if (const HRESULT hr = PlaceAt(p, placeAt, &place); Failed(hr))
            return hr;
        return body(p, *place);
    });
}

// Both totals are worked out from the whole place list. The commands here call this after they
// change a place's owner, an owner's state or an artifact, since stale totals would otherwise
// remain in the control state.
void RetotalBonuses() {
    SLGCtrl().mcrSLGCheckAddMoveIP(SLGPlaceCtrl());
    SLGCtrl().mcrSLGCheckAddRecoverIT(SLGPlaceCtrl());
}

// Adds the mana check to the bonuses; the two artifact commands use it.
void RetotalAll() {
    SLGCtrl().mcrSLGCheckChangeMana(SLGPlaceCtrl());
    RetotalBonuses();
}

// Lists pointers into the place controller's own array: a count of 3 gives first, first + 1 and
// first + 2. Without an array the list is empty, so callers loop zero times. The pointers must not
// be kept past the command, because a new scene replaces the places.
std::vector<CSLGPlace*> CurrentPlaces() {
    std::vector<CSLGPlace*> all;
    CSLGPlace* first = SLGPlaceCtrl().GetPlaces();
    for (int i = 0; first != nullptr && i < SLGPlaceCtrl().GetPlaceCount(); ++i)
        all.push_back(first + i);
    return all;
}

// A command that reads one value of the model into its reference.
template <std::int32_t (*Read)()>
HRESULT RefGetter(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Read is a template argument, so each instance is a function of its own that the command
    // table can point to. SetRef's result becomes the command's result.
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) { return SetRef(p, 0, Read()); });
}

// A command that hands one value to the model.
template <void (*Write)(std::int32_t)>
HRESULT ValueSetter(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        Write(p.GetValue(0));
        return S_OK;
    });
}

// GetManaValues hands out pending mana, mana and rate in that order, and takes null for those not
// wanted. v starts at 0, so the script never gets an unset number.
std::int32_t ManaPending() {
    int v = 0;
    SLGCtrl().GetManaValues(&v, nullptr, nullptr);
    return v;
}
std::int32_t Mana() {
    int v = 0;
    SLGCtrl().GetManaValues(nullptr, &v, nullptr);
    return v;
}
// The first output is this count and the second the total, which TotalTurnCount reads the same
// way.
std::int32_t TurnCount() {
    int v = 0;
    SLGCtrl().GetTurnCounts(&v, nullptr);
    return v;
}
std::int32_t TotalTurnCount() {
    int v = 0;
    SLGCtrl().GetTurnCounts(nullptr, &v);
    return v;
}
std::int32_t MissionID() {
    return SLGCtrl().missionID;
}
std::int32_t StatCounterE() {
    return SLGCtrl().statCounterE;
}
std::int32_t ManaRateBase() {
    return SLGCtrl().manaRateBase;
}
std::int32_t PlacesTaken() {
    return SLGCtrl().placesTakenCount;
}
void AddMana(std::int32_t n) {
    SLGCtrl().AddMana(n);
}
void GiveMana(std::int32_t n) {
    SLGCtrl().GiveMana(n);
}
void SetManaRateBase(std::int32_t n) {
    SLGCtrl().manaRateBase = n;
}
// Adds to the count where SetManaRateBase overwrites its field, so a negative parameter lowers it.
void AddPlacesTaken(std::int32_t n) {
    SLGCtrl().placesTakenCount += n;
}
// Changes bit 0 alone: with flags 0x6, a non-zero parameter gives 0x7 and zero gives 0x6 again.
void HoldMana(std::int32_t flag) {
    SLGCtrl().controlFlags = flag != 0 ? SLGCtrl().controlFlags | 1u : SLGCtrl().controlFlags & ~1u;
}
// The sense is the reverse of HoldMana: a non-zero parameter clears the bit and zero sets it.
void ControlBit24(std::int32_t flag) {
    constexpr std::uint32_t kBit = 1u << 24;
    SLGCtrl().controlFlags =
        flag != 0 ? SLGCtrl().controlFlags & ~kBit : SLGCtrl().controlFlags | kBit;
}
// Also puts the owner into state 1, the state the artifact commands require before they report
// returned artifacts to the script.
void SetPlayerOwnerView(std::int32_t owner) {
    SLGCtrl().playerDisplayOwner = owner;
    SLGCtrl().SetOwnerState(owner, 1);
}

// The flag is stored the other way round: an open place has kPlaceClosed cleared. The other flags
// are kept.
void SetOpen(CSLGPlace& place, bool open) {
    place.placeFlags = open ? place.placeFlags & ~kPlaceClosed : place.placeFlags | kPlaceClosed;
}

// For commands whose parameters come in fixed groups. They call it before touching the model, so a
// list of the wrong length changes nothing.
HRESULT WrongCount() {
    SLGScriptErrorBox(SRCLOC, "%s", text::Cp932("指定された引数の個数が不正です。"));
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    return E_FAIL;
}

HRESULT LumoPlaceEnable(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 2, 0, [&](CParamCtrl3& p, CSLGPlace& place) {
        SetOpen(place, p.GetValue(1) != 0);
        return S_OK;
    });
}

HRESULT LumoPlaceEnableAll(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        // Without loaded places the loop does nothing and the command still succeeds.
        for (CSLGPlace* place : CurrentPlaces())
            SetOpen(*place, p.GetValue(0) != 0);
        return S_OK;
    });
}

HRESULT LumoPlaceSetOwner(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        std::int32_t sum = 0;
        // Reads pairs of place name and new owner. The test on i + 1 drops an unpaired last
        // parameter: 5 parameters give the pairs at 0 and 2.
        for (std::uint32_t i = 0; i + 1 < p.GetCount(); i += 2) {
            CSLGPlace* place = nullptr;
            // PlaceAt has already reported the missing place, so the remaining pairs are still
            // carried out.
            if (Failed(PlaceAt(p, i, &place)))
                continue;
            // ChangePlaceOwner needs somewhere to write this; the command does not use it.
            int change = 0;
            const int gained =
                SLGCtrl().ChangePlaceOwner(&change, p.GetValue(i + 1), place, true, true);
            // Only positive results count, so 2, -1 and 3 give the script 5.
            if (gained > 0)
                sum += gained;
        }
        // Once after the loop is enough, because the totals cover all places whatever number of
        // owners changed.
        RetotalBonuses();
        SetResultVariable(sum);
        return S_OK;
    });
}

HRESULT LumoGetPlaceOwner(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 2, 1, [&](CParamCtrl3& p, CSLGPlace& place) {
        return SetRef(p, 0, place.owner);
    });
}

HRESULT LumoSetOwnerState(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        SLGCtrl().SetOwnerState(p.GetValue(0), p.GetValue(1));
        RetotalBonuses();
        return S_OK;
    });
}

HRESULT LumoGetOwnerState(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        std::int32_t owner = p.GetValue(1);
        // An owner of -1 means that the number is in the variable parameter 2 refers to. That
        // parameter is part of the fixed count of 3, but it is read only in this case.
        if (owner == -1) {
            const std::int32_t* named = p.GetParamRef(2);
            if (named == nullptr)
                return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
            owner = *named;
        }
        return SetRef(p, 0, SLGCtrl().GetOwnerState(owner));
    });
}

HRESULT LumoSetDefaultPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 1, 0, [&](CParamCtrl3&, CSLGPlace& place) {
        // Held by pointer, not by name. LumoSlgMap sets the same field when the script names a
        // default place for the new scene.
        SLGCtrl().defaultPlace = &place;
        return S_OK;
    });
}

// Parameters: 0 whether to place a new artifact, 1 the place, 2 the type word and 3 the value
// stored beside it. With parameter 0 at zero the command only takes the old artifact out.
HRESULT LumoPlaceSetArtifact(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 4, 1, [&](CParamCtrl3& p, CSLGPlace& place) {
        // Cleared first so that the script does not read a result left by an earlier command when
        // the owner is not in state 1.
        SetResultVariable(0);
        // Must run before slot 0 is overwritten below, or the old artifact would be replaced
        // without being returned. It runs for any owner; the owner's state only decides whether
        // the script is told the number.
        const int returned = place.ReturnArtifact(0);
        if (SLGCtrl().GetOwnerState(place.owner) == 1)
            SetResultVariable(returned);
        if (p.GetValue(0) != 0)
            place.artifacts[0] = {static_cast<std::uint32_t>(p.GetValue(2)), p.GetValue(3), 1};
        // Comes after both the removal and the new artifact, so the totals see the final slot.
        RetotalAll();
        return S_OK;
    });
}

HRESULT LumoReturnArtifacts(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        std::int32_t sum = 0;
        // Artifacts are returned from all places, but only those of owners in state 1 enter the
        // sum. Returns of 1 and 2 from such places and 4 from another give 3.
        for (CSLGPlace* place : CurrentPlaces()) {
            const int returned = place->ReturnArtifact(0);
            if (SLGCtrl().GetOwnerState(place->owner) == 1)
                sum += returned;
        }
        SetResultVariable(sum);
        RetotalAll();
        return S_OK;
    });
}

HRESULT LumoPlaceSetNodeValue(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 2, 0, [&](CParamCtrl3& p, CSLGPlace& place) {
        // Any non-zero parameter is stored as 1, so the field holds only 0 or 1 after this
        // command.
        place.nodeValues[0] = p.GetValue(1) != 0 ? 1 : 0;
        return S_OK;
    });
}

HRESULT LumoPlaceHasArtifact(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunPlaceCommand(node, work, proceed, 2, 1, [&](CParamCtrl3& p, CSLGPlace& place) {
        // The summoning bit is masked out first, so a slot whose type word holds nothing but that
        // bit counts as empty.
        const bool filled = (place.artifacts[0].typeWord & ~kSummoningBit) != 0;
        return SetRef(p, 0, filled ? 1 : 0);
    });
}

HRESULT LumoSetMissionID(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        if (const HRESULT hr = SLGCtrl().SetMissionID(p.GetValue(0)); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

HRESULT LumoSetOwnerFlags(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // The length is checked before the loop, but each owner number only when its pair is
        // reached. Pairs ahead of a bad number have already been applied when the command fails.
        if (p.GetCount() % 2 != 0)
            return WrongCount();
        for (std::uint32_t i = 0; i < p.GetCount(); i += 2) {
            const std::int32_t owner = p.GetValue(i);
            // The cast folds both limits into one test: -1 becomes 4294967295 and is refused like
            // any number from kOwnerCount up.
            if (static_cast<std::uint32_t>(owner) >= kOwnerCount) {
                SLGScriptErrorBox(SRCLOC, text::Cp932("指定された勢力番号が不正です。 index = %d"),
                                  owner);
                lib::Report(SRCLOC, ReportLevel::Error, "error");
                return E_FAIL;
            }
            SLGCtrl().SetOwnerFlag(owner, p.GetValue(i + 1) != 0);
        }
        return S_OK;
    });
}

// Parameter 0 picks one of three value columns; then come groups of four, a place name and its
// three values. For column 1, the second group starts at 5 and its value is parameter 5 + 1 + 1 =
// 7.
HRESULT LumoPlaceSetValue(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // An empty parameter list gives column 3, which the loop condition turns away. A negative
        // column becomes a huge unsigned number and also does nothing.
        const auto column = static_cast<std::uint32_t>(p.GetCount() > 0 ? p.GetValue(0) : 3);
        // The last index of a group must exist, so 9 parameters give two groups, ending at 4 and
        // 8, and an incomplete group is ignored.
        for (std::uint32_t g = 0; column <= 2 && 1 + 4 * g + 3 < p.GetCount(); ++g) {
            const std::uint32_t at = 1 + 4 * g;
            // Uses the lookup that makes no report: an unknown name is skipped without a message.
            CSLGPlace* place = FindPlaceAt(p, at);
            if (place == nullptr)
                continue;
            const std::int32_t v = p.GetValue(at + 1 + column);
            // A negative number puts back the value of the place's map point, or 0 when the place
            // has no point.
            place->value =
                v >= 0 ? v : (place->GetPoint() != nullptr ? place->GetPoint()->valueV : 0);
        }
        return S_OK;
    });
}

HRESULT LumoSetMana(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The variant is on the command unit, which decoding steps past.
    const std::uint32_t variant = CommandVariant(work);
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        int pending = 0, mana = 0, rate = 0;
        // All three are read because SetManaValues writes all three; the ones the variant does not
        // select go back unchanged. A variant other than 1 or 2 therefore writes back just what
        // was read.
        SLGCtrl().GetManaValues(&pending, &mana, &rate);
        if (variant == 1)
            pending = p.GetValue(0);
        else if (variant == 2)
            mana = p.GetValue(0);
        SLGCtrl().SetManaValues(pending, mana, rate);
        return S_OK;
    });
}

HRESULT LumoPlaceSetValuesDE(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        if (p.GetCount() % 3 != 0)
            return WrongCount();
        for (std::uint32_t i = 0; i < p.GetCount(); i += 3) {
            // An unknown place is shown to the user and skipped, and the later groups are still
            // applied.
            CSLGPlace* place = FindPlaceAt(p, i);
            if (place == nullptr) {
                const char* name = p.GetString(i);
                SLGScriptErrorBox(SRCLOC, text::Cp932("指定された拠点 \"%s\" が見つかりません。"),
                                  name != nullptr ? name : "");
                continue;
            }
            // Scripts count these from 1 and the model from 0: a parameter of 1 is stored as 0,
            // and a parameter of 0 as -1.
            place->valueD = p.GetValue(i + 1) - 1;
            place->valueE = p.GetValue(i + 2) - 1;
        }
        return S_OK;
    });
}

HRESULT LumoPlaceRouteProtection(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        CSLGPlace* a = FindPlaceAt(p, 0);
        CSLGPlace* b = FindPlaceAt(p, 1);
        // Taken before the test so that the messages can show both names, even when one of them is
        // null.
        const char* nameA = p.GetString(0) != nullptr ? p.GetString(0) : "";
        const char* nameB = p.GetString(1) != nullptr ? p.GetString(1) : "";
        // A missing place fails the command, while a refused route change further down is only
        // reported and the script goes on.
        if (a == nullptr || b == nullptr) {
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 拠点 \"%s\" もしくは \"%s\" は存在していません。"),
                              "", nameA, nameB);
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        }
        if (Failed(SLGPlaceRouteProtection(p.GetValue(2) != 0, a, b)))
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - SLGPlaceRouteProtection() "
                                          "の実行に失敗しました。\n拠点 \"%s\" - \"%s\" "
                                          "は接続されていない可能性があります。\n通行止めを定義"
                                          "することが出来ませんでした。"),
                              "", nameA, nameB);
        return S_OK;
    });
}

HRESULT LumoPlaceRouteProtectionClear(CTaskInfo* node, CTWork_Scenario* work,
                                      std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        SLGPlaceRouteProtectionClear();
        return S_OK;
    });
}

// A new map scene: the player's units leave the old one, the enemies go.
HRESULT LumoSlgMap(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        // Refused while a map runs, before anything has been changed. S_OK lets the script
        // continue on the present map.
        if (SlgMapRunning(node)) {
            lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "TalveniaKR4417", "%s",
                           text::Cp932("SLG 実行中はマップを切り換えることができません。"));
            return S_OK;
        }
        const char* scene = p.GetString(0) != nullptr ? p.GetString(0) : "";
        // The place information and the enemy units go before the new scene is opened. If a later
        // step fails, the command returns the error and does not bring them back.
        SLGClearAllPlaceInfo();
        if (const HRESULT hr = SLGUnitCtrl().mcrSLGReleaseEnemyUnitList(); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr = mcrSLGOpenActiveScene(scene); Failed(hr)) {
            SLGScriptErrorBox(
                SRCLOC, text::Cp932("%s - \"%s\" をアクティブなシーンにセット出来ませんでした。"),
                "LumoSlgMap", scene);
            return lib::ReportFailedCall(SRCLOC, hr);
        }
        // The mark has to be taken off while the pointer is still at hand; after the next call the
        // control state no longer leads to this unit.
        if (CSLGUnit* current = SLGCtrl().temporaryUnit)
            current->SetMarked(false);
        SLGCtrl().SetTemporaryUnit(nullptr);
        // This would otherwise go on pointing to a place of the old scene.
        SLGCtrl().moveTargetPlace = nullptr;
        // Looked up only after the scene was opened, because the name belongs to the new scene's
        // places. With no name given, this block leaves the default place alone.
        if (const char* name = p.GetString(1); name != nullptr && name[0] != '\0') {
            SLGCtrl().defaultPlace = SLGPlaceCtrl().FindPlace(name);
            // An unknown name leaves the default place null; that is reported, but the scene
            // change still counts as done.
            if (SLGCtrl().defaultPlace == nullptr)
                SLGScriptErrorBox(
                    SRCLOC,
                    text::Cp932("%s - 指定されたデフォルト拠点 \"%s\" が見つかりませんでした。"),
                    "LumoSlgMap", name);
        }
        return S_OK;
    });
}

}  // namespace

// count must not be null, since it is written without a test. The template entries each name their
// own instance, so a new plain getter or setter needs only a small model function and a line here.
const SSlgCommand* SlgMapCommands(std::size_t* count) {
    static const SSlgCommand commands[] = {
        {210, &LumoPlaceEnable},
        {211, &LumoPlaceEnableAll},
        {212, &LumoPlaceRouteProtection},
        {213, &LumoPlaceRouteProtectionClear},
        {214, &LumoPlaceSetOwner},
        {215, &LumoGetPlaceOwner},
        {216, &LumoSetOwnerState},
        {217, &LumoGetOwnerState},
        {218, &ValueSetter<&AddMana>},
        {219, &RefGetter<&ManaPending>},
        {220, &ValueSetter<&GiveMana>},
        {221, &RefGetter<&Mana>},
        {222, &LumoSetDefaultPlace},
        {225, &LumoPlaceSetArtifact},
        {226, &LumoReturnArtifacts},
        {227, &LumoPlaceSetNodeValue},
        {228, &LumoPlaceHasArtifact},
        {230, &LumoSlgMap},
        {246, &LumoSetMissionID},
        {247, &RefGetter<&MissionID>},
        {248, &RefGetter<&TurnCount>},
        {249, &RefGetter<&TotalTurnCount>},
        {250, &RefGetter<&StatCounterE>},
        {274, &ValueSetter<&HoldMana>},
        {275, &ValueSetter<&SetPlayerOwnerView>},
        {276, &ValueSetter<&SetManaRateBase>},
        {277, &RefGetter<&ManaRateBase>},
        {282, &ValueSetter<&ControlBit24>},
        {287, &RefGetter<&PlacesTaken>},
        {297, &LumoSetOwnerFlags},
        {310, &LumoPlaceSetValue},
        {326, &LumoSetMana},
        {328, &LumoPlaceSetValuesDE},
        {330, &ValueSetter<&AddPlacesTaken>},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
