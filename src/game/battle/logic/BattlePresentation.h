#pragma once
// Everything the battle asks of its presentation, behind one interface so
// the model runs with none: the null presentation is ready and idle at once,
// opens nothing over the field and is gone once the result is shown; the recording one keeps what
// it was given to play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/task/TaskInfo.h"
#include "game/battle/logic/ActionEntry.h"
#include "lib/base/HResult.h"

namespace talvenia::game {
class CExclScreenCall;
}

namespace talvenia::game::slg {
class CSLGUnit;
}

namespace talvenia::game::battle {

class CFlowChar;
class SParamBattleX;

// The cockpit is drawn at this priority; what the battle shows over it, one
// above.
inline constexpr std::int32_t kBattleCockpitDrawPriority = 272;

// The option word of a virtual battle that skips its role changes.
inline constexpr std::uint32_t kScriptedBattleOptions = 0x117000;

class IBattlePresentation {
public:
    virtual ~IBattlePresentation() = default;
    virtual bool IsReady() = 0;
    virtual bool IsIdle() = 0;
    virtual void SetTurn(std::int32_t turn, std::int32_t limit) = 0;
    virtual void Begin() = 0;
    // count 0: nothing to play in this section.
    virtual void Play(std::int32_t section, const SActionEntry* entries, std::int32_t count) = 0;
    virtual void PrepareTurn() = 0;
    virtual void SidesExchanged(bool exchanged) = 0;
    virtual void SetTurnIndex(std::int32_t index) = 0;
    // The side's new order and a member's new skill column.
    virtual void RolesChanged(bool offence, const std::int32_t (&order)[3]) = 0;
    virtual void SkillChanged(bool offence, std::int32_t position, std::int32_t column) = 0;
    virtual void SubScreen(bool open) = 0;
    // Negative on failure.
    virtual HRESULT DrawStart() = 0;
    virtual HRESULT ShowResult() = 0;
    virtual bool IsGone() = 0;
    virtual void End() = 0;
    // The developer's role change of a side (bit 0x40000 of the debug
    // word): true when it was confirmed, the slots then in the new order.
    virtual bool DebugRoleChange(CFlowChar* (&side)[3]) = 0;
    // What the battle shows over the field: the reward's message (mouseFlag
    // the battle's), the status screens on request, and the fades around
    // them (toClear: from black back to the field). Each leaves its task in
    // slot; null there means nothing was opened and the battle goes on.
    virtual HRESULT OpenMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle,
                                char* mouseFlag, const char* message) = 0;
    virtual HRESULT OpenScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                                engine::CTaskInfo* battle) = 0;
    virtual HRESULT StartFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle, std::uint32_t ms,
                              bool toClear) = 0;
    virtual bool IsFading(engine::CTaskInfo* fade) = 0;
};

class CNullBattlePresentation : public IBattlePresentation {
public:
    bool IsReady() override { return true; }
    bool IsIdle() override { return true; }
    void SetTurn(std::int32_t, std::int32_t) override {}
    void Begin() override {}
    void Play(std::int32_t, const SActionEntry*, std::int32_t) override {}
    void PrepareTurn() override {}
    void SidesExchanged(bool) override {}
    void SetTurnIndex(std::int32_t) override {}
    void RolesChanged(bool, const std::int32_t (&)[3]) override {}
    void SkillChanged(bool, std::int32_t, std::int32_t) override {}
    void SubScreen(bool) override {}
    HRESULT DrawStart() override { return S_OK; }
    HRESULT ShowResult() override {
        shown_ = true;
        return S_OK;
    }
    bool IsGone() override { return shown_ || ended_; }
    void End() override { ended_ = true; }
    bool DebugRoleChange(CFlowChar* (&)[3]) override { return false; }
    HRESULT OpenMessage(engine::CTaskInfo** slot, engine::CTaskInfo*, char*, const char*) override {
        return OpenNothing(slot);
    }
    HRESULT OpenScreens(engine::CTaskInfo** slot, CExclScreenCall*, engine::CTaskInfo*) override {
        return OpenNothing(slot);
    }
    HRESULT StartFade(engine::CTaskInfo** slot, engine::CTaskInfo*, std::uint32_t, bool) override {
        return OpenNothing(slot);
    }
    bool IsFading(engine::CTaskInfo*) override { return false; }

private:
    static HRESULT OpenNothing(engine::CTaskInfo** slot) {
        *slot = nullptr;
        return S_OK;
    }

    bool shown_ = false;
    bool ended_ = false;
};

struct SPlayedSection {
    std::int32_t section;
    std::vector<SActionEntry> entries;
};

// The null presentation that keeps each played section and its entries,
// in log when one is given (it outlives the battle).
class CRecordingPresentation : public CNullBattlePresentation {
public:
    explicit CRecordingPresentation(std::vector<SPlayedSection>* log = nullptr)
        : log_(log != nullptr ? log : &played) {}
    void Play(std::int32_t section, const SActionEntry* entries, std::int32_t count) override {
        log_->push_back({section, std::vector<SActionEntry>(entries, entries + count)});
    }
    std::vector<SPlayedSection> played;

private:
    std::vector<SPlayedSection>* log_;
};

struct SBattlePresentationArgs {
    engine::CTaskInfo* battle = nullptr;
    const SParamBattleX* params = nullptr;
    std::uint32_t options = 0;
    slg::CSLGUnit* unitA = nullptr;
    slg::CSLGUnit* unitB = nullptr;
};
using BattlePresentationFactory =
    std::unique_ptr<IBattlePresentation> (*)(const SBattlePresentationArgs& args);
// Null restores the null presentation.
void SetBattlePresentationFactory(BattlePresentationFactory factory);
std::unique_ptr<IBattlePresentation> MakeBattlePresentation(const SBattlePresentationArgs& args);

}  // namespace talvenia::game::battle
