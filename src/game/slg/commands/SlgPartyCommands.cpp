// The commands on the player's parties, the enemy units and the characters'
// HP. Party 0 names all six parties where a command allows it.
#include <algorithm>
#include <string_view>
#include <vector>

#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgOps.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// The units party n concerns (0: parties 1 to 6); false after the refusal
// report of a number of 7 or more (nothing is done) and E_FAIL for a
// missing party.
HRESULT PartyUnits(const char* command, std::int32_t n, std::vector<CSLGUnit*>* units) {
    // Emptied first, so a refused number leaves the caller an empty list rather than units from an
    // earlier call.
    units->clear();
    // The unsigned cast catches negative numbers in the same test: -1 becomes 4294967295 and is
    // refused like 7.
    if (static_cast<std::uint32_t>(n) >= 7) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号の指定が不正です。dwID = %d"), command,
                          n);
        // S_FALSE is a success code, so Failed() is false for it. The caller then loops over no
        // units and the script goes on.
        return S_FALSE;
    }
    // For n = 0 the loop runs from 1 to kPartyCount; for n = 3 both bounds are 3 and it runs once.
    for (std::int32_t i = n == 0 ? 1 : n; i <= (n == 0 ? kPartyCount : n); ++i) {
        CSLGUnit* unit = mcrSLGGetPlayerUnit(i);
        if (unit == nullptr) {
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932("%s - 指定されたユニットＩＤ [%d] を持つユニットは存在していません。"),
                command, i);
            // Units found before the missing one are still in the list, so a caller must check the
            // result before using it.
            return E_FAIL;
        }
        units->push_back(unit);
    }
    return S_OK;
}

// Clears just the kMarked bit. The party commands call it on each unit they change through
// PartyFlagCommand, and LumoPartyClearRole does so through UnmarkAndZero.
void Unmark(CSLGUnit* unit) {
    unit->stateFlags &= ~unitbit::kMarked;
}

// Bit 8, value 256. The bit is set when a party is disabled, so a party with the bit clear counts
// as enabled.
constexpr std::uint32_t kPartyDisabled = 1u << 8;

// The two-value party command: every unit concerned gets apply (unit, flag).
template <class Apply>
HRESULT PartyFlagCommand(const char* command, CTaskInfo* node, CTWork_Scenario* work,
                         std::uint8_t* proceed, Apply apply) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 2); Failed(hr))
        return hr;
    std::vector<CSLGUnit*> units;
    // All units are collected before the first one is changed, so a missing party fails the
    // command with no party touched.
    const HRESULT found = PartyUnits(command, p.GetValue(0), &units);
    if (Failed(found))
        return found;
    // Stops at the first failure. Units handled earlier keep their change, since nothing here
    // rolls them back.
    for (CSLGUnit* unit : units)
        if (const HRESULT hr = apply(unit, p.GetValue(1)); Failed(hr))
            return hr;
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// "rv" := test (party) for parties 1 to 6; party 0 names no party here.
template <class Test>
HRESULT PartyQuery(const char* command, CTaskInfo* node, CTWork_Scenario* work,
                   std::uint8_t* proceed, Test test) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    // Written before the checks, so a script that asks about an invalid party number reads 0 and
    // not the answer to an earlier query.
    SetResultVariable(0);
    const std::int32_t n = p.GetValue(0);
    if (static_cast<std::uint32_t>(n) >= 7) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号の指定が不正です。dwID = %d"), command,
                          n);
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    // Party 0 passes the range check above but is turned into a null unit here, so it ends with
    // E_FAIL like a missing party. A number outside 0 to 6 only gets a report, and the script
    // advances.
    CSLGUnit* unit = n == 0 ? nullptr : mcrSLGGetPlayerUnit(n);
    if (unit == nullptr) {
        SLGScriptErrorBox(
            SRCLOC,
            text::Cp932("%s - 指定されたユニットＩＤ [%d] を持つユニットは存在していません。"),
            command, n);
        return E_FAIL;
    }
    SetResultVariable(test(*unit) ? 1 : 0);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// A command that runs one model operation; its failure ends the run.
template <HRESULT (*Operation)()>
HRESULT ModelOperation(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Operation is a template argument, so each instantiation is a plain function that fits the
    // command table without a wrapper for every operation.
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        if (const HRESULT hr = Operation(); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

HRESULT LumoSlgNop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Takes no parameters and changes nothing, which lets the script contain this command number
    // without effect.
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) { return S_OK; });
}

