// The commands that put units on places and take enemy units off the map,
// and the place test. Without the running map they change the model alone;
// on it the camera flies to the units and their displays show the change,
// each step a phase the script waits out.
#include <cstdlib>
#include <vector>

#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommandWaits.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// Turns a null string into one that can be read, so callers can test the first character for "not
// given" without a null check.
const char* Text(CParamCtrl3& p, std::uint32_t i) {
    const char* s = p.GetString(i);
    return s != nullptr ? s : "";
}

// Reports the unknown place and returns E_FAIL for the caller to pass on. Unlike Halt, it does not
// call HaltScript.
HRESULT MissingPlace(const char* name) {
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "", name);
    return E_FAIL;
}

// Two lookups, first with false and then with true, the value the enemy commands below use. If
// both kinds of unit share a name, the one found with false wins.
CSLGUnit* AnyUnit(const char* name) {
    CSLGUnit* u = SLGUnitCtrl().FindUnitByName(name, false);
    return u != nullptr ? u : SLGUnitCtrl().FindUnitByName(name, true);
}

void UnmarkAndZero(CSLGUnit& u) {
    u.SetMarked(false);
    u.SetIP(0);
}

// The units a party number or unit name concern: the named unit, the
// party, or (0) every party with a member.
std::vector<CSLGUnit*> UnitsConcerned(std::int32_t party, const char* unitName) {
    // A unit name takes precedence over the party number. A name or number that matches nothing
    // gives an empty list, so PartyPlaceCommon then succeeds without moving anyone. A party asked
    // for by number is taken even when it has no members, while 0 leaves empty parties out.
    std::vector<CSLGUnit*> units;
    if (unitName[0] != '\0') {
        if (CSLGUnit* u = AnyUnit(unitName))
            units.push_back(u);
    } else if (party != 0) {
        if (CSLGUnit* u = mcrSLGGetPlayerUnit(party))
            units.push_back(u);
    } else {
        for (int n = 1; n <= kPartyCount; ++n)
            if (CSLGUnit* u = mcrSLGGetPlayerUnit(n); u != nullptr && u->CountCharas() > 0)
                units.push_back(u);
    }
    return units;
}

// Puts the units on the place (none: off the map), unmarked with IP 0.
HRESULT PartyPlaceCommon(const char* placeName, std::int32_t party, const char* unitName) {
    // A null name means "off the map", while any other name must be a known place. It is looked up
    // before the loop, so an unknown place is refused before a single unit has moved.
    CSLGPlace* place = nullptr;
    if (placeName != nullptr) {
        place = SLGPlaceCtrl().FindPlace(placeName);
        if (place == nullptr)
            return MissingPlace(placeName);
    }
    // Each unit leaves its old place before it enters the new one, so it is not held by two places
    // at once. Units already handled keep their new state if a later one fails.
    for (CSLGUnit* u : UnitsConcerned(party, unitName)) {
        (void)mcrSLGLeaveUnit(u);
        if (place == nullptr) {
            u->SetPlace(nullptr);
        } else {
            if (const HRESULT hr = mcrSLGVisitUnit(u, place, 1); Failed(hr)) {
                lib::ReportHResultError(SRCLOC, hr);
                SLGScriptErrorBox(SRCLOC, "%s - PartyPlaceCommon( 0x%0X(%s), %s ) %s", "",
                                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(u)),
                                  u->name, placeName, text::Cp932("の実行に失敗"));
                return hr;
            }
            // A destination left from before is dropped, or the unit would still have somewhere to
            // go. The new place also becomes the origin, unless the unit has a return order, in
            // which case the old origin is kept.
            u->places[kNext] = nullptr;
            if (!u->TestFlag(unitbit::kReturnOrder))
                u->places[kOrigin] = place;
        }
        UnmarkAndZero(*u);
    }
    return S_OK;
}

// Camera flight time in milliseconds, used by each camera move in these commands.
constexpr std::uint32_t kFlightMs = 500;

