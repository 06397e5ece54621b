// The character questions a flow character leaves to its character copy.
#include "game/battle/logic/FlowChar.h"

namespace talvenia::game::battle {

// Chara() is null both without a status and with a status that has no character, so one test
// covers both, here and below. The character is looked up on each call, so a Reset or a new Attach
// shows at once.
std::uint32_t CFlowChar0::GetNumber() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetNumber() : 0;
}

std::int32_t CFlowChar0::GetSubNumber() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetSubNumber() : 0;
}

std::uint16_t CFlowChar0::GetStoryIndex() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetStoryIndex() : 0;
}

std::uint32_t CFlowChar0::GetLevel() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetLevel() : 0;
}

std::int32_t CFlowChar0::GetParam4() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetParam4() : 0;
}

std::int32_t CFlowChar0::GetIp() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetIp() : 0;
}

// Asks the character, whereas GetManaForBattle in CFlowChar answers with the battle counter; the
// two can differ once battle mana has changed.
std::int32_t CFlowChar0::GetMana() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetMana() : 0;
}

std::int32_t CFlowChar0::GetExtraModifier() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetExtraModifier() : 0;
}

std::int32_t CFlowChar0::GetExtraA() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetExtraA() : 0;
}

std::int32_t CFlowChar0::GetExtraB() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetExtraB() : 0;
}

std::int32_t CFlowChar0::GetExtraC() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetExtraC() : 0;
}

std::uint32_t CFlowChar0::GetDataNumber() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetDataNumber() : 0;
}

// The fallback of 0 agrees with IsDefeated, which counts an absent member as defeated.
std::int32_t CFlowChar0::GetHp() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetHp() : 0;
}

CGodBeastInfo* CFlowChar0::GetBeastInfo() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetBeastInfo() : nullptr;
}

CGodBeastInfo* CFlowChar0::GetGodBeast() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetGodBeast() : nullptr;
}

std::int32_t CFlowChar0::GetBeastClass() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetBeastClass() : 0;
}

std::uint32_t CFlowChar0::GetCharaId() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetCharaId() : 0;
}

std::uint32_t CFlowChar0::GetBeastNumber() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetBeastNumber() : 0;
}

std::int32_t CFlowChar0::GetType() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetType() : 0;
}

std::int32_t CFlowChar0::GetTrainingCost() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetTrainingCost() : 0;
}

std::int32_t CFlowChar0::GetParam3() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetParam3() : 0;
}

std::int32_t CFlowChar0::GetParam5() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetParam5() : 0;
}

std::int32_t CFlowChar0::GetPortraitCount() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetPortraitCount() : 0;
}

std::int32_t CFlowChar0::GetColourCount() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetColourCount() : 0;
}

std::uint16_t CFlowChar0::GetOrihalconSlot(std::uint32_t i) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetOrihalconSlot(i) : 0;
}

// An empty string rather than null, so the result can be used as text even with no character.
const char* CFlowChar0::GetName() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetName() : "";
}

std::int32_t CFlowChar0::GetSelectedColumn(std::int32_t row) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetSelectedColumn(row) : 0;
}

// Reads the character's present selection, while CFlowChar::Skill keeps to the cell found by the
// last TakeSkill; the two can differ until a skill is taken again.
const CSkillInfo* CFlowChar0::GetSelectedSkill(std::int32_t row) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetSelectedSkill(row) : nullptr;
}

std::uint32_t CFlowChar0::TestFlagsA(std::uint32_t mask) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->TestFlagsA(mask) : 0;
}

bool CFlowChar0::HasFlagsA(std::uint32_t mask) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->HasFlagsA(mask) : 0;
}

std::int32_t CFlowChar0::GetCellUses(std::int32_t row, std::int32_t column) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetCellUses(row, column) : 0;
}

std::uint32_t CFlowChar0::TestFlagsB(std::uint32_t mask) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->TestFlagsB(mask) : 0;
}

bool CFlowChar0::HasFlagsB(std::uint32_t mask) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->HasFlagsB(mask) : 0;
}

std::int32_t CFlowChar0::GetUnitId() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetUnitId() : 0;
}

// The fallback of 0 is also the role ChangePosition sets for position 1, so only IsPresent tells
// the two cases apart.
std::int32_t CFlowChar0::GetUnitRole() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetUnitRole() : 0;
}

// The setters act on the character the status points to, so flow characters that share a status
// share the change.
void CFlowChar0::SetNumber(std::uint32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetNumber(n);
}

void CFlowChar0::SetSubNumber(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetSubNumber(n);
}

void CFlowChar0::SetLevel(std::uint32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetLevel(n);
}

void CFlowChar0::SetParam4(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetParam4(n);
}

// GetAttack reads the status, so the battle keeps its old figure until Recompute runs. The same
// holds for the other three values and the colours.
void CFlowChar0::SetAttack(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetAttack(n);
}

void CFlowChar0::SetDefence(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetDefence(n);
}

void CFlowChar0::SetIntellect(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetIntellect(n);
}

void CFlowChar0::SetResistance(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetResistance(n);
}

void CFlowChar0::SetColour(std::uint32_t i, std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetColour(i, n);
}

