// The commands on the player's characters and the roles they take: made,
// deleted, moved inside and outside, healed, locked and read for the story's
// branches. They change the model directly and need no running map.
#include <algorithm>
#include <string>
#include <vector>

#include "game/data/GrowthInfo.h"
#include "game/data/SkillBullet.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/PartyTable.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommandWaits.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/base/FormatConstants.h"
#include "lib/report/ReportBox.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using lib::ReportLevel;

namespace {

// LumoPartyLock sets or clears this bit on a unit's flags; it is separate from kCharaLockFlag,
// which lives in a character's flag word A.
constexpr std::uint32_t kPartyLockBit = 1u << 29;
constexpr std::uint32_t kCharaLockFlag = 8;     // flag word A bit 3
// Its value is 16, the same bit that SubstituteIn tests with HasFlagsA(16), so the two places have
// to change together.
constexpr std::uint32_t kCharaFlag4 = 1u << 4;  // flag word A bit 4

// A parameter without a string becomes "", so the result can go straight into name lookups and %s
// messages without a null test.
const char* Text(CParamCtrl3& p, std::uint32_t i) {
    const char* s = p.GetString(i);
    return s != nullptr ? s : "";
}

// Called when a unit's members change. Null is accepted, so RemoveCharacter and LumoCharaToOutSide
// can pass a holder that may not exist.
void UnmarkAndZero(CSLGUnit* u) {
    if (u != nullptr) {
        u->SetMarked(false);
        u->SetIP(0);
    }
}

// Searches with the same false flag that CharaCreateEx uses to add a character made from enemy
// data, so such a character is found here by its key afterwards.
CSLGCharacter* ByKey(const char* key, int* outside = nullptr) {
    return SLGUnitCtrl().FindCharacterByName(key, false, outside);
}

// Every player character, inside then outside.
template <class Visit>
void ForEachPlayerCharacter(Visit visit) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    // The two entries are list heads and not characters, so each walk starts at listNext and ends
    // at null; an empty list makes no visit.
    for (CSLGCharacter* head : {&units.player.inside, &units.player.outside})
        for (CSLGCharacter* c = head->listNext; c != nullptr;) {
            CSLGCharacter* next = c->listNext;  // visit may move c
            visit(*c);
            c = next;
        }
}

// The gain of a percent recovery rounds up.
std::int32_t PercentOfMax(CSLGCharacter& c, std::int32_t percent) {
    // Adding 99 before the division rounds up: 10 percent of 333 is (3330 + 99) / 100 = 34, and 1
    // percent of 50 is 1, while 0 percent stays 0 and 100 percent gives exactly the maximum. The
    // product is formed in 64 bits so that it cannot overflow. The rounding holds for a percent of
    // 0 or more, and both callers turn negative values away first.
    return static_cast<std::int32_t>((std::int64_t{c.GetMaxHp()} * percent + 99) / 100);
}

HRESULT LumoPartyClear(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        const std::int32_t n = p.GetValue(0);
        // The unsigned cast folds two tests into one: -1 becomes 4294967295 and is refused like 7.
        // The values 0 to 6 pass, 0 meaning all parties.
        if (static_cast<std::uint32_t>(n) >= 7) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号の指定が不正です。"), "");
            return S_OK;
        }
        // One loop serves both cases: n = 0 runs from 1 to kPartyCount, while n = 3 starts and
        // ends at 3 and makes a single round.
        for (std::int32_t i = n == 0 ? 1 : n; i <= (n == 0 ? kPartyCount : n); ++i) {
            CSLGUnit* u = mcrSLGGetPlayerUnit(i);
            if (u == nullptr) {
                lib::Report(SRCLOC, ReportLevel::Error, "error");
                SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号 %d が存在していません。"), "",
                                  i);
                // Stops the whole command; with n = 0 the parties of lower number have already
                // been emptied and stay so.
                return E_FAIL;
            }
            // A role is emptied by setting null into it, and the first role that refuses ends the
            // command with its own error code.
            for (int role = 0; role < 3; ++role)
                if (const HRESULT hr = u->SetChara(nullptr, role); Failed(hr)) {
                    lib::ReportHResultError(SRCLOC, hr);
                    SLGScriptErrorBox(
                        SRCLOC, text::Cp932("%s - 部隊番号 %d のロール %d をクリア出来ません。"),
                        "", i, role);
                    return hr;
                }
        }
        return S_OK;
    });
}

HRESULT LumoPartyLock(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // Parameters come as pairs of party number and on/off value. Writing the test as i + 1 <
        // count keeps an unsigned count of 0 from wrapping and leaves out a last value without a
        // partner: with 5 values only the pairs at 0 and 2 are used.
        for (std::uint32_t i = 0; i + 1 < p.GetCount(); i += 2) {
            const std::int32_t n = p.GetValue(i);
            const bool on = p.GetValue(i + 1) != 0;
            // A bad number costs only its own pair: it is reported in two boxes and the loop goes
            // on with the next pair.
            if (static_cast<std::uint32_t>(n) >= 7) {
                lib::ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "TalveniaKR4417", "%s",
                               text::Cp932("部隊番号の指定が不正です。"));
                SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号指定が不正です。dwID = %d"), "",
                                  n);
                continue;
            }
            // 0 means every unit on the player's side list, reached through sideNext, and so does
            // not depend on kPartyCount.
            if (n == 0) {
                for (CSLGUnit* u = SLGUnitCtrl().GetFirstPlayerUnit(); u; u = u->sideNext)
                    u->SetFlag(kPartyLockBit, on);
            } else if (CSLGUnit* u = mcrSLGGetPlayerUnit(n)) {
                u->SetFlag(kPartyLockBit, on);
            } else {
                SLGScriptErrorBox(
                    SRCLOC,
                    text::Cp932(
                        "%s - 指定されたユニットＩＤ [%d] を持つユニットは存在していません。"),
                    "LumoPartyLock", n);
            }
        }
        return S_OK;
    });
}

