// What the story reads about the characters after battles: a character's
// mission statistic, their sum or the best of them, and who fought beside
// the heroine in the last battle.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Types 7 to 9 are counters held by the SLGCtrl object; types 0 to 6 are read from a character's
// mission counters.
constexpr std::int32_t kCounterTypeFirst = 7;
constexpr std::int32_t kCounterTypeLast = 9;
constexpr std::uint32_t kMaxPartnerKeys = 16;

bool IsCounterType(std::int32_t type) {
    return type >= kCounterTypeFirst && type <= kCounterTypeLast;
}

// Expects a type that passed IsCounterType, because every number other than 7 and 8 ends at
// statCounterC.
std::int32_t Counter(std::int32_t type) {
    const CSLGCtrl& ctrl = SLGCtrl();
    return type == 7 ? ctrl.statCounterA : type == 8 ? ctrl.statCounterB : ctrl.statCounterC;
}

// The character's value of a statistic type 0-6; 0 for other types.
std::int32_t StatOf(CSLGCharacter& c, std::int32_t type) {
    const SMissionCounters& m = c.MissionCounters();
    switch (type) {
        case 0:
            return m.damageDealt;
        case 1:
            return m.damageBlocked;
        case 2:
            return m.enemiesDefeated;
        case 3:
            return m.victoriesStanding;
        case 4:
            return m.victoriesDown;
        case 5:
            // The part of the damage taken that was not blocked: 120 taken and 45 blocked give 75.
            return m.damageTaken - m.damageBlocked;
        case 6:
            return m.damageTaken;
        default:
            return 0;
    }
}

// Parameters are the type, a number and the variable for the value. For types 0 to 6, number 0
// sums over the player characters, a negative number finds the best one and puts its number in rv,
// and a positive number picks that character.
HRESULT LumoSlgGetCharacterStat(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        const std::int32_t type = p.GetValue(0);
        const std::int32_t number = p.GetValue(1);
        (void)SetResultVariable(-1);
        // Written before any lookup, so a parameter without a variable fails first, and the exits
        // that find nothing leave rv at -1 and the value at 0.
        if (const HRESULT hr = SetRef(p, 2, 0); Failed(hr))
            return hr;
        CSLGUnitCtrl& units = SLGUnitCtrl();
        if (number == 0) {
            std::int32_t sum = 0;
            // A counter is one shared number, so it is taken once instead of being added per
            // character.
            if (IsCounterType(type))
                sum = Counter(type);
            else
                for (CSLGCharacter* c = units.GetFirstPlayerCharacter(); c; c = c->listNext)
                    sum += StatOf(*c, type);
            (void)SetResultVariable(0);
            return SetRef(p, 2, sum);
        }
        if (number < 0) {
            // No character holds a counter, so rv itself carries the count and the variable keeps
            // its 0.
            if (IsCounterType(type)) {
                (void)SetResultVariable(Counter(type));
                return S_OK;
            }
            CSLGCharacter* best = nullptr;
            std::int32_t bestValue = 0;
            for (CSLGCharacter* c = units.GetFirstPlayerCharacter(); c; c = c->listNext) {
                const std::int32_t v = StatOf(*c, type);
                // Only values above 0 can win, and a tie goes to the lower character number: if 5
                // and then 2 both have 30, 2 replaces 5. The v > 0 test also ensures best is set
                // before it is dereferenced, since bestValue is positive only after a first win.
                if (v > bestValue ||
                    (v > 0 && v == bestValue && c->GetCharaNumber() < best->GetCharaNumber())) {
                    best = c;
                    bestValue = v;
                }
            }
            (void)SetResultVariable(best != nullptr ? best->GetCharaNumber() : -1);
            return SetRef(p, 2, bestValue);
        }
        CSLGCharacter* chara = mcrSLGGetPlayerCharacter(number, nullptr, nullptr);
        if (IsCounterType(type)) {
            // The counter is stored even if the character does not exist; rv staying at -1 is then
            // the only sign.
            if (chara != nullptr)
                (void)SetResultVariable(number);
            return SetRef(p, 2, Counter(type));
        }
        if (chara == nullptr) {
            lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
            SLGScriptErrorBox(SRCLOC,
                              text::Cp932("%s - プレイヤーキャラクター %d は存在していません。"),
                              "", number);
            return S_OK;
        }
        (void)SetResultVariable(number);
        return SetRef(p, 2, StatOf(*chara, type));
    });
}

// An empty role or a character without a display name counts as no match. key must not be null,
// which ParamText ensures.
bool NameIs(CSLGCharacter* c, const char* key) {
    return c != nullptr && c->GetDisplayName() != nullptr &&
           std::strcmp(c->GetDisplayName(), key) == 0;
}

// Parameters 0 and 1 are output variables, parameter 2 is the heroine's display name and those
// from 3 on are partner names. Each output gets the position of a matched partner name, counted
// from 1, or stays at -1.
HRESULT LumoSLGHeroineWithHero(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    static constexpr const char* kName = "LumoSLGHeroineWithHero";
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        const std::uint32_t count = p.GetCount();
        if (count < 2)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        for (std::uint32_t i = 0; i < 2; ++i)
            if (const HRESULT hr = SetRef(p, i, -1); Failed(hr))
                return hr;
        // count is at least 2 here, so the unsigned subtraction cannot wrap. The limit includes
        // the heroine's name: 6 parameters give 4 keys, and k runs from 1 to 3.
        const std::uint32_t keys = std::min(count - 2, kMaxPartnerKeys);
        const int party = SLGCtrl().battleValue;
        if (party <= 0) {
            SLGScriptErrorBox(
                SRCLOC,
                text::Cp932(
                    "%s - 一度も戦闘を行っていない状態でこのスクリプトを呼ぶことは出来ません。"),
                kName);
            return S_OK;
        }
        CSLGUnit* unit = mcrSLGGetPlayerUnit(party);
        if (unit == nullptr) {
            SLGScriptErrorBox(
                SRCLOC, text::Cp932("%s - 指定されたキャラクタユニット [%d] が見つかりません。"),
                kName, party);
            return S_OK;
        }
        if (keys == 0)
            return S_OK;
        CSLGCharacter* roles[3];
        // Works on a copy, because the heroine's entry is nulled below and the unit itself must
        // keep her.
        std::copy(std::begin(unit->roles), std::end(unit->roles), roles);
        CSLGCharacter** heroine =
            std::find_if(std::begin(roles), std::end(roles),
                         [&](CSLGCharacter* c) { return NameIs(c, ParamText(p, 2)); });
        if (heroine == std::end(roles))
            return S_OK;
        *heroine = nullptr;
        std::uint32_t stored = 0;
        // Outputs fill in role order, not name order: if the first partner matches parameter 5 and
        // the next one parameter 3, the variables get 3 and then 1.
        for (CSLGCharacter* c : roles) {
            for (std::uint32_t k = 1; c != nullptr && k < keys && stored < 2; ++k) {
                if (NameIs(c, ParamText(p, 2 + k))) {
                    if (const HRESULT hr = SetRef(p, stored++, static_cast<std::int32_t>(k));
                        Failed(hr))
                        return hr;
                    // One role gives at most one result, even if its name is listed twice.
                    break;
                }
            }
        }
        return S_OK;
    });
}

}  // namespace

const SSlgCommand* SlgCharaStatCommands(std::size_t* count) {
    // Static storage keeps the returned pointer valid after the call.
    static constexpr SSlgCommand kCommands[] = {
        {288, &LumoSlgGetCharacterStat},
        {303, &LumoSLGHeroineWithHero},
    };
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