HRESULT PartyPlaceFailed(HRESULT hr) {
    lib::ReportHResultError(SRCLOC, hr);
    SLGScriptErrorBox(SRCLOC, text::Cp932("%s - LumoPartyPlace_Common() の実行に失敗しました。"),
                      "");
    return hr;
}

HRESULT FlightFailed(HRESULT hr) {
    lib::ReportHResultError(SRCLOC, hr);
    SLGScriptErrorBox(SRCLOC, text::Cp932("%s - TCtrlChild_MoveCamera() の実行に失敗しました。"),
                      "");
    return hr;
}

// Flies the camera to place and waits before phase.
HRESULT FlyThen(CTaskInfo* node, CTWork_Scenario* work, CSLGPlace* place,
                ScriptCommandHandler phase) {
    // The phase does not run here. WaitCameraThenPhase is installed with it, so it starts in a
    // later call once the camera has arrived.
    if (const HRESULT hr = SlgMainControls().MoveCamera(SlgMapOf(node), place, kFlightMs);
        Failed(hr))
        return FlightFailed(hr);
    return BeginWait(work, &WaitCameraThenPhase, phase);
}

// The single unit a running map shows (null for all formed parties);
// found is false when a named unit is missing, fail when a party is.
struct SShownUnit {
    // The default state, a null unit with found true and fail S_OK, stands for all formed parties.
    // A null unit alone is therefore no error; found and fail tell the cases apart.
    CSLGUnit* unit = nullptr;
    bool found = true;
    HRESULT fail = S_OK;
};

// Stricter than UnitsConcerned: a missing party number is reported and comes back as a failure,
// while a missing name only clears found. LumoPartyPlace tests found before it starts the phases,
// and they look only at fail.
SShownUnit ShownUnit(std::int32_t party, const char* unitName) {
    SShownUnit shown;
    if (unitName[0] != '\0') {
        shown.unit = AnyUnit(unitName);
        shown.found = shown.unit != nullptr;
    } else if (party != 0) {
        shown.unit = mcrSLGGetPlayerUnit(party);
        if (shown.unit == nullptr) {
            lib::Report(SRCLOC, ReportLevel::Error, "error");
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 指定されたユニットが存在しません。dwUnit = %d"), "",
                              party);
            shown.fail = E_FAIL;
        }
    }
    return shown;
}

// Null gives false, so a display for all parties is treated as one of the player's side.
bool IsEnemy(const CSLGUnit* unit) {
    return unit != nullptr && unit->TestFlag(unitbit::kEnemySide);
}

// message is itself the format and must hold exactly one %s. E_FAIL is returned whatever
// HaltScript answers, whereas Halt returns HaltScript's own result.
HRESULT HaltWithMessage(CTWork_Scenario* work, const char* message) {
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    SLGScriptErrorBox(SRCLOC, message, "");
    (void)HaltScript(work);
    return E_FAIL;
}

// Phase C: the units onto the place with the appear display.
HRESULT PartyPlaceAppear(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    // Each phase reads the command's parameters again, because the CParamCtrl3 of the phase before
    // was a local and is gone by now.
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = RedecodeCommand(work, p, 3); Failed(hr))
        return hr;
    const std::int32_t party = p.GetValue(0);
    // The model is changed before the display is requested, so the units already stand on the
    // place when the map shows them appear.
    if (const HRESULT hr = PartyPlaceCommon(Text(p, 2), party, Text(p, 1)); Failed(hr))
        return PartyPlaceFailed(hr);
    const SShownUnit shown = ShownUnit(party, Text(p, 1));
    if (Failed(shown.fail))
        return shown.fail;
    CSLGPlace* place = SLGPlaceCtrl().FindPlace(Text(p, 2));
    if (place == nullptr)
        return MissingPlace(Text(p, 2));
    (void)SlgMainControls().SetEnemyAppEffect(SlgMapOf(node), shown.unit, place,
                                              IsEnemy(shown.unit));
    return BeginWait(work, &WaitUnitDisplayThenPhase, &FinishCommand);
}