HRESULT LumoSetPartyIP(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The value goes to SetIP as the script gave it; no range is checked here. With party 0, all
    // six parties get the same value.
    return PartyFlagCommand("LumoSetPartyIP", node, work, proceed, [](CSLGUnit* u, int ip) {
        Unmark(u);
        u->SetIP(ip);
        return S_OK;
    });
}

HRESULT LumoEnableAllRounderMode(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return PartyFlagCommand("LumoEnableAllRounderMode", node, work, proceed,
                            [](CSLGUnit* u, int flag) {
                                Unmark(u);
                                // Any non-zero value switches the mode on, negative values
                                // included.
                                u->SetFlag(unitbit::kAllRounder, flag != 0);
                                return S_OK;
                            });
}

// Disabling and enabling are not mirror images. Disabling also empties the party and makes it
// leave, while enabling only clears the bit, so the characters must be assigned again afterwards.
HRESULT LumoPartyEnable(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return PartyFlagCommand("LumoPartyEnable", node, work, proceed, [](CSLGUnit* u, int flag) {
        Unmark(u);
        if (flag != 0) {
            u->SetFlag(kPartyDisabled, false);
            return S_OK;
        }
        // The bit is set before the roles are emptied. If SetChara or mcrSLGLeaveUnit fails, the
        // party stays disabled and some of its roles may already be empty.
        u->SetFlag(kPartyDisabled, true);
        for (int role = 0; role < 3; ++role)
            if (const HRESULT hr = u->SetChara(nullptr, role); Failed(hr))
                return hr;
        return mcrSLGLeaveUnit(u);
    });
}

HRESULT LumoIsPartyEnable(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // The stored bit means disabled, so the test is inverted to answer whether the party is
    // enabled.
    return PartyQuery("LumoIsPartyEnable", node, work, proceed,
                      [](const CSLGUnit& u) { return (u.stateFlags & kPartyDisabled) == 0; });
}

HRESULT LumoIsEnableAllRounderMode(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return PartyQuery("LumoIsEnableAllRounderMode", node, work, proceed,
                      [](const CSLGUnit& u) { return (u.stateFlags & unitbit::kAllRounder) != 0; });
}

// Unlike PartyQuery, this accepts party 0, and a missing party counts as not formed instead of
// failing the command.
HRESULT LumoIsPartyFormed(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        SetResultVariable(0);
        const std::int32_t n = p.GetValue(0);
        bool formed = false;
        // For 0 the answer is 1 as soon as one of the six parties has a character. Five empty
        // parties and one with a single character still give 1.
        if (n == 0) {
            for (int i = 1; i <= kPartyCount; ++i)
                if (const CSLGUnit* u = mcrSLGGetPlayerUnit(i);
                    u != nullptr && u->CountCharas() > 0)
                    formed = true;
        } else if (CheckPartyNumber(SRCLOC, n)) {
            // Reached only for a number that CheckPartyNumber accepted. A refused number leaves
            // formed false, so the result is 0.
            const CSLGUnit* u = mcrSLGGetPlayerUnit(n);
            formed = u != nullptr && u->CountCharas() > 0;
        }
        SetResultVariable(formed ? 1 : 0);
        return S_OK;
    });
}

HRESULT LumoPartyMapFlag(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const std::int32_t n = p.GetValue(0);
        // Bad numbers and missing units are reported and still return S_OK, so the script is not
        // ended by them. Party 0 gets no special handling here, unlike in the PartyFlagCommand
        // family.
        if (!CheckPartyNumber(SRCLOC, n)) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号の指定が不正です。dwID = %d"), "",
                              n);
        } else if (CSLGUnit* u = mcrSLGGetPlayerUnit(n); u == nullptr) {
            SLGScriptErrorBox(
                SRCLOC, text::Cp932("%s - 指定された部隊番号 %d のユニットが見つかりません。"), "",
                n);
        } else {
            // The script's value is the opposite of the stored bit: 0 sets kExcludedFromTime, and
            // any other value clears it.
            u->SetFlag(unitbit::kExcludedFromTime, p.GetValue(1) == 0);
        }
        return S_OK;
    });
}

