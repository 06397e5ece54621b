#pragma once
// The extras hub: a child of the part node that owns the shared picture,
// plays the extras music, shows one screen task at a time (gallery,
// recollection, music room), switches between them on request, under a
// cross-fade when the settings animate the interface, and ends when a
// screen asks to leave.
//
// A screen talks to the hub with task message 13 {screen node, code,
// value}: 0 switch to mode value (4 leaves), 1 start the cross-fade, 2 is
// the cross-fade running (the answer), 3 make value the extras music and
// restart it (0 or less restarts the current one).
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "game/extras/AppendixCommon.h"

namespace talvenia::game {

inline constexpr std::int32_t kAppendixMusic = 33;
inline constexpr std::uint32_t kAppendixFadeMs = 500;
inline constexpr std::uint32_t kAppendixFadeDrawPriority = 0xFE002710;

namespace appendix_code {
inline constexpr std::uint32_t kMode = 0;
inline constexpr std::uint32_t kFade = 1;
inline constexpr std::uint32_t kIsFading = 2;
inline constexpr std::uint32_t kBgm = 3;
}  // namespace appendix_code

class CTWork_Appendix : public ITaskWork {
public:
    ~CTWork_Appendix() override;
    const char* GetClassName() const override { return "CTWork_Appendix"; }

    // Mode 0..2; anything else E_INVALIDARG.
    HRESULT SetUp(CTaskInfo* node, std::int32_t mode);

    CTaskInfo* node = nullptr;
    CTaskInfo* screenTask = nullptr;
    CTaskInfo* fadeTask = nullptr;
    std::int32_t mode = 4;
    std::int32_t bgm = 0;
    CAppendixCommonRes res;
};

HRESULT TMakeAppendix(CTaskInfo** hubSlot, CTaskInfo* partNode, std::int32_t mode);

TaskResult AppendixStepCloseScreen(CTaskInfo* node);
TaskResult AppendixModeDispatch(CTaskInfo* node);
TaskResult AppendixStepIdle(CTaskInfo* node);
TaskResult AppendixStepLeave(CTaskInfo* node);
TaskResult AppendixDraw(CTaskInfo* node);
HRESULT AppendixOnMessage(CTaskInfo* node, std::uint32_t message, void* payload);

// The screens' messages to their hub (the parent of the node given).
HRESULT AppendixRequestMode(CTaskInfo* screenNode, std::int32_t mode);
HRESULT AppendixRequestFade(CTaskInfo* screenNode);
bool AppendixIsFading(CTaskInfo* screenNode);
HRESULT AppendixRequestBgm(CTaskInfo* node, std::int32_t number);

}  // namespace talvenia::game
