#pragma once
// The subjects a role-change condition tests: one battle character, a
// side, or a battle counter, each answering the 47 predicates (0 holds, 1
// does not, or a failure).
#include <cstdint>

#include "game/battle/ai/RoleChangeAIFrame.h"

namespace talvenia::game::battle {

struct RoleChangePredicateArgs {
    RoleDecision* decision = nullptr;
    std::int32_t value = 0;
    RoleChangeContext* context = nullptr;
    bool checkOnly = false;
    const RoleChangeRunInfo* info = nullptr;
};

class CRCAIPracticeConditionInterface {
public:
    virtual ~CRCAIPracticeConditionInterface() = default;
    // index 0 to 46; one that the subject does not answer is E_NOINTERFACE.
    virtual HRESULT Predicate(std::uint32_t index, const RoleChangePredicateArgs& args) = 0;
};

class CRCAIPracticeCondition_Person final : public CRCAIPracticeConditionInterface {
public:
    HRESULT SetSubject(int side, int member);
    HRESULT Predicate(std::uint32_t index, const RoleChangePredicateArgs& args) override;

private:
    int side_ = 0;
    int member_ = 0;
};

class CRCAIPracticeCondition_Party final : public CRCAIPracticeConditionInterface {
public:
    HRESULT SetSide(int side);
    HRESULT Predicate(std::uint32_t index, const RoleChangePredicateArgs& args) override;

private:
    int side_ = 0;
};

class CRCAIPracticeCondition_Counter final : public CRCAIPracticeConditionInterface {
public:
    HRESULT SetCount(std::int32_t count) {
        count_ = count;
        return S_OK;
    }
    HRESULT Predicate(std::uint32_t index, const RoleChangePredicateArgs& args) override;

private:
    std::int32_t count_ = 0;
};

HRESULT EvalPredicate(CRCAIPracticeConditionInterface& subject, std::uint32_t index,
                      const RoleChangePredicateArgs& args);

}  // namespace talvenia::game::battle