HRESULT LumoPartySetChara(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 4, [&](CParamCtrl3& p) {
        const std::int32_t party = p.GetValue(0);
        const std::int32_t role = p.GetValue(1);
        const bool solo = p.GetValue(2) != 0;
        const std::int32_t number = p.GetValue(3);
        // Party and role are both checked before the command gives up, so a script with two wrong
        // numbers gets both messages in one run.
        bool valid = CheckPartyNumber(SRCLOC, party);
        if (static_cast<std::uint32_t>(role) > 2) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - ロール番号が不正です。dwRole = %d"), "",
                              role);
            valid = false;
        }
        if (!valid)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        int outside = 0;
        CSLGUnit* holder = nullptr;
        // One lookup yields the character, whether it is outside, and the unit that holds it; the
        // last two steer the next steps.
        CSLGCharacter* c = mcrSLGGetPlayerCharacter(number, &outside, &holder);
        // A character that does not exist or is outside is reported, but the command returns S_OK
        // and leaves the parties as they were. Unlike TakeRole, this command does not bring a
        // character inside.
        if (c == nullptr || outside != 0) {
            SLGScriptErrorBox(
                SRCLOC,
                c == nullptr
                    ? text::Cp932("%s - プレイヤーキャラクター %u は存在していません。")
                    : text::Cp932("%s - プレイヤーキャラクター %u "
                                  "はアウトサイドに居るので部隊に入れることはできません。"),
                "", static_cast<unsigned>(number));
            return S_OK;
        }
        // The character leaves its present unit before it is set anywhere else, so that it is not
        // held by two units. The old unit loses its mark and IP only once leaving has succeeded.
        if (holder != nullptr) {
            if (const HRESULT hr = holder->LeaveChara(c); Failed(hr)) {
                lib::ReportHResultError(SRCLOC, hr);
                SLGScriptErrorBox(
                    SRCLOC,
                    text::Cp932(
                        "%s - プレイヤーキャラクター %u をユニットから解除出来ませんでした。"),
                    "", static_cast<unsigned>(number));
                return hr;
            }
            UnmarkAndZero(holder);
        }
        CSLGUnit* target = mcrSLGGetPlayerUnit(party);
        if (target == nullptr) {
            lib::Report(SRCLOC, ReportLevel::Error, "error");
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 指定された部隊 \"%d\" が見つかりません。"),
                              "", party);
            return E_FAIL;
        }
        // 3 lies outside the role range 0 to 2 checked above and is passed when solo is set;
        // otherwise just the role about to be filled is named. The clearing has to come before
        // SetChara, or it would remove the new character again.
        if (const HRESULT hr = mcrSLGUnitRoleClear(target, solo ? 3 : role, false); Failed(hr))
            return hr;
        if (const HRESULT hr = target->SetChara(c, role); Failed(hr))
            return hr;
        UnmarkAndZero(target);
        // Only a solo party is enabled here, and the result of enabling it becomes the result of
        // the command; otherwise the enabled state is left alone.
        return solo ? target->SetEnabled(true) : S_OK;
    });
}

HRESULT LumoCharaLeaveParty(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        CSLGUnit* holder = nullptr;
        CSLGCharacter* c = mcrSLGGetPlayerCharacter(p.GetValue(0), nullptr, &holder);
        // An unknown character and one in no unit are both treated as done, without a message.
        if (c == nullptr || holder == nullptr)
            return S_OK;
        if (const HRESULT hr = holder->LeaveChara(c); Failed(hr))
            return hr;
        UnmarkAndZero(holder);
        return S_OK;
    });
}

HRESULT CharaCreate(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const char* key = Text(p, 0);
        // The key must be unique, so an existing one is logged and nothing is made. S_FALSE is a
        // success code: a Failed test on it is false, which sets this case apart from a real
        // error.
        if (ByKey(key) != nullptr) {
            lib::Report(
                SRCLOC, ReportLevel::Error,
                text::Cp932("命令: CharaCreate  原因: 既にキャラクタ（キー=\"%s\"）が存在する"),
                key);
            return S_FALSE;
        }
        // The 0 stands where CharaCreateEx passes its third script parameter, so this command has
        // no way to choose that value.
        if (Failed(SLGUnitCtrl().MakePlayerCharacter(key, p.GetValue(1), 0, nullptr))) {
            lib::Report(
                SRCLOC, ReportLevel::Error,
                text::Cp932(
                    "命令: CharaCreate  理由: キャラクタ（キー=\"%s\"）を作成できなかった。"),
                key);
            return S_FALSE;
        }
        return S_OK;
    });
}