// Phase B: the units off the map, the camera to the place.
HRESULT PartyPlaceFly(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = RedecodeCommand(work, p, 3); Failed(hr))
        return hr;
    // The null place name takes the units off the map. This phase is reached through
    // WaitUnitDisplayThenPhase, so the leave display is over before they go.
    if (const HRESULT hr = PartyPlaceCommon(nullptr, p.GetValue(0), Text(p, 1)); Failed(hr))
        return PartyPlaceFailed(hr);
    CSLGPlace* place = SLGPlaceCtrl().FindPlace(Text(p, 2));
    if (place == nullptr)
        return MissingPlace(Text(p, 2));
    return FlyThen(node, work, place, &PartyPlaceAppear);
}

// Phase A: the leave display; the variant picks its flags.
HRESULT PartyPlaceLeave(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t*) {
    // Indexed by the command's variant: variant 0 plays with no flag, 1 as a warp, 2 as an escape
    // and 3 as a jump.
    static constexpr std::uint32_t kLeaveFlags[] = {0, leave::kWarp, leave::kEscape, leave::kJump,
                                                    0x1};
    CParamCtrl3 p(&work->Params());
    std::uint32_t variant = 0;
    if (const HRESULT hr = RedecodeCommand(work, p, 3, &variant); Failed(hr))
        return hr;
    const SShownUnit shown = ShownUnit(p.GetValue(0), Text(p, 1));
    if (Failed(shown.fail))
        return shown.fail;
    // A variant past the end of the table falls back to entry 0 instead of reading beyond it; with
    // five entries that starts at variant 5.
    const std::uint32_t flags = kLeaveFlags[variant < std::size(kLeaveFlags) ? variant : 0];
    if (Failed(SlgMainControls().SetEnemyDeleteEffect(SlgMapOf(node), shown.unit, flags,
                                                      IsEnemy(shown.unit))))
        return HaltWithMessage(
            work, text::Cp932("%s - TCtrlChild_SetEnemyDeleteEffect() の実行に失敗しました。"));
    return BeginWait(work, &WaitUnitDisplayThenPhase, &PartyPlaceFly);
}

// Without the map the units move at once; on the running map the camera
// flies to the unit, it leaves, the camera flies to the place and the
// units appear there.
HRESULT LumoPartyPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The position is recorded before the parameters are decoded. The commands here whose later
    // phases use RedecodeCommand all begin this way, so keep this call first.
    if (const HRESULT hr = RecordCommandPosition(work); Failed(hr))
        return hr;
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 3); Failed(hr))
        return hr;
    const std::int32_t party = p.GetValue(0);
    const char* unit = Text(p, 1);
    // The party number matters only when no unit is named, and 0 passes because it stands for all
    // parties. With a name given, even a number out of range is ignored.
    if (unit[0] == '\0' && party != 0 && !CheckPartyNumber(SRCLOC, party)) {
        lib::Report(SRCLOC, ReportLevel::Error, "error");
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 指定されたユニット ID が不正です。dwUnit = %d"),
                          "", party);
        return E_FAIL;
    }
    // Without the running map there is nothing to show, so one call moves the units and the
    // command finishes at once.
    if (!SlgMapRunning(node)) {
        if (const HRESULT hr = PartyPlaceCommon(Text(p, 2), party, unit); Failed(hr))
            return PartyPlaceFailed(hr);
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    const SShownUnit shown = ShownUnit(party, unit);
    if (Failed(shown.fail))
        return shown.fail;
    // A named unit that does not exist ends the command without a message, and the phases are not
    // started.
    if (!shown.found)
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // The first flight needs a single unit that stands somewhere. For all parties, or a unit off
    // the map, there is no place to fly to, so the leave phase starts without it.
    if (shown.unit != nullptr && shown.unit->places[kCurrent] != nullptr)
        return FlyThen(node, work, shown.unit->places[kCurrent], &PartyPlaceLeave);
    return BeginWait(work, &PartyPlaceLeave);
}

