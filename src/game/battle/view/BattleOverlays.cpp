/*
 * Thin wrappers that hand the engine the battle's draw priorities and dialog settings, so the
 * presentation code need not know them. The openers pass the caller's slot and the battle's node
 * on to the task makers, and IsBattleFading takes the fade's node back to ask if it still runs.
 */
#include "game/battle/view/BattleOverlays.h"

#include "engine/dialog/MessageDialog.h"
#include "engine/effect/Fade.h"
#include "engine/save/SystemInf.h"
#include "game/screens/ExclScreenManager.h"

namespace talvenia::game::battle {

namespace {

// Lower than kFadeDrawPriority, so a fade also covers an open dialog.
constexpr std::uint32_t kDialogDrawPriority = 0xFE00C738u;
// The reward's message: shown whatever the settings say, as a plain
// message (kind 0).
constexpr std::uint32_t kMessageConfirmKind = engine::kConfirmAlways;
constexpr std::uint32_t kMessageKind = 0;
// The battle's screen fades draw over everything.
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

}  // namespace

HRESULT OpenBattleMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle, char* mouseFlag,
                          const char* message) {
    return engine::CreateMessageDialogEs(slot, battle, 0, kDialogDrawPriority, mouseFlag, message,
                                         kMessageConfirmKind, kMessageKind, 0);
}

HRESULT OpenBattleScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                          engine::CTaskInfo* battle) {
    return TMakeExclScreen(slot, request, battle);
}

// The fade moves at the battle's own move priority, read from the node, so battle must not be null
// here.
HRESULT StartBattleFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle, std::uint32_t ms,
                        bool toClear) {
    return engine::CreateFadeTask(slot, battle, ms, 0, toClear ? 1 : 0, 0,
                                  battle->GetMovePriority(), kFadeDrawPriority);
}

bool IsBattleFading(engine::CTaskInfo* fade) {
    return engine::IsFadeTaskRunning(fade);
}

}  // namespace talvenia::game::battle