// Variant bit 0: the character is made from enemy data (data name, record)
// instead of the character table (data number, level); then its IP and the
// god-beast skills that follow.
HRESULT CharaCreateEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const bool fromEnemy = (CommandVariant(work) & 1u) != 0;
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // The count varies because any number of skills may follow, so the minimum is checked
        // here: key, two values naming the source, and the IP.
        if (p.GetCount() < 4)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        const char* key = Text(p, 0);
        if (ByKey(key) != nullptr) {
            lib::ReportFormatted(
                SRCLOC, 0,
                text::Cp932("命令: CharaCreateEx  原因: 既にキャラクタ（キー=\"%s\"）が存在する"),
                key);
            return S_FALSE;
        }
        HRESULT hr = S_OK;
        if (fromEnemy) {
            CPartyInfo entry;
            // The record number is narrowed to 16 bits, so it has to fit the range -32768 to
            // 32767.
            entry.SetMember(Text(p, 1), static_cast<std::int16_t>(p.GetValue(2)));
            CSLGCharacter* made = nullptr;
            hr = MakeEnemyCharacter(Text(p, 1), entry, &made);
            // MakeEnemyCharacter is not given the key, so the new character has to be added under
            // it here; without this the lookup by key below would miss it. The other branch hands
            // the key to MakePlayerCharacter directly.
            if (Succeeded(hr))
                SLGUnitCtrl().AddCharacterToSide(false, made, key);
        } else {
            hr = SLGUnitCtrl().MakePlayerCharacter(key, p.GetValue(1), p.GetValue(2), nullptr);
        }
        // Looking the character up again serves both branches, and it also catches a creation that
        // reported success but left nothing under the key.
        CSLGCharacter* c = Succeeded(hr) ? ByKey(key) : nullptr;
        if (c == nullptr) {
            lib::ReportFormatted(
                SRCLOC, 0,
                text::Cp932(
                    "命令: CharaCreateEx  理由: キャラクタ（キー=\"%s\"）を作成できなかった。"),
                key);
            return S_FALSE;
        }
        // An IP of 0 or less leaves the character with the value it was made with.
        if (p.GetValue(3) > 0)
            c->SetIp(p.GetValue(3));
        // Skills start at parameter 4. Values of 0 or less are passed over, so a script can fill
        // unused positions with 0, and since the result of AddSkill is dropped, one refused skill
        // does not stop the others.
        for (std::uint32_t i = 4; i < p.GetCount(); ++i)
            if (const std::int32_t skill = p.GetValue(i); skill > 0)
                (void)c->GetBeastInfoAddress()->AddSkill(skill);
        return S_OK;
    });
}

// Releases a player character; its party is unmarked and zeroed.
HRESULT RemoveCharacter(CSLGCharacter* c) {
    // The unit is fetched before the release because c must not be read afterwards. It may be null
    // for a character in no party, which UnmarkAndZero accepts, and it is touched only once the
    // release has succeeded.
    CSLGUnit* party = mcrSLGGetPlayerUnit(c->GetUnitId());
    if (const HRESULT hr = SLGUnitCtrl().ReleaseCharacter(c, false, nullptr); Failed(hr))
        return hr;
    UnmarkAndZero(party);
    return S_OK;
}

HRESULT LumoCharaDelete(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        CSLGCharacter* c = mcrSLGGetPlayerCharacter(p.GetValue(0));
        // Deleting a character that does not exist counts as done, so the command can be repeated
        // without an error.
        if (c == nullptr)
            return S_OK;
        if (const HRESULT hr = RemoveCharacter(c); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        return S_OK;
    });
}

// A failed move of a character is reported by the operation's name.
HRESULT MoveResult(HRESULT hr, const char* operation) {
    // Success codes pass through unchanged; a failure is shown to the script's author, logged and
    // then returned, so the callers can return this result directly.
    if (Succeeded(hr))
        return hr;
    SLGScriptErrorBox(SRCLOC, text::Cp932("%s - %s() の実行に失敗しました。"), "", operation);
    return lib::ReportFailedCall(SRCLOC, hr);
}

HRESULT LumoCharaToInSide(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        return MoveResult(mcrSLGPlayerCharToInSide(p.GetValue(0)), "mcrSLGPlayerCharToInSide");
    });
}

HRESULT LumoCharaToOutSide(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 1, [&](CParamCtrl3& p) {
        const std::int32_t number = p.GetValue(0);
        CSLGUnit* holder = nullptr;
        // The holder is asked for before the move, while the character still belongs to it, and
        // its mark and IP go before the move runs. An unknown number skips only this step; the
        // outcome is still decided by mcrSLGPlayerCharToOutSide.
        if (mcrSLGGetPlayerCharacter(number, nullptr, &holder) != nullptr)
            UnmarkAndZero(holder);
        return MoveResult(mcrSLGPlayerCharToOutSide(number), "mcrSLGPlayerCharToOutSide");
    });
}

HRESULT LumoSlgSetCharacterHP(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        const std::int32_t number = p.GetValue(0);
        // Values above 100 are cut to 100, so 150 means full HP. Negative values end the command
        // without a change, whereas 0 is valid and sets the HP to 0.
        const std::int32_t percent = std::min(p.GetValue(1), 100);
        if (percent < 0)
            return S_OK;
        // This replaces the HP with a share of the maximum; LumoRecoverUnit instead adds the share
        // to the HP present.
        auto set = [&](CSLGCharacter& c) { c.SetHp(PercentOfMax(c, percent)); };
        // 0 and all negative numbers mean everyone, the characters outside included.
        if (number <= 0) {
            ForEachPlayerCharacter(set);
        } else if (CSLGCharacter* c = mcrSLGGetPlayerCharacter(number)) {
            set(*c);
        } else {
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932(
                    "%s - 指定されたキャラクタＩＤ [%d] を持つキャラクタは存在していません。"),
                "LumoSlgSetCharacterHP", number);
        }
        return S_OK;
    });
}