// Refusals of the creation halt the script at the command.
HRESULT Halt(CTWork_Scenario* work, const char* format, const char* name) {
    lib::Report(SRCLOC, ReportLevel::Error, "error");
    SLGScriptErrorBox(SRCLOC, format, "", name);
    return HaltScript(work);
}

// The creation (re-reads the command): on the running map the unit
// appears with its display before the command finishes.
HRESULT EnemyCreatePhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Reached either straight from LumoEnemyCreate or after the camera flight, so it relies on
    // nothing from its caller and checks everything itself.
    CParamCtrl3 p(&work->Params());
    std::uint32_t variant = 0;
    if (const HRESULT hr = RedecodeCommand(work, p, 8, &variant); Failed(hr))
        return hr;
    const char* name = Text(p, 0);
    if (name[0] == '\0')
        return Halt(work, text::Cp932("%s - 敵部隊名を指定していません。%s"), "");
    // Enemy units are found by name in these commands, so a second one with the same name could
    // not be told from the first. The script is halted before anything is made.
    if (SLGUnitCtrl().FindUnitByName(name, true) != nullptr)
        return Halt(work, text::Cp932("%s - 指定された敵部隊名 \"%s\" はすでに存在しています。"),
                    name);
    // at[0] comes from parameter 1 and at[1] from parameter 3. An empty name is allowed and leaves
    // the entry null, but a name that is not a known place halts the script.
    CSLGPlace* at[2] = {};
    for (std::uint32_t k = 0; k < 2; ++k) {
        const char* placeName = Text(p, k == 0 ? 1 : 3);
        if (placeName[0] == '\0')
            continue;
        at[k] = SLGPlaceCtrl().FindPlace(placeName);
        if (at[k] == nullptr)
            return Halt(work, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), placeName);
    }
    CSLGUnit* unit = nullptr;
    // A success that delivers no unit counts as a failure too and is reported as E_FAIL, so the
    // lines below can use unit freely.
    if (const HRESULT hr = SLGUnitCtrl().MakeEnemyUnit(
            name, at[0], at[1], p.GetValue(2), p.GetValue(7), p.GetValue(4), p.GetValue(5), &unit);
        Failed(hr) || unit == nullptr) {
        lib::ReportHResultError(SRCLOC, Failed(hr) ? hr : E_FAIL);
        return HaltScript(work);
    }
    unit->turnValue = p.GetValue(6);
    // Both flags are written together from the variant: on for 1 and above, off for 0.
    unit->SetFlag(unitbit::kFlag1 | unitbit::kFlag2, variant > 0);
    CountUnitForStatistics(unit);
    // Without the map the unit is complete at this point. The side leader flag and the appear
    // display below concern only a running map.
    if (!SlgMapRunning(node))
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // The flag is set before the display is requested, so the unit already has it when it appears.
    // It depends on bit 2 (value 4) of the control flags.
    if ((SLGCtrl().controlFlags & (1u << 2)) != 0)
        unit->SetFlag(unitbit::kSideLeader, true);
    if (Failed(SlgMainControls().SetEnemyAppEffect(SlgMapOf(node), unit, at[0], true)))
        return HaltWithMessage(
            work, text::Cp932("%s - TCtrlChild_SetEnemyAppEffect() の実行に失敗しました。"));
    return BeginWait(work, &WaitUnitDisplayThenPhase, &FinishCommand);
}