// The getter in CFlowChar does not ask the character for this modifier; it subtracts the
// character's attack from the status's.
void CFlowChar0::SetAttackModifier(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetAttackModifier(n);
}

void CFlowChar0::SetDefenceModifier(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetDefenceModifier(n);
}

void CFlowChar0::SetIntellectModifier(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetIntellectModifier(n);
}

void CFlowChar0::SetResistanceModifier(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetResistanceModifier(n);
}

void CFlowChar0::SetColourModifier(std::uint32_t i, std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetColourModifier(i, n);
}

void CFlowChar0::SetIp(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetIp(n);
}

void CFlowChar0::SetExtraB(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetExtraB(n);
}

// No bound is applied here; ChangeHp is the route that stops losses at 0 and healing at the battle
// maximum. A figure above that maximum is lowered by the next Recompute.
void CFlowChar0::SetHp(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetHp(n);
}

// The battle maximum is stored in the status, so MaxHp answers as before until Recompute runs.
void CFlowChar0::SetMaxHpBase(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetMaxHpBase(n);
}

// Changes the choice on the character only. The skill in use, timing and setUp follow when
// TakeSkill runs, which is why ChangeSkillColumn does both, in that order.
void CFlowChar0::SelectBeastSkill(std::int32_t row, std::int32_t column) {
    if (CCharaInfo* c = Chara())
        c->SelectBeastSkill(row, column);
}

// Leaves battle mana alone: SetUp takes that from the character's GetManaForBattle, and later
// changes go through SetBattleMana.
void CFlowChar0::SetMana(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetMana(n);
}

void CFlowChar0::SetTrainingCost(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetTrainingCost(n);
}

void CFlowChar0::SetParam3(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetParam3(n);
}

void CFlowChar0::SetParam5(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetParam5(n);
}

void CFlowChar0::GiveOrihalconName(std::uint32_t slot, std::uint16_t number) {
    if (CCharaInfo* c = Chara())
        c->GiveOrihalconName(slot, number);
}

void CFlowChar0::SetUnitId(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetUnitId(n);
}

// Tells the character its role but moves nobody; ChangePosition also changes the position and the
// skill.
void CFlowChar0::SetUnitRole(std::int32_t n) {
    if (CCharaInfo* c = Chara())
        c->SetUnitRole(n);
}

std::int32_t CFlowChar0::GetPortraitSet() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetPortraitSet() : 0;
}

CSkillRef* CFlowChar0::GetBeastSkill(std::int32_t a0) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetBeastSkill(a0) : nullptr;
}

CSkillRef* CFlowChar0::GetBeastCell(std::int32_t a0, std::int32_t a1) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetBeastCell(a0, a1) : nullptr;
}

// The character's bonus even while equipment is off: Recompute leaves it out of the battle maximum
// without altering the bonus itself.
std::int32_t CFlowChar0::GetMaxHpBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetMaxHpBonus() : 0;
}

// With equipment on, GetAttack already contains this bonus, so adding the two would count it
// twice. The other three values work alike.
std::int32_t CFlowChar0::GetAttackBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetAttackBonus() : 0;
}

std::int32_t CFlowChar0::GetDefenceBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetDefenceBonus() : 0;
}

std::int32_t CFlowChar0::GetIntellectBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetIntellectBonus() : 0;
}

std::int32_t CFlowChar0::GetResistanceBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetResistanceBonus() : 0;
}

// Recompute asks with i from 0 to 4, white to black; here i is passed on as it comes.
std::int32_t CFlowChar0::GetColourBonus(std::uint32_t i) {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetColourBonus(i) : 0;
}

std::int32_t CFlowChar0::GetManaBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetManaBonus() : 0;
}

std::int32_t CFlowChar0::GetIpBonus() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetIpBonus() : 0;
}

std::uint32_t CFlowChar0::GetPortraitIndex() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetPortraitIndex() : 0;
}

void CFlowChar0::SetDataName(const char* a0) {
    if (CCharaInfo* c = Chara())
        c->SetDataName(a0);
}

// Null without a character, unlike GetName, so test it before using it as text.
const char* CFlowChar0::GetDataName() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->GetDataName() : nullptr;
}

// These flags belong to the character and are separate from statusFlags, which Recompute rebuilds
// from the effects and HasStatus reads.
void CFlowChar0::SetFlagsA(std::uint32_t a0) {
    if (CCharaInfo* c = Chara())
        c->SetFlagsA(a0);
}

void CFlowChar0::MaskFlagsA(std::uint32_t a0) {
    if (CCharaInfo* c = Chara())
        c->MaskFlagsA(a0);
}

// Without a character the buffer is left untouched, so a caller that may meet this case has to
// terminate it beforehand.
void CFlowChar0::GetDataNameStem(char* a0, std::size_t a1) {
    if (CCharaInfo* c = Chara())
        c->GetDataNameStem(a0, a1);
}

std::int32_t CFlowChar0::EvaluateStats() {
    CCharaInfo* c = Chara();
    return c != nullptr ? c->EvaluateStats() : 0;
}

}  // namespace talvenia::game::battle