// Kind is an index into values, fixed at compile time by the table entries 199 to 204, which use 0
// to 5. A new kind needs its getter at the matching position in values as well as an entry in the
// table.
template <int Kind>
HRESULT LumoSlgGetCharacterParam(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 2, [&](CParamCtrl3& p) {
        CSLGCharacter* c = ByKey(Text(p, 1));
        if (c == nullptr) {
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - 指定されたキャラクタ \"%s\" は存在していません。"),
                              "LumoSlgGetCharacterParam_Common", Text(p, 1));
            // Parameter 0 receives the answer and parameter 1 is the key. For an unknown key 0 is
            // written, so the script does not go on with what the variable held before.
            return SetRef(p, 0, 0);
        }
        const std::int32_t values[] = {static_cast<std::int32_t>(c->GetLevel()),
                                       c->GetHp(),
                                       c->GetTrainingCost(),
                                       c->GetParam3(),
                                       c->GetParam4(),
                                       c->GetParam5()};
        return SetRef(p, 0, values[Kind]);
    });
}

HRESULT CharaOutEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        if (p.GetCount() == 0) {
            // The pointers are gathered before the first move, because moving a character can
            // change the listNext links this walk follows.
            std::vector<CSLGCharacter*> all;
            for (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
                all.push_back(c);
            for (CSLGCharacter* c : all)
                (void)mcrSLGPlayerCharToOutSide(c, 0);
            return S_OK;
        }
        for (std::uint32_t i = 0; i < p.GetCount(); ++i) {
            int outside = 0;
            CSLGCharacter* c = ByKey(Text(p, i), &outside);
            // A failure is logged with its code and key and concerns that key alone; the loop goes
            // on and the command still returns S_OK.
            if (const HRESULT hr = mcrSLGPlayerCharToOutSide(c, outside); Failed(hr))
                lib::Report(SRCLOC, ReportLevel::Error,
                            text::Cp932("命令: CharaOutEx  失敗。hr=0x%08X, キャラクタ・キー(%s)"),
                            static_cast<std::uint32_t>(hr), Text(p, i));
        }
        return S_OK;
    });
}

HRESULT CharaDeleteEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        if (p.GetCount() == 0) {
            // Always takes the character that is first at the moment, since each release changes
            // the list. The return on failure is essential: a character that could not be released
            // would stay first and the loop would not end.
            while (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter())
                if (const HRESULT hr = RemoveCharacter(c); Failed(hr))
                    return hr;
            return S_OK;
        }
        for (std::uint32_t i = 0; i < p.GetCount(); ++i) {
            CSLGCharacter* c = ByKey(Text(p, i));
            // An unknown key is only logged and passed over, while a failing release ends the
            // command and leaves the keys after it untouched.
            if (c == nullptr) {
                lib::Report(SRCLOC, ReportLevel::Error,
                            text::Cp932("命令: CharaDeleteEx  メモ: キャラクタ・キー(%s)"),
                            Text(p, i));
                continue;
            }
            if (const HRESULT hr = RemoveCharacter(c); Failed(hr))
                return hr;
        }
        return S_OK;
    });
}

HRESULT LumoFindFallenHeroParty(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // 0 stands for no party found and is also what keeps the outer loop going, so the search
        // ends with the first unit that matches.
        std::int32_t found = 0;
        for (CSLGUnit* u = SLGUnitCtrl().GetFirstPlayerUnit(); u && found == 0; u = u->sideNext) {
            // A unit with at least one active character does not qualify. What remains are units
            // with none, and such a unit counts only if one of its roles holds a story character;
            // a unit with empty roles is therefore passed over.
            if (u->CountActiveCharas() >= 1)
                continue;
            for (CSLGCharacter* c : u->roles)
                if (c != nullptr && c->IsStoryCharacter())
                    found = u->unitID;
        }
        // Written also when nothing was found, so the script reads 0 and not an earlier result.
        SetResultVariable(found);
        return S_OK;
    });
}

HRESULT LumoCharaResetSkillUses(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // Goes through both lists, so characters outside are refilled along with those inside.
        ForEachPlayerCharacter([](CSLGCharacter& c) { c.RefillBeastCells(); });
        return S_OK;
    });
}

// Bit 3 of flag word A for the party lock; a role lock changes no flag.
HRESULT mcrLumoCharaLock_Common(CSLGCharacter* c, bool roleLock, bool enable) {
    if (c == nullptr)
        return E_INVALIDARG;
    // MaskFlagsA takes the bits to keep, hence the complement: ~8 clears bit 3 and leaves the
    // other flags as they are.
    if (!roleLock) {
        if (enable)
            c->SetFlagsA(kCharaLockFlag);
        else
            c->MaskFlagsA(~kCharaLockFlag);
    }
    return S_OK;
}

// Reports a failure but returns nothing, so a loop over many characters goes on to the next one.
// The message has to test c for null, because null is the case in which mcrLumoCharaLock_Common
// fails.
void LockOne(CSLGCharacter* c, bool roleLock, bool enable) {
    if (const HRESULT hr = mcrLumoCharaLock_Common(c, roleLock, enable); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        SLGScriptErrorBox(SRCLOC, "mcrLumoCharaLock_Common( %s, %s, %s ) %s",
                          c != nullptr ? c->GetDisplayName() : "",
                          roleLock ? "RoleLock" : "PartyLock", enable ? "Enable" : "Disable",
                          text::Cp932("の実行に失敗しました。"));
    }
}

HRESULT LumoCharaLock(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Any variant other than 0 selects the role lock, unlike CharaCreateEx, which looks at bit 0
    // alone.
    const bool roleLock = CommandVariant(work) != 0;
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        for (std::uint32_t i = 0; i + 1 < p.GetCount(); i += 2) {
            const std::int32_t number = p.GetValue(i);
            const bool enable = p.GetValue(i + 1) != 0;
            // 0 means all characters on the list that starts at GetFirstPlayerCharacter. This is a
            // single list, whereas ForEachPlayerCharacter walks two.
            if (number == 0) {
                for (CSLGCharacter* c = SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
                    LockOne(c, roleLock, enable);
            } else if (CSLGCharacter* c = mcrSLGGetPlayerCharacter(number)) {
                LockOne(c, roleLock, enable);
            } else {
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("指定された、[%d] 番のキャラクタが見つかりません。"),
                                  number);
            }
        }
        return S_OK;
    });
}

