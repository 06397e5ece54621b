/*
 * Fills a request with characters and looks entries up in its list. Two bulk fillers walk the
 * strategy map, one by sorvane and one by place; both pass characters through the same mask test
 * and, once at least one is taken, set the words that ask for the skill screen. They append to
 * whatever the list already holds, so earlier entries stay in front.
 */
#include "game/screens/ExclScreenCall.h"

#include "game/data/GodBeastInfo.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::game {

namespace {

// 29 is 1 + 4 + 8 + 16, which leaves bits 1 and 5 clear: the skill tab and the back tab stay
// usable.
constexpr std::uint32_t kSorvaneTabsOff = 29;  // tabs 0, 2, 3 and 4
constexpr std::uint32_t kBeastLast = 15;

bool TakesSorvane(CCharaInfo& chara, std::int32_t sorvane, std::uint32_t mask) {
    CGodBeastInfo* beast = chara.GetBeastInfo();
    if (!beast || beast->GetNumber() < 1 || beast->GetNumber() > kBeastLast)
        return false;
    // The sign is tested before the cast; -1 would otherwise be asked for as 4294967295.
    if (sorvane < 1 || !beast->CanLearnSorvane(static_cast<std::uint32_t>(sorvane)))
        return false;
    return ExclMaskTakes(mask, chara.GetNumber());
}

template <class Visit>
void ForEachPlayerChara(Visit visit) {
    // The link is read after visit returns, so a visitor must leave the character alive and in the
    // list.
    for (slg::CSLGCharacter* c = slg::SLGUnitCtrl().GetFirstPlayerCharacter(); c; c = c->listNext)
        visit(*c);
}

}  // namespace

bool ExclMaskTakes(std::uint32_t mask, std::uint32_t number) {
    // Must precede the range test: this mask also takes number 0 and numbers above 32.
    if (mask == 0xFFFFFFFFu)
        return true;
    if (number < 1 || number > 32)
        return false;  // no bit to test: shifting by it would be undefined
    // Mask 5 (binary 101) takes numbers 1 and 3 and refuses 2.
    return (mask >> (number - 1)) & 1u;
}

void CExclScreenCall::Init() {
    code = 0;
    flags = 0;
    param = 0;
    currentIndex = 0;
    status = 0;
    exitTarget = kExclClose;
    value = 0;
    mapValue = nullptr;
    skillChange = nullptr;
    skillContext = 0;
    ClearList();
}

HRESULT CExclScreenCall::PushChara(CCharaInfo* chara, std::uint32_t flag) {
    // A null character is still appended, with flag 0, so it takes up a list position.
    const bool keep = chara && chara->TestFlagsA(1) != 0;
    list_.push_back({chara, keep ? flag : 0});
    return S_OK;
}

std::int32_t CExclScreenCall::PushByClassMask(std::int32_t sorvane, std::uint32_t mask) {
    std::int32_t n = 0;
    ForEachPlayerChara([&](slg::CSLGCharacter& c) {
        if (TakesSorvane(c, sorvane, mask)) {
            list_.push_back({&c, 1});
            ++n;
        }
    });
    if (n == 0)
        return 0;
    flags = kSorvaneTabsOff;
    code = kExclSkillShow;
    param = 0;
    value = sorvane;
    // Means yes, not the count: three characters taken still return 1.
    return 1;
}

std::int32_t CExclScreenCall::CountByClassMask(std::int32_t sorvane, std::uint32_t mask) const {
    std::int32_t n = 0;
    ForEachPlayerChara([&](slg::CSLGCharacter& c) { n += TakesSorvane(c, sorvane, mask) ? 1 : 0; });
    return n;
}

bool CExclScreenCall::PushByCharaMask(void* place, std::uint32_t mask) {
    bool any = false;
    for (slg::CSLGUnit* unit : slg::SLGUnitCtrl().party) {
        // A null place matches no unit, not even one whose own place is null.
        if (!unit || !place || unit->GetPlace(slg::kCurrent) != place)
            continue;
        for (int role = 0; role < 3; ++role) {
            slg::CSLGCharacter* c = unit->GetChara(role);
            if (c && ExclMaskTakes(mask, c->GetNumber())) {
                list_.push_back({c, 1});
                any = true;
            }
        }
    }
    if (!any)
        return false;
    flags = kSorvaneTabsOff;
    code = kExclSkillShow;
    param = 0;
    mapValue = place;
    return true;
}

SExclCharaEntry CExclScreenCall::GetEntry(std::int32_t i) const {
    if (list_.empty() || i < 0)
        return {};
    // With three entries, i = 5 gives entry 2.
    if (static_cast<std::size_t>(i) >= list_.size())
        return list_.back();
    return list_[static_cast<std::size_t>(i)];
}

std::int32_t CExclScreenCall::IndexOfChara(const CCharaInfo* chara) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].chara == chara)
            return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace talvenia::game
