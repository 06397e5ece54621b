/*
 * Builds and takes down the two units of a battle that lives only as long as this object. SetSide
 * makes one side's unit from up to three characters, after dissolving the unit that side had
 * before. KeepSkill holds the skill copies. The destructor dissolves both units in its body, so
 * the copies outlive the characters that refer to them.
 */
#include "game/battle/logic/VirtualBattle.h"

#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

namespace {

// A unit of its own kind, on no place and in no order chain.
constexpr int kVirtualOwner = 0;
constexpr std::uint32_t kForceAmountFlags = 0x400004;

// Characters are released first, while the unit can still list them. The pointer ends null, so a
// second call does nothing.
void Dissolve(slg::CSLGUnit*& unit) {
    if (unit == nullptr)
        return;
    slg::CSLGUnitCtrl& ctrl = slg::SLGUnitCtrl();
    for (int r = 0; r < 3; ++r)
        if (slg::CSLGCharacter* c = unit->GetChara(r); c != nullptr)
            (void)ctrl.ReleaseCharacter(c, false, unit);
    (void)ctrl.DeleteUnit(unit, false, false);
    unit = nullptr;
}

}  // namespace

CLumoVirtualBattle::~CLumoVirtualBattle() {
    Dissolve(unitA);
    Dissolve(unitB);
}

const CSkillInfo* CLumoVirtualBattle::KeepSkill(const CSkillInfo& skill, std::int32_t amount) {
    auto copy = std::make_unique<CSkillInfo>(skill);
    // Mana burst and recovery take their power from force.
    if (skill.TestFlag(kForceAmountFlags) != 0)
        copy->SetForce(amount);
    else
        copy->SetMaterial(amount);
    // Each copy has its own allocation, so the returned pointer survives growth of the vector.
    skills_.push_back(std::move(copy));
    return skills_.back().get();
}

HRESULT CLumoVirtualBattle::SetSide(int side, slg::CSLGCharacter* const (&members)[3]) {
    if (side != 0 && side != 1)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    slg::CSLGUnit*& slot = side == 0 ? unitA : unitB;
    Dissolve(slot);
    int count = 0;
    for (slg::CSLGCharacter* c : members)
        count += c != nullptr ? 1 : 0;
    // One member fights alone in all three positions.
    const std::uint32_t single = count == 1 ? slg::unitbit::kEnabled : 0;
    if (const HRESULT hr = slg::SLGUnitCtrl().MakeUnit(
            side == 0 ? "VirtualA" : "VirtualB", false, nullptr, nullptr, 0, 0, kVirtualOwner,
            members[0], members[1], members[2], single, &slot);
        Failed(hr))
        return lib::ReportErrorHr(SRCLOC, hr);
    return S_OK;
}

}  // namespace talvenia::game::battle