// Groups of {key, value}: apply (character, value) for each key found.
template <class Apply>
HRESULT ByKeyGroups(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed, Apply apply) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // A key at the end without a value is ignored. An unknown key is reported and the next
        // pair follows; apply returns nothing to this loop, so the command itself ends in S_OK
        // once its parameters are read.
        for (std::uint32_t i = 0; i + 1 < p.GetCount(); i += 2) {
            if (CSLGCharacter* c = ByKey(Text(p, i)))
                apply(*c, p.GetValue(i + 1));
            else
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("指定された、[%s] のキャラクタが見つかりません。"),
                                  Text(p, i));
        }
        return S_OK;
    });
}

HRESULT LumoCharaLockByKey(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const bool roleLock = CommandVariant(work) != 0;
    return ByKeyGroups(node, work, proceed, [&](CSLGCharacter& c, std::int32_t enable) {
        // enable is a number in the script and any value but 0 locks. The pointer comes from a
        // reference, so the null case in LockOne cannot arise on this path.
        LockOne(&c, roleLock, enable != 0);
    });
}

HRESULT LumoCharaFlag4(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return ByKeyGroups(node, work, proceed, [](CSLGCharacter& c, std::int32_t flag) {
        // The sense is reversed: a value other than 0 clears the bit and 0 sets it. A set bit is
        // what makes SubstituteIn report the character, so 1 in the script means that it may
        // become a substitute.
        if (flag != 0)
            c.MaskFlagsA(~kCharaFlag4);
        else
            c.SetFlagsA(kCharaFlag4);
    });
}

HRESULT mcrRecoverUnit(CSLGUnit* unit, std::int32_t percent, bool skills) {
    if (unit == nullptr)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - ユニットが指定されていません。"), "mcrRecoverUnit");
    // 0 is allowed, since a call may be meant to refill the skills alone.
    if (percent < 0)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error,
                             text::Cp932("%s - 回復量に 0 未満が指定されています。"),
                             "mcrRecoverUnit");
    for (CSLGCharacter* c : unit->roles) {
        if (c == nullptr)
            continue;
        // The gain is added and capped at the maximum: with 150 of 200 HP and 30 percent the gain
        // is 60, and the sum of 210 is cut to 200. At 0 percent the HP is not written at all.
        if (percent > 0)
            c->SetHp(std::min(c->GetMaxHp(), c->GetHp() + PercentOfMax(*c, percent)));
        if (skills)
            c->RefillBeastCells();
    }
    return S_OK;
}

HRESULT LumoRecoverUnit(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // Each group is party number, percent and skill switch; one or two values left over at the
        // end are ignored.
        for (std::uint32_t i = 0; i + 2 < p.GetCount(); i += 3) {
            const std::int32_t n = p.GetValue(i);
            const std::int32_t percent = p.GetValue(i + 1);
            const bool skills = p.GetValue(i + 2) != 0;
            // Checked before the units are gathered, so a bad percent gives one message for the
            // group and not one for each unit.
            if (percent < 0) {
                SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 回復量に 0 未満が指定されています。"),
                                  "LumoRecoverUnit");
                continue;
            }
            // Both cases fill the same list, so that one unit and all units share the recovery
            // loop and its report below. An unknown party number ends only its own group.
            std::vector<CSLGUnit*> units;
            if (n == 0) {
                for (CSLGUnit* u = SLGUnitCtrl().GetFirstPlayerUnit(); u; u = u->sideNext)
                    units.push_back(u);
            } else if (CSLGUnit* u = mcrSLGGetPlayerUnit(n)) {
                units.push_back(u);
            } else {
                SLGScriptErrorBox(SRCLOC, text::Cp932("%s - 部隊番号 %d が存在していません。"),
                                  "LumoRecoverUnit", n);
                continue;
            }
            for (CSLGUnit* u : units)
                if (Failed(mcrRecoverUnit(u, percent, skills)))
                    SLGScriptErrorBox(
                        SRCLOC,
                        text::Cp932("%s - %s の回復に失敗しました。[Recover : %d, Skill : %s]"),
                        "LumoRecoverUnit", u->name, percent, skills ? "TRUE" : "FALSE");
        }
        return S_OK;
    });
}

HRESULT GiveOrihalconNames(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // The count is tested before parameter 0 is read, so a call without parameters ends like
        // one with an unknown character: quietly and with S_OK.
        CSLGCharacter* c = p.GetCount() > 0 ? mcrSLGGetPlayerCharacter(p.GetValue(0)) : nullptr;
        if (c == nullptr)
            return S_OK;
        for (std::uint32_t i = 1; i < p.GetCount(); ++i) {
            const std::int32_t v = p.GetValue(i);
            // One number carries two values in its decimal digits. For v = 31205, v % 10000 is
            // 1205 and divided by 100 gives 12, while v / 10000 gives 3, so the call receives 12
            // and 3; the last two digits, here 05, are not used. The second value is narrowed to
            // 16 bits, so v / 10000 must not exceed 65535.
            c->GiveOrihalconName(static_cast<std::uint32_t>(v % 10000 / 100),
                                 static_cast<std::uint16_t>(v / 10000));
        }
        return S_OK;
    });
}