HRESULT LumoPartyMapFlagByName(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const char* name = p.GetString(0);
        // The lookup passes false where the enemy commands pass true. The flag is inverted just as
        // in LumoPartyMapFlag.
        if (CSLGUnit* u = name != nullptr ? SLGUnitCtrl().FindUnitByName(name, false) : nullptr)
            u->SetFlag(unitbit::kExcludedFromTime, p.GetValue(1) == 0);
        else
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 指定された部隊 %s のユニットが見つかりません。"),
                              "", name != nullptr ? name : "");
        return S_OK;
    });
}

HRESULT LumoIsEnemyUnit(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const char* name = p.GetString(1);
        // Parameter 0 is where the answer goes and parameter 1 holds the name, so the answer is
        // not put in the result variable. A null name counts as not found and gives 0.
        const bool found = name != nullptr && SLGUnitCtrl().FindUnitByName(name, true) != nullptr;
        return SetRef(p, 0, found ? 1 : 0);
    });
}

HRESULT LumoEnemySetOwner(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const char* name = p.GetString(0);
        // Walks the whole enemy list instead of using FindUnitByName, so several units with the
        // same name all get the new owner. A null or empty name matches every enemy unit, and a
        // name that fits none changes nothing without a report.
        for (CSLGUnit* u = SLGUnitCtrl().GetFirstEnemyUnit(); u != nullptr; u = u->sideNext)
            if (name == nullptr || name[0] == '\0' || std::string_view(u->name) == name)
                u->owner = p.GetValue(1);
        return S_OK;
    });
}

HRESULT LumoEnemySetValues(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // Parameters come in groups of three: a name and two values. A count such as 7 leaves a
        // remainder of 1 and is refused before any unit is changed; a count of 0 passes and does
        // nothing.
        if (p.GetCount() % 3 != 0) {
            SLGScriptErrorBox(SRCLOC, "%s", text::Cp932("指定された引数の個数が不正です。"));
            lib::Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // Six parameters give i = 0 and i = 3, so two units are handled.
        for (std::uint32_t i = 0; i < p.GetCount(); i += 3) {
            const char* name = p.GetString(i);
            CSLGUnit* u = name != nullptr ? SLGUnitCtrl().FindUnitByName(name, true) : nullptr;
            if (u == nullptr) {
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("指定されたユニット \"%s\" が見つかりません。"),
                                  name != nullptr ? name : "");
                // An unknown name skips its own group only; the groups after it are still applied.
                continue;
            }
            // Both values are stored one lower than the script writes them, so 1 becomes 0 and 4
            // becomes 3. Code that reads these fields must expect the lowered numbers.
            u->reserved4[0] = p.GetValue(i + 1) - 1;
            u->reserved4[1] = p.GetValue(i + 2) - 1;
        }
        return S_OK;
    });
}

// HP back by a share of the maximum rounded up, never above it.
void RecoverPercent(CSLGCharacter& c, std::int32_t percent) {
    // 64-bit, because the maximum times the percentage can exceed 32 bits before the division.
    const std::int64_t max = c.GetMaxHp();
    // Adding 99 before dividing by 100 rounds up. With a maximum of 250 and 5 percent, (1250 + 99)
    // / 100 gives 13, where plain division would give 12. From 240 HP that makes 253, which the
    // next line cuts to 250.
    const std::int64_t hp = c.GetHp() + (max * percent + 99) / 100;
    c.SetHp(static_cast<std::int32_t>(std::min(hp, max)));
}

HRESULT LumoRecoverHP(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 1); Failed(hr))
        return hr;
    const std::int32_t percent = p.GetValue(0);
    // Zero and negative amounts are reported and skipped, so this command can't lower HP and
    // RecoverPercent only gets positive percentages.
    if (percent < 1) {
        SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 回復量に 0 が指定されています。"),
                          "LumoRecoverHP");
        return AdvanceCommandChecked(SRCLOC, node, proceed);
    }
    // Covers the player's characters on both the inside and the outside list. Each list begins
    // with a head element that is not processed, which is why the walk starts at listNext. HP is
    // not tested, so characters at 0 recover too.
    for (CSLGCharacter* list : {&SLGUnitCtrl().player.inside, &SLGUnitCtrl().player.outside})
        for (CSLGCharacter* c = list->listNext; c != nullptr; c = c->listNext)
            RecoverPercent(*c, percent);
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

