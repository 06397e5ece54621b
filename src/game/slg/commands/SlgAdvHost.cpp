/*
 * Lets the strategy-map commands question and steer the running story through one interface.
 * SlgAdvHostOf chooses who answers: an override kept in the shared command state, else a single
 * static adapter bound to the adventure work found from the node. The flag helpers look the host
 * up on every call and take a missing one as false.
 */
#include "game/slg/commands/SlgAdvHost.h"

#include "engine/save/SaveSlots.h"
#include "engine/save/LocalSave.h"
#include "game/adv/AdvWork.h"
#include "game/adv/HandOver.h"
#include "game/slg/commands/SlgCommandsState.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

namespace {

// The adventure work's own flags and ways out.
class CAdventureHost final : public ISlgAdvHost {
public:
    void Bind(AdvPart::CTWork_Adventure* work) { work_ = work; }
    bool IsSlgRunning() const override { return work_->IsSlgRunning(); }
    bool IsSubAdventure() const override { return work_->IsSubAdventure(); }
    bool HasSlgMainTask() const override { return work_->m_pSlgTask != nullptr; }
    engine::CTaskInfo* SlgMainTask() const override { return work_->m_pSlgTask; }
    bool IsDisplayBusy() const override { return work_->m_bBusy != 0; }
    HRESULT ResumeSlgEvent() override { return AdvPart::BeginSlgEventWait(*work_); }
    HRESULT LoadLocalSave(std::uint32_t slot) override {
        char path[engine::kLocalSavePathMin];
        // The save is checked before any state changes, so a file that fails leaves the story as
        // it was.
        if (!engine::BuildLocalSavePath(path, slot) || Failed(engine::VerifyLocalSaveFile(path)))
            return lib::ReportErrorHr(SRCLOC, HR_FILE_NOT_FOUND);
        if (work_->m_pTask == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        // Nothing is loaded in this call: the slot is left in the work and the task's move
        // function is replaced.
        work_->m_bBusy = 1;
        work_->m_nMenuResult = static_cast<std::int32_t>(slot);
        work_->m_pTask->SetMoveFunc(&AdvPart::AdvLoadResult, nullptr);
        return S_OK;
    }
    void ReturnToTitle() override { work_->RequestTitle(); }

private:
    AdvPart::CTWork_Adventure* work_ = nullptr;
};

}  // namespace

ISlgAdvHost* SlgAdvHostOf(engine::CTaskInfo* node) {
    // The override is looked at before the node, so with one set even a null node gets a host.
    if (ISlgAdvHost* host = SlgCommandsState().advHost; host != nullptr)
        return host;
    AdvPart::SAdvCommandContext context;
    if (node == nullptr || Failed(AdvPart::GetAdvCommandContext(node, &context)) ||
        context.pAdventure == nullptr)
        return nullptr;
    // One adventure work runs at a time; the adapter follows the node's.
    static CAdventureHost host;
    // The adapter is shared and bound again on each lookup: a pointer kept from an earlier call
    // answers for the work bound last. It is static, so callers must not delete it.
    host.Bind(context.pAdventure);
    return &host;
}

bool SlgMapRunning(engine::CTaskInfo* node) {
    const ISlgAdvHost* host = SlgAdvHostOf(node);
    return host != nullptr && host->IsSlgRunning();
}

bool SlgHasMainTask(engine::CTaskInfo* node) {
    const ISlgAdvHost* host = SlgAdvHostOf(node);
    return host != nullptr && host->HasSlgMainTask();
}

HRESULT NoAdvHost(const CSourceLocation& where) {
    return lib::ReportHr(E_FAIL, where, lib::ReportLevel::Error,
                         "The story has no adventure work for this request.");
}

void SetSlgAdvHostOverride(ISlgAdvHost* host) {
    SlgCommandsState().advHost = host;
}

}  // namespace talvenia::game::slg