HRESULT SetCharacterLevels(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        for (std::uint32_t i = 0; i + 2 < p.GetCount(); i += 3) {
            CSLGCharacter* c = ByKey(Text(p, i));
            // An unknown key is passed over without a message and the next group follows.
            if (c == nullptr)
                continue;
            // The second value of a group chooses between setting the level and adding to it. The
            // sum is built in 64 bits so that a large script value cannot overflow, then limited
            // to 1 to 99: level 95 plus 10 gives 105 and becomes 99, level 3 plus -5 gives -2 and
            // becomes 1.
            std::int64_t level = p.GetValue(i + 2);
            if (p.GetValue(i + 1) != 0)
                level += c->GetLevel();
            const auto kept = static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 1, 99));
            // The first growth that fails ends the command; characters of earlier groups keep
            // their new level.
            if (const HRESULT hr = ApplyGrowth(*c, kept, false); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
        }
        return S_OK;
    });
}

HRESULT ChangeHPShares(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        for (std::uint32_t i = 0; i + 1 < p.GetCount(); i += 2)
            if (CSLGCharacter* c = ByKey(Text(p, i)))
                (void)c->ChangeHp(static_cast<std::int32_t>(std::int64_t{c->GetMaxHp()} *
                                                            p.GetValue(i + 1) / 100),
                                  false);
        return S_OK;
    });
}

// The variant as the newer commands read it: all 32 bits.
std::uint32_t VariantWord(CTWork_Scenario* work) {
    // Half 2 is the low part and half 3 the high part: 0x0001 and 0x8000 give 0x80000001. The high
    // half is widened before the shift, because a 16-bit value would be promoted to a signed int
    // and its top bit would not fit there.
    return work->Params().GetUnitHalf(2) | (std::uint32_t{work->Params().GetUnitHalf(3)} << 16);
}

// A player character by key (byKey) or by number; the message names which.
CSLGCharacter* CharacterAt(CParamCtrl3& p, std::uint32_t i, bool byKey, int* outside) {
    // outside is handed on in both cases, so callers can tell where the character is no matter how
    // it was named.
    if (byKey)
        return ByKey(Text(p, i), outside);
    return mcrSLGGetPlayerCharacter(p.GetValue(i), outside);
}

// Into the party's role: out of another unit (whose IP goes), in from
// outside, an occupied role emptied first.
HRESULT TakeRole(CSLGUnit& party, CSLGCharacter& c, int outside, int role) {
    // The unit id and role stored in the character count only if that unit really holds it in that
    // role; otherwise LeaveChara is not called and the unit keeps its IP.
    CSLGUnit* holder = mcrSLGGetPlayerUnit(c.GetUnitId());
    if (holder != nullptr && holder->GetChara(c.GetUnitRole()) == &c) {
        if (const HRESULT hr = holder->LeaveChara(&c); Failed(hr))
            return hr;
        holder->SetIP(0);
    }
    // Must come before the role is set, since a character on the outside list is to be inside when
    // it joins a party.
    if (outside != 0)
        if (const HRESULT hr = SLGUnitCtrl().SetPlayerCharacterInSide(&c); Failed(hr))
            return hr;
    if (party.GetChara(role) != nullptr)
        if (const HRESULT hr = party.SetChara(nullptr, role); Failed(hr))
            return hr;
    return party.SetChara(&c, role);
}

// The top bit of the variant of PartyCreateEx. The key bits used there for the pairs are 0, 2, 4
// and so on, all even, so they do not collide with bit 31.
constexpr std::uint32_t kNewUnitBit = 1u << 31;
// A bit of the unit's flags and not of the variant; PartyCreateEx only logs it and goes on.
constexpr std::uint32_t kPartyDisabledBit = 1u << 8;

// An allied unit the story makes in place of a party: moved by the map's
// AI, standing on the town place, laid out again on the running map.
HRESULT MakeNewAlliedUnit(CTaskInfo* node, CSLGUnit** out) {
    constexpr int kMoveAI = 1;
    constexpr int kAlliedOwner = 47;
    CSLGUnit* unit = nullptr;
    if (const HRESULT hr =
            SLGUnitCtrl().MakeUnit("NPC", false, nullptr, nullptr, kMoveAI, 0, kAlliedOwner,
                                   nullptr, nullptr, nullptr, unitbit::kAIMoved, &unit);
        Failed(hr))
        return hr;
    // Only bit 3: not the all-rounder bit a new unit starts with.
    unit->stateFlags = unitbit::kAIMoved;
    // Numbered parties start at 1, as the loop in LumoPartyClear shows, so 0 marks this unit as
    // none of them.
    unit->unitID = 0;
    if (CSLGPlace* town = SLGPlaceCtrl().FindPlace(format::kNewUnitTownPlace)) {
        if (const HRESULT hr = mcrSLGVisitUnit(unit, town, 1); Failed(hr))
            return hr;
        // Done after the visit, so that no next place remains from it. The origin is filled only
        // when it is still null, which keeps one that is already set.
        unit->places[kNext] = nullptr;
        if (unit->places[kOrigin] == nullptr)
            unit->places[kOrigin] = town;
    } else {
        // A missing town is only logged: the unit is still handed out, without having been put on
        // a place.
        lib::Report(SRCLOC, ReportLevel::Error,
                    text::Cp932("命令: PartyCreateEx  原因: 拠点 \"%s\" が存在しない。"),
                    format::kNewUnitTownPlace);
    }
    unit->SetIP(0);
    // Runs after the unit has its place, so that the new layout takes it into account. On failure
    // the function returns before out is written, and the caller's pointer keeps its old value.
    if (const HRESULT hr = SlgMainControls().CalcStationingUnit(SlgMapOf(node)); Failed(hr)) {
        lib::Report(
            SRCLOC, ReportLevel::Error, "%s",
            text::Cp932("PartyCreateEx 命令\n\nTCtrlChild_CalcStationingUnit に失敗しました。"));
        return hr;
    }
    *out = unit;
    return S_OK;
}

