#pragma once
// A virtual battle's two parties, made from script parameters for that
// battle alone; destroying it deletes the temporary characters and units.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scenario/ScenarioTask.h"
#include "game/data/SkillInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {
class CSLGCharacter;
class CSLGUnit;
}  // namespace talvenia::game::slg

namespace talvenia::game::battle {

// Bit 0: the between-turn role changes run (the command's form was 0).
inline constexpr std::uint32_t kVirtualRoleChanges = 1;

class CLumoVirtualBattle : public engine::IScriptCommandWork {
public:
    CLumoVirtualBattle() = default;
    ~CLumoVirtualBattle() override;
    CLumoVirtualBattle(const CLumoVirtualBattle&) = delete;
    CLumoVirtualBattle& operator=(const CLumoVirtualBattle&) = delete;
    const char* GetClassName() const override { return "CLumoVirtualBattle"; }

    // Side 0 (the player's) becomes unit A, side 1 unit B; the unit takes
    // the members that are not null. Failures are reported and returned.
    HRESULT SetSide(int side, slg::CSLGCharacter* const (&members)[3]);

    // A copy of a skill with the power the script gave it; the member's
    // cell refers to it until the member is deleted with the battle.
    const CSkillInfo* KeepSkill(const CSkillInfo& skill, std::int32_t amount);

    std::uint32_t flags = 0;
    slg::CSLGUnit* unitA = nullptr;
    slg::CSLGUnit* unitB = nullptr;

private:
    std::vector<std::unique_ptr<CSkillInfo>> skills_;
};

}  // namespace talvenia::game::battle
