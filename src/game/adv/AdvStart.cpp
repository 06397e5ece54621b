// The start of a story: a new game, a loaded save, a scene replay or a
// restore point, with the repair of saves whose scenario has changed.
#include "engine/effect/Fade.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "engine/ui/UIFControl.h"
#include "game/adv/HandOver.h"
#include "game/adv/AdvPart.h"
#include "game/adv/AdvWork.h"
#include "lib/file/File.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kScenarioMovePriority = 100;
constexpr std::uint32_t kLoadFadeMs = 1000;
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

// The host's pointer is read on each call, so a flag switched during play takes effect at the next
// start. A host that gives no pointer counts as cheat mode off.
bool CheatMode() {
    const bool* cheat = AdvPartHost().cheatMode;
    return cheat != nullptr && *cheat;
}

// Whether a save must go back to its restore point: its scenario changed
// and a restore-point name says where to.
bool NeedsRepair(CTWork_Adventure& work) {
    const std::int32_t slot = GetLoadSlot();
    // A restart from "main" drops the saved position anyway, and without a restore point or its
    // name there is nowhere to go back to. In those cases the start goes on with the scenario as
    // it now is.
    if (work.m_bRestartMain != 0 || !HasRestorePoint(slot) ||
        LocalSceneParam().GetRestorePointName()[0] == '\0')
        return false;
    // The digest test needs the scenario open and the scene's old digest still in place, so it
    // must run before Start records the new one. After that the two would match and no change
    // would be found.
    return IsForceScenarioUpdate() ||
           IsScenarioDigestDifferent(work.m_pScenarioTask, LocalSceneParam().GetDigestBuffer());
}

// Chooses the rollback's target as well as the message. If the restore point's save file exists,
// the load slot stays and AdvRollbackToRestorePoint maps it to that file.
void AnnounceRepair() {
    const std::uint32_t r = GetRestorePointSlot(GetLoadSlot());
    if (GetLocalSaveAttributes(r) != os::kInvalidFileAttributes) {
        (void)MsgBox(nullptr, dialog::MB_ICONINFORMATION, nullptr, "%s",
                     text::Cp932("シナリオファイルが更新されています。\n\n修正内容を適用する為、"
                                 "セーブデータを復旧点まで戻します。"));
        return;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    (void)MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
                 text::Cp932("シナリオファイルが更新されています。\n\n修正内容を適用する為のセーブ"
                             "データの復旧点が存在していない為\n初めからゲームを再開します。"));
    // The rollback reads the load slot again in a later move, so this change reaches it. 0 is also
    // what the load screen writes for a new game.
    SetLoadSlot(0);
}

}  // namespace