HRESULT PartyCreateEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const std::uint32_t variant = VariantWord(work);
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        // A call without parameters looks up party 0 and is then judged by the same null test as
        // any other number.
        const std::int32_t n = p.GetCount() > 0 ? p.GetValue(0) : 0;
        CSLGUnit* party = mcrSLGGetPlayerUnit(n);
        if (party == nullptr) {
            lib::Report(SRCLOC, ReportLevel::Error,
                        text::Cp932("命令: PartyCreateEx  原因: 指定ユニット %d が存在しない。"),
                        n);
            return S_FALSE;
        }
        if (party->TestFlag(kPartyDisabledBit))
            lib::Report(
                SRCLOC, ReportLevel::Error,
                text::Cp932("命令: PartyCreateEx  原因: 指定ユニット %d が「無効」な状態です。"),
                n);
        // From here on party points to the new unit, and the roles of the numbered party are left
        // alone. That party must still exist, because the lookup above comes first. Comparing with
        // S_OK also stops on success codes such as S_FALSE.
        if ((variant & kNewUnitBit) != 0) {
            if (const HRESULT hr = MakeNewAlliedUnit(node, &party); hr != S_OK)
                return hr;
        }
        // The unit is emptied before the pairs are applied, so it ends up holding just the
        // characters named in this call.
        if (const HRESULT hr = SLGReleaseRoles(party, 3, false); Failed(hr))
            return hr;
        // Parameter 1 limits the command to one pair. Otherwise the pairs are counted from
        // parameter 2 on: 8 parameters give (8 - 2) / 2 = 3 pairs, at 2, 4 and 6. The test for
        // more than 2 keeps the unsigned subtraction from wrapping on short calls.
        const bool single = p.GetCount() > 1 && p.GetValue(1) != 0;
        const std::uint32_t pairs = single ? 1 : (p.GetCount() > 2 ? (p.GetCount() - 2) / 2 : 0);
        // The second condition matters for the single case, where pairs is 1 whatever the count:
        // with 3 parameters, 3 < 3 is false and the incomplete pair is not read.
        for (std::uint32_t k = 0; k < pairs && 2 + 2 * k + 1 < p.GetCount(); ++k) {
            const std::uint32_t at = 2 + 2 * k;
            // Tells whether the pair names its character by key or by number. Pair k uses bit 2 *
            // k, so pairs 0, 1 and 2 use bits 0, 2 and 4; a variant of 4 means that only the
            // second pair gives a key.
            const bool byKey = (variant >> (single ? 0 : 2 * k) & 1u) != 0;
            int outside = 0;
            CSLGCharacter* c = CharacterAt(p, at + 1, byKey, &outside);
            // The message shows the parameter in the form it was looked up, as text or as number.
            // The role of this pair stays empty and the remaining pairs are still applied.
            if (c == nullptr) {
                if (byKey)
                    lib::Report(SRCLOC, ReportLevel::Error,
                                text::Cp932("命令: PartyCreateEx  原因: "
                                            "キャラクタ（キー=\"%s\"）が存在しない"),
                                Text(p, at + 1));
                else
                    lib::Report(
                        SRCLOC, ReportLevel::Error,
                        text::Cp932("命令: PartyCreateEx  原因: キャラクタ（番号=%d）が存在しない"),
                        p.GetValue(at + 1));
                continue;
            }
            // In each pair the role comes first and the character second. A failure here ends the
            // command, and the roles filled by earlier pairs stay filled.
            if (const HRESULT hr = TakeRole(*party, *c, outside, p.GetValue(at)); Failed(hr))
                return hr;
        }
        // Matches the solo case of LumoPartySetChara, except that the result of enabling is
        // dropped here.
        if (single)
            (void)party->SetEnabled(true);
        return S_OK;
    });
}

HRESULT SubstituteIn(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const std::uint32_t variant = VariantWord(work);
    const char* const name = text::Cp932("SubstituteIn 命令");
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        for (std::uint32_t i = 0; i < p.GetCount(); ++i) {
            int outside = 0;
            // Bit i of the variant belongs to parameter i: a variant of 5 makes parameters 0 and 2
            // keys and parameter 1 a number. The test i < 32 is needed because shifting a 32-bit
            // value by 32 or more is undefined; later parameters are read as numbers.
            CSLGCharacter* c = CharacterAt(p, i, i < 32 && (variant >> i & 1u) != 0, &outside);
            if (c == nullptr) {
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("%s\n\n第 %d 引数で指定したバッファは存在しません。"),
                                  name, static_cast<int>(i));
                continue;
            }
            // A report only: the character is still made a substitute by the steps below.
            if (c->HasFlagsA(16))
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("%s\n\n第 %d 引数で指定したバッファ \"%s\" "
                                              "は補欠になることが許可されていません。"),
                                  name, static_cast<int>(i), c->GetDisplayName());
            // A substitute is a character that is inside but in no party. One from outside is
            // brought in, one in a unit is taken out of its role, and one that is already inside
            // without a unit needs neither step. Errors are shown and the next parameter follows.
            if (outside != 0) {
                if (const HRESULT hr = SLGUnitCtrl().SetPlayerCharacterInSide(c); Failed(hr))
                    SLGScriptErrorBox(
                        SRCLOC,
                        text::Cp932("%s\n\nバッファ名 \"%s\"\nCSLGUnitCtrl::"
                                    "SetPlayerCharacterInSide 関数でエラー hr=0x%08X"),
                        name, c->GetDisplayName(), static_cast<std::uint32_t>(hr));
            } else if (CSLGUnit* holder = mcrSLGGetPlayerUnit(c->GetUnitId())) {
                if (const HRESULT hr = mcrSLGUnitRoleClear(holder, c->GetUnitRole(), false);
                    Failed(hr))
                    SLGScriptErrorBox(SRCLOC,
                                      text::Cp932("%s\n\nバッファ名 \"%s\"\nmcrSLGUnitRoleClear "
                                                  "関数でエラー hr=0x%08X"),
                                      name, c->GetDisplayName(), static_cast<std::uint32_t>(hr));
            }
        }
        return S_OK;
    });
}