HRESULT LumoEnemyCreate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    if (const HRESULT hr = RecordCommandPosition(work); Failed(hr))
        return hr;
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 8); Failed(hr))
        return hr;
    const char* placeName = Text(p, 1);
    // The camera flight needs both a running map and a named place. In the other cases the
    // creation runs within this same call and gets proceed, so it can finish the command itself.
    if (!SlgMapRunning(node) || placeName[0] == '\0')
        return EnemyCreatePhase(node, work, proceed);
    // Looked up here for the camera; EnemyCreatePhase looks it up again from the script after the
    // flight. An unknown place therefore halts before the camera moves.
    CSLGPlace* place = SLGPlaceCtrl().FindPlace(placeName);
    if (place == nullptr)
        return Halt(work, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), placeName);
    if (Failed(SlgMainControls().MoveCamera(SlgMapOf(node), place, kFlightMs)))
        return FlightFailed(E_FAIL);
    return BeginWait(work, &WaitCameraThenPhase, &EnemyCreatePhase);
}

// Off its place, given back if current, deleted with its characters.
HRESULT DeleteEnemyUnit(CSLGUnit* unit) {
    return SLGRemoveUnitFromMap(unit, SLGCtrl().temporaryUnit);
}

// After the vanish display: the units it reserved are deleted.
HRESULT EnemyDeleteCleanUp(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Deleting waits until this phase because the display was still working with the units before
    // it. The failure code itself is returned, not the E_FAIL of HaltWithMessage.
    if (const HRESULT hr = SLGUnitCtrl().mcrDeleteReserveEnemyUnit(); Failed(hr)) {
        (void)HaltWithMessage(
            work, text::Cp932("%s - mcrDeleteReserveEnemyUnit() の実行に失敗しました。"));
        return hr;
    }
    // Comes after the deletion so that the stationed units are worked out without the deleted
    // ones.
    if (const HRESULT hr = SlgMainControls().CalcStationingUnit(SlgMapOf(node)); Failed(hr)) {
        (void)HaltWithMessage(
            work, text::Cp932("%s - TCtrlChild_CalcStationingUnit() の実行に失敗しました。"));
        return hr;
    }
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// A null unit stands for all enemy units, as LumoEnemyDeleteAll passes it. The units are not
// deleted here; counted only selects the escape flag, and EnemyDeleteCleanUp follows when the
// display is over.
HRESULT StartVanish(CTaskInfo* node, CTWork_Scenario* work, CSLGUnit* unit, bool counted) {
    if (Failed(SlgMainControls().SetEnemyDeleteEffect(SlgMapOf(node), unit,
                                                      counted ? leave::kEscape : 0, true)))
        return HaltWithMessage(
            work, text::Cp932("%s - TCtrlChild_SetEnemyDeleteEffect() の実行に失敗しました。"));
    return BeginWait(work, &WaitUnitDisplayThenPhase, &EnemyDeleteCleanUp);
}

HRESULT EnemyDeletePhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    std::uint32_t variant = 0;
    if (const HRESULT hr = RedecodeCommand(work, p, 1, &variant); Failed(hr))
        return hr;
    // The unit is looked up again by name instead of being carried over the camera flight. If it
    // has gone in the meantime, the command simply finishes.
    CSLGUnit* unit = SLGUnitCtrl().FindUnitByName(Text(p, 0), true);
    if (unit == nullptr)
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    return StartVanish(node, work, unit, variant != 0);
}