// Opens the scenario and picks the move function that takes over: the rollback, the map's return
// or the building of the UI. A replay takes precedence over the file, whose scene data is then not
// read. A null file without a replay starts from what the scene already holds.
HRESULT CTWork_Adventure::Start(CTaskInfo* node, CRWFile* file,
                                const SAdvSceneReplayStart* replay) {
    if (node == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    m_pTask = node;
    m_bBusy = 1;
    m_bSlgReady = 0;
    InstallAdvBootHost(this);
    if (GsUIF::CItem* item = GsUIF::g_UIControl.GetRootItem())
        item->SetEnable(false);
    node->SetNotifyFunc(&AdvNotify);

    if (const HRESULT hr = CreateScenarioTask(
            &m_pScenarioTask, node, kScenarioMovePriority, &GlobalScenarioVariables(),
            &LocalScenarioVariables(), kVariableSplit, GetScriptCommandTable(),
            GetScriptCommandCount(), reinterpret_cast<std::uintptr_t>(this));
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    PauseScenario();
    // Both stores are emptied before ReadSceneData. Done after it, the resets would wipe whatever
    // the save had put there.
    if (const HRESULT hr = m_storedObjects.ResetStoredObjectScene(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = m_storedSounds.ResetSnapshot(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    m_bTexturesReleased = 0;

    CLocalSceneParam& scene = LocalSceneParam();
    if (replay != nullptr) {
        if (replay->szTitle == nullptr || replay->szLabel == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        m_bSceneReplay = 1;
        if (const HRESULT hr = scene.SetScenarioName(replay->szTitle); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        if (const HRESULT hr =
                OpenScenarioAtNamedLabel(m_pScenarioTask, replay->szTitle, replay->szLabel, false);
            Failed(hr)) {
            ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, "",
                      text::Cp932("ファイル開くの失敗 : %s(%s)"), replay->szTitle, replay->szLabel);
            return ReportFailedCall(SRCLOC, hr);
        }
    } else {
        if (file != nullptr) {
            if (HRESULT hr = ReadSceneData(file); Failed(hr)) {
                // Damaged contents are passed on as a wrong save format, so the caller has one
                // code for both.
                if (hr == HR_DAMAGED_DATA)
                    hr = HR_WRONG_SAVE_FORMAT;
                return ReportFailedCall(SRCLOC, hr);
            }
        }
        m_bSceneReplay = 0;
        const char* label = nullptr;
        if (m_bRestartMain != 0) {
            if (const HRESULT hr = scene.SetScenarioName("main"); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            scene.SetCodePosition(0);
            scene.SetSourceLine(0);
            if (const HRESULT hr = ClearScene(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            if (const HRESULT hr = m_storedObjects.ResetStoredObjectScene(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            if (const HRESULT hr = m_storedSounds.ResetSnapshot(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        } else if (IsRestorePointSlot(GetLoadSlot())) {
            // A restore point is entered by label, other saves by code position. A label can still
            // be found after an edit has moved the code, while a stored position would land
            // somewhere else.
            label = scene.GetRestorePointName();
            Report(SRCLOC, ReportLevel::Information, "repair : file=%d, name=\"%s\"", GetLoadSlot(),
                   label);
        }
        // The name is copied: opening records the scenario into the scene.
        const std::string name = scene.GetScenarioName();
        if (label != nullptr) {
            // The label came out of the scene too, so it is copied for the same reason as the
            // name.
            const std::string at = label;
            if (const HRESULT hr =
                    OpenScenarioAtNamedLabel(m_pScenarioTask, name.c_str(), at.c_str(), false);
                Failed(hr)) {
                Report(SRCLOC, ReportLevel::Error, text::Cp932("ファイル開くの失敗 : %s(%s)"),
                       name.c_str(), at.c_str());
                return hr;
            }
        } else {
            const std::uint32_t position = scene.GetCodePosition();
            if (const HRESULT hr = OpenScenarioAtPosition(m_pScenarioTask, name.c_str(), position);
                Failed(hr)) {
                Report(SRCLOC, ReportLevel::Error, text::Cp932("ファイル開くの失敗 : %s(0x%08x)"),
                       name.c_str(), position);
                return hr;
            }
        }
        if (NeedsRepair(*this)) {
            AnnounceRepair();
            // The task opened on the changed scenario is given up and its pointer cleared, so
            // nothing later can use it. S_OK is returned because the rollback is a regular way on,
            // not a failed start.
            EndTask(m_pScenarioTask);
            m_pScenarioTask = nullptr;
            node->SetMoveFunc(&AdvRollbackToRestorePoint, nullptr);
            return S_OK;
        }
        // Recorded after the repair test, which compares against the old digest. Without a digest
        // from the task the scene keeps the one it had.
        if (const std::uint8_t* digest = GetScenarioDigest(m_pScenarioTask))
            scene.SetDigest(digest);
    }

    // The request counts for one start. It is dropped after NeedsRepair has looked at it, and a
    // start that failed earlier leaves it set.
    m_bRestartMain = 0;
    if (const HRESULT hr = FetchFirstHandler(m_pScenarioTask); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    const std::int32_t slot = GetLoadSlot();
    m_bTrayAllowed = slot == static_cast<std::int32_t>(kRetryRestorePointSlot) ||
                             slot == static_cast<std::int32_t>(kRetrySaveSlot)
                         ? 0
                         : 1;
    if (CheatMode()) {
        // Only where the variable table has one.
        if (std::int32_t* cheat = GetScenarioVariableByName("nCheat"))
            *cheat = 1;
    }
    if (m_bSlgRunning != 0) {
        // The map comes back with its own fade; the stored objects stay.
        node->SetMoveFunc(&AdvResumeSlgAfterLoad, nullptr);
        return S_OK;
    }
    node->SetMoveFunc(&AdvCreateUi, nullptr);
    if (file != nullptr) {
        if (const HRESULT hr =
                CreateFadeTask(&m_pFadeTask, node, kLoadFadeMs, 0, 1, 0, 0, kFadeDrawPriority);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Paused from the start, since the UI is built in a later move and the fade should not run
        // ahead of it.
        if (const HRESULT hr = SetFadePaused(m_pFadeTask, 1); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

TaskResult AdvRollbackToRestorePoint(CTaskInfo* node) {
    // The report lives on the stack, so the pointer handed to the parent holds for this call
    // alone.
    TaskReport report{node, 0, GetRestorePointSlot(GetLoadSlot())};
    (void)node->NotifyParent(TaskMessage::ChildReport, &report);
    // The idle move function keeps the report from being sent again in the next frame.
    node->SetMoveFunc(&NullMove, nullptr);
    return TaskResult::Continue;
}

}  // namespace talvenia::AdvPart