// The six parties, each of which must exist.
HRESULT SixParties(std::vector<CSLGUnit*>* units) {
    units->clear();
    for (int n = 1; n <= kPartyCount; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        // One missing party fails the whole call. The callers run this before changing any unit,
        // so they work on all six parties or on none.
        if (u == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        units->push_back(u);
    }
    return S_OK;
}

// LumoPartyClearRole calls this after a role was emptied, so the party starts again unmarked and
// with IP 0.
void UnmarkAndZero(CSLGUnit* u) {
    Unmark(u);
    u->SetIP(0);
}

HRESULT LumoPartyClearRole(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const std::int32_t n = p.GetValue(0);
        const std::int32_t role = p.GetValue(1);
        // The result is kept instead of returning at once, so that a bad role is also reported
        // when the party number is bad too.
        bool valid = CheckPartyNumber(SRCLOC, n);
        // Roles are 0 to 2. The unsigned cast makes a negative role fail the same test.
        if (static_cast<std::uint32_t>(role) > 2) {
            lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "TalveniaKR4417", "%s",
                           text::Cp932("ロール番号が不正です。"));
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - プロール番号が不正です。dwRole = %d"), "",
                              role);
            valid = false;
        }
        if (!valid)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        // A valid number without a unit has nothing to clear and counts as success.
        if (u == nullptr)
            return S_OK;
        // Must succeed before the mark and IP are reset; on failure both keep their values.
        if (const HRESULT hr = u->SetChara(nullptr, role); Failed(hr))
            return hr;
        UnmarkAndZero(u);
        return S_OK;
    });
}

HRESULT LumoPartySetDestination(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Several script commands can share this handler; the variant, read before the parameters are
    // processed, chooses between the advance and the return order.
    const std::uint32_t variant = CommandVariant(work);
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        const char* name = p.GetString(1);
        CSLGPlace* place = name != nullptr ? SLGPlaceCtrl().FindPlace(name) : nullptr;
        // The place is checked before the parties, so an unknown or null name ends the command
        // with no orders changed.
        if (place == nullptr) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "",
                              name != nullptr ? name : "");
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        }
        std::vector<CSLGUnit*> units;
        const std::int32_t n = p.GetValue(0);
        // Party 0 orders all six parties and needs all of them to exist. Any other number must be
        // valid and have a unit, or the command fails.
        if (n == 0) {
            if (const HRESULT hr = SixParties(&units); Failed(hr))
                return hr;
        } else if (!CheckPartyNumber(SRCLOC, n) || mcrSLGGetPlayerUnit(n) == nullptr) {
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        } else {
            units.push_back(mcrSLGGetPlayerUnit(n));
        }
        for (CSLGUnit* u : units) {
            // Variant 0 advances from where the unit stands; any other returns.
            u->places[kOrigin] = variant == 0 ? u->places[kCurrent] : place;
            u->places[kNext] = place;
            u->places[kDestination] = place;
            u->SetFlag(variant == 0 ? unitbit::kAdvanceOrder : unitbit::kReturnOrder, true);
            // A positive third parameter sets the pending bit; 0 or a negative value clears it,
            // even if it was set before.
            u->SetFlag(unitbit::kOrderPending, p.GetValue(2) > 0);
        }
        return S_OK;
    });
}

HRESULT LumoPartyResetMoves(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        std::vector<CSLGUnit*> units;
        if (const HRESULT hr = SixParties(&units); Failed(hr))
            return hr;
        for (CSLGUnit* u : units) {
            // Drops both kinds of order and the pending bit in one call, so it undoes the flags of
            // either variant of LumoPartySetDestination. Only the next place is cleared; the
            // origin and destination entries keep their values.
            u->SetFlag(unitbit::kReturnOrder | unitbit::kAdvanceOrder | unitbit::kOrderPending,
                       false);
            u->places[kNext] = nullptr;
        }
        return S_OK;
    });
}