HRESULT LumoEnemyDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const bool counted = CommandVariant(work) != 0;
    if (const HRESULT hr = RecordCommandPosition(work); Failed(hr))
        return hr;
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    CSLGUnit* unit = SLGUnitCtrl().FindUnitByName(Text(p, 0), true);
    if (unit == nullptr)
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    // The display path needs a unit that stands on a place. One that is off the map is deleted at
    // once, even while the map is running.
    if (SlgMapRunning(node) && unit->places[kCurrent] != nullptr) {
        if (Failed(SlgMainControls().MoveCamera(SlgMapOf(node), unit->places[kCurrent], kFlightMs)))
            return FlightFailed(E_FAIL);
        return BeginWait(work, &WaitCameraThenPhase, &EnemyDeletePhase);
    }
    // Raised before the deletion. Only a nonzero variant counts the unit.
    if (counted)
        ++SLGCtrl().statCounterE;
    if (const HRESULT hr = DeleteEnemyUnit(unit); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

HRESULT LumoEnemyDeleteAll(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const bool counted = CommandVariant(work) != 0;
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 0); Failed(hr))
        return hr;
    // There is no camera flight, since the units may stand in many places. This command has no
    // phase that reads it again either, so it does not record its position.
    if (SlgMapRunning(node))
        return StartVanish(node, work, nullptr, counted);
    // The units must be counted before the list is released, as there would be none left to count
    // afterwards.
    if (counted)
        SLGCtrl().statCounterE += SLGUnitCtrl().CountEnemyUnits();
    if (const HRESULT hr = SLGUnitCtrl().mcrSLGReleaseEnemyUnitList(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// Takes the slot array by reference, so only arrays of exactly kUnitsPerSide entries compile.
// Empty slots are skipped, and a null unit gives false.
bool Holds(CSLGUnit* const (&slots)[kUnitsPerSide], const CSLGUnit* unit) {
    for (const CSLGUnit* u : slots)
        if (u != nullptr && u == unit)
            return true;
    return false;
}

HRESULT LumoIsInPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 4, [&](CParamCtrl3& p) {
        // The answer is set to 0 before anything can fail, so the script's variable does not keep
        // an old value on the error paths.
        if (const HRESULT hr = SetRef(p, 0, 0); Failed(hr))
            return hr;
        CSLGPlace* place = SLGPlaceCtrl().FindPlace(Text(p, 1));
        if (place == nullptr)
            return MissingPlace(Text(p, 1));
        const std::int32_t mode = p.GetValue(2);
        // These two modes ask whether any unit of a side is there: 32 looks at the enemy's slots
        // and 64 at the player's. Parameter 3 is not read for them.
        if (mode == 32 || mode == 64) {
            const int count =
                CSLGPlace::CountUnits(mode == 32 ? place->enemyUnits : place->playerUnits);
            return SetRef(p, 0, count > 0 ? 1 : 0);
        }
        const char* target = Text(p, 3);
        CSLGUnit* unit = nullptr;
        CSLGCharacter* chara = nullptr;
        // Parameter 3 is read by mode: 2 takes a unit name, 4 a party number, 8 a character name
        // and 16 a character number. Modes 8 and 16 also fill in the character's unit.
        if (mode == 2) {
            unit = AnyUnit(target);
        } else if (mode == 4) {
            // strtol gives 0 for text that is not a number, so such a target is looked up as party
            // 0.
            unit = mcrSLGGetPlayerUnit(static_cast<int>(std::strtol(target, nullptr, 10)));
        } else if (mode == 8) {
            chara = SLGFindPlayerCharacter(target, nullptr, &unit);
            // The enemy's characters are searched only if no player character matched, so a player
            // character wins when names are shared.
            if (chara == nullptr)
                chara = SLGFindEnemyCharacterUnit(target, &unit);
        } else if (mode == 16) {
            chara = mcrSLGGetPlayerCharacter(static_cast<int>(std::strtol(target, nullptr, 10)),
                                             nullptr, &unit);
        }
        // An unknown mode ends here as well, since it finds neither. A character found without a
        // unit is no error and is answered with 0 below.
        if (unit == nullptr && chara == nullptr)
            return Halt(work, text::Cp932("%s - 指定された \"%s\" が見つかりません。"), target);
        const bool here =
            unit != nullptr && (Holds(place->enemyUnits, unit) || Holds(place->playerUnits, unit));
        return SetRef(p, 0, here ? 1 : 0);
    });
}

}  // namespace

// Pairs each script command number with its handler. Only the entry handlers are listed; the
// phases are reached through BeginWait or a direct call.
const SSlgCommand* SlgUnitPlaceCommands(std::size_t* count) {
    static const SSlgCommand commands[] = {
        {183, &LumoPartyPlace},     {190, &LumoEnemyCreate}, {191, &LumoEnemyDelete},
        {192, &LumoEnemyDeleteAll}, {224, &LumoIsInPlace},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