// Sets values (variant 1) or texts of a character by ids; an unknown id is
// reported and the next pair follows.
HRESULT ModifyIntOrStr(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Compares the whole word, so only a variant of exactly 1 sets numbers; every other value sets
    // texts.
    const bool ints = VariantWord(work) == 1;
    const char* const name = ints ? text::Cp932("ModifyInt 命令") : text::Cp932("ModifyStr 命令");
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        if (p.GetCount() < 1)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        CSLGCharacter* c = SLGUnitCtrl().FindCharacterByName(Text(p, 0), false, nullptr);
        if (c == nullptr) {
            SLGScriptErrorBox(SRCLOC, text::Cp932("%s\n\n指定したバッファ \"%s\" は存在しません。"),
                              name, Text(p, 0));
            return S_OK;
        }
        // Parameter 0 is the key and pairs of id and value follow: 6 parameters give (6 - 1) / 2 =
        // 2 pairs, at 1 and 3, and the last value is ignored. The check for at least one parameter
        // above keeps count - 1 from wrapping.
        for (std::uint32_t k = 0; k < (p.GetCount() - 1) / 2; ++k) {
            const std::uint32_t at = 1 + 2 * k;
            const std::int32_t id = p.GetValue(at);
            bool known = true;
            if (ints) {
                const std::int32_t v = p.GetValue(at + 1);
                if (id == 1) {
                    // A failed change is logged and not returned, so the pairs after it are still
                    // applied.
                    if (const HRESULT hr = ChangeGodBeast(*c->GetBeastInfoAddress(), v); Failed(hr))
                        lib::ReportHResultError(SRCLOC, hr);
                } else if (id == 2) {
                    c->SetPortraitSet(v);
                } else if (id == 3) {
                    c->SetPortraitCount(v);
                } else if (id == 4) {
                    // Only the low 16 bits are kept, so 65537 would be stored as 1.
                    c->SetStoryIndex(static_cast<std::uint16_t>(v));
                } else {
                    known = false;
                }
            } else if (id == 1) {
                c->SetShortName(Text(p, at + 1));
            } else if (id == 2) {
                c->SetDataName(Text(p, at + 1));
            } else if (id == 3) {
                c->SetName(Text(p, at + 1));
            } else {
                known = false;
            }
            // Ids are counted apart for numbers and texts, so id 4 is valid for numbers but not
            // for texts. The message counts pairs from 1, hence k + 1.
            if (!known)
                SLGScriptErrorBox(SRCLOC,
                                  text::Cp932("%s\n\n%d つ目に指定された ID %d は無効です。"), name,
                                  static_cast<int>(k + 1), id);
        }
        return S_OK;
    });
}

HRESULT RefillSkillBullets(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 0, [&](CParamCtrl3&) {
        // Acts on the shared SkillBullet object and not on single characters; the per-character
        // refill is LumoCharaResetSkillUses.
        SkillBullet().RefillAll();
        return S_OK;
    });
}

}  // namespace

const SSlgCommand* SlgCharaCommands(std::size_t* count) {
    // The entries are not sorted by number, for example 265 stands before 264, so code that uses
    // the table must not count on an order. It is static, so the returned pointer stays valid
    // after the call.
    static const SSlgCommand commands[] = {
        {177, &LumoPartyClear},
        {178, &LumoPartyLock},
        {180, &LumoPartySetChara},
        {181, &LumoCharaLeaveParty},
        {184, &CharaCreate},
        {185, &LumoCharaDelete},
        {186, &LumoCharaToInSide},
        {187, &LumoCharaToOutSide},
        {189, &GiveOrihalconNames},
        {198, &LumoSlgSetCharacterHP},
        {199, &LumoSlgGetCharacterParam<0>},
        {200, &LumoSlgGetCharacterParam<1>},
        {201, &LumoSlgGetCharacterParam<2>},
        {202, &LumoSlgGetCharacterParam<3>},
        {203, &LumoSlgGetCharacterParam<4>},
        {204, &LumoSlgGetCharacterParam<5>},
        {265, &PartyCreateEx},
        {264, &CharaCreateEx},
        {266, &CharaOutEx},
        {267, &CharaDeleteEx},
        {278, &LumoFindFallenHeroParty},
        {285, &LumoCharaResetSkillUses},
        {315, &LumoCharaLock},
        {316, &LumoCharaLockByKey},
        {296, &SubstituteIn},
        {298, &ModifyIntOrStr},
        {318, &LumoCharaFlag4},
        {322, &SetCharacterLevels},
        {323, &ChangeHPShares},
        {324, &LumoRecoverUnit},
        {329, &RefillSkillBullets},
    };
    *count = std::size(commands);
    return commands;
}

}  // namespace talvenia::game::slg