HRESULT LumoPartyEnableCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const std::uint32_t variant = CommandVariant(work);
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        // Indexed by the command variant, so the order of the entries must match the variant
        // numbers. Variants 0 to 4 are valid; 5 and above are refused before a unit is touched.
        static constexpr std::uint32_t kLocks[] = {unitbit::kLockEdit, unitbit::kOrderPending,
                                                   unitbit::kLockTraining, unitbit::kLockBuilding,
                                                   1u << 24};
        if (variant >= std::size(kLocks)) {
            lib::Report(SRCLOC, ReportLevel::Error, "error");
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 指定されたコマンド番号が不正です。 (dwMode = %d)"),
                              "", static_cast<int>(variant));
            return E_FAIL;
        }
        std::vector<CSLGUnit*> units;
        if (const HRESULT hr = SixParties(&units); Failed(hr))
            return hr;
        for (CSLGUnit* u : units) {
            // Variant 1 works on the pending-order bit and also drops the destination. It does so
            // whether the command is being enabled or disabled.
            if (variant == 1)
                u->places[kDestination] = nullptr;
            // The script passes whether the command is enabled, while the bit locks it. So 0 sets
            // the bit on all six parties, and any other value clears it.
            u->SetFlag(kLocks[variant], p.GetValue(0) == 0);
        }
        return S_OK;
    });
}

HRESULT LumoPartyReleaseEmpty(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // Visits the player's units through their list rather than by party number. sideNext is
        // read after the calls in the body, so those calls must leave that link usable.
        for (CSLGUnit* u = SLGUnitCtrl().GetFirstPlayerUnit(); u != nullptr; u = u->sideNext) {
            if (u->CountCharas() > 0)
                continue;
            // The unit leaves first and only then loses its place. If leaving fails, the loop ends
            // with this unit's place unchanged and the later units not visited.
            if (const HRESULT hr = mcrSLGLeaveUnit(u); Failed(hr))
                return hr;
            u->SetPlace(nullptr);
        }
        return S_OK;
    });
}

HRESULT LumoEnemySetMove(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 p(&work->Params());
    if (const HRESULT hr = DecodeExactly(work, p, 3); Failed(hr))
        return hr;
    const char* name = p.GetString(0);
    CSLGUnit* u = name != nullptr ? SLGUnitCtrl().FindUnitByName(name, true) : nullptr;
    // An unknown or null unit name is no error: nothing is changed and the script advances.
    if (u != nullptr) {
        // Written before the target is looked up, so it stays changed even when the target turns
        // out to be unknown.
        u->moveAI = p.GetValue(1);
        const char* target = p.GetString(2);
        CSLGPlace* place = nullptr;
        // An empty or null target is valid and leaves place null, which clears the destination
        // below. Only a name that was given but not found is an error.
        if (target != nullptr && target[0] != '\0') {
            place = SLGPlaceCtrl().FindPlace(target);
            if (place == nullptr) {
                lib::Report(SRCLOC, ReportLevel::Error, "error");
                SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 拠点 \"%s\" は存在していません。"), "",
                                  target);
                // Returns through HaltScript instead of advancing, and the unit's old destination
                // is kept.
                return HaltScript(work);
            }
        }
        u->places[kDestination] = place;
    }
    return AdvanceCommandChecked(SRCLOC, node, proceed);
}

}  // namespace

// Static storage keeps the returned pointer valid after the call. Each entry ties a script command
// number to its handler, so changing a number changes which handler existing scripts reach.
const SSlgCommand* SlgPartyCommands(std::size_t* count) {
    static const SSlgCommand commands[] = {
        {175, &ModelOperation<&SLGPushUnitState>},
        {176, &ModelOperation<&SLGPopUnitState>},
        {182, &LumoPartyClearRole},
        {188, &LumoSlgNop},
        {193, &LumoEnemySetMove},
        {194, &LumoIsEnemyUnit},
        {205, &LumoSetPartyIP},
        {206, &LumoRecoverHP},
        {207, &LumoPartySetDestination},
        {208, &LumoPartyResetMoves},
        {209, &LumoPartyEnableCommand},
        {273, &LumoEnemySetOwner},
        {280, &LumoEnableAllRounderMode},
        {281, &LumoIsEnableAllRounderMode},
        {289, &LumoPartyEnable},
        {290, &LumoIsPartyEnable},
        {307, &LumoIsPartyFormed},
        {308, &LumoPartyReleaseEmpty},
        {311, &LumoPartyMapFlag},
        {312, &LumoPartyMapFlagByName},
        {327, &LumoEnemySetValues},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
