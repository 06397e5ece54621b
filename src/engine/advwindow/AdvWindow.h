#pragma once
// The message window as other parts see it: they keep the window's task
// node and call these functions with it. Each finds the work behind the
// node (E_INVALIDARG for a null node, HR_NOT_READY without a work,
// HR_BAD_TASK_WORK for another work), forwards to it and reports every
// failure once. Main thread only.
#include <cstdint>

#include "engine/advwindow/AdvWindowWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine::AdvWindow {

// Creates the window task in *slot, links it under parent and initialises
// it; a failed initialisation leaves the node linked but disabled.
HRESULT Create(CTaskInfo** slot, CTaskInfo* parent, const SAdvWindowCreateParam* param);
HRESULT GetAdvWindowWork(CTaskInfo* node, CTWork_AdvWindow** out);

HRESULT SetSkin(CTaskInfo* node, std::uint32_t index, const SAdvWindowSkinParam* skin);
// Either may be null; a negative size takes the skin's default size.
HRESULT SetLayout(CTaskInfo* node, const SSkinPoint* position, const SSkinSize* size);
// As SetLayout, but one of the two must be given.
HRESULT SetLayoutChecked(CTaskInfo* node, const SSkinPoint* position, const SSkinSize* size);
HRESULT GetRect(CTaskInfo* node, SSkinPoint* outPosition, SSkinSize* outSize);

HRESULT ShowMessage(CTaskInfo* node, std::uint32_t textNumber, std::uint32_t lineStart,
                    std::uint32_t byteOffset, bool hasName, std::uint32_t lineCount,
                    const std::uint8_t* lines, const SAdvTextRuns& runs, std::uint32_t revealMode);
// The info pack's page again, from its continuation on.
HRESULT ShowStoredMessage(CTaskInfo* node);
// Nothing for a node that is not alive.
HRESULT ClearText(CTaskInfo* node);
HRESULT RequestClear(CTaskInfo* node);
// S_OK after a successful lookup, whatever the reveal reported.
HRESULT ShowAllText(CTaskInfo* node);
bool IsTextComplete(CTaskInfo* node);
HRESULT GetMessageProgress(CTaskInfo* node, std::int32_t* out);
HRESULT GetTextRect(CTaskInfo* node, gpu::Rect* out);

// A fade of 200 ms when animate is set and the player wants UI animation,
// else at once; S_OK with nothing done when already so.
HRESULT Show(CTaskInfo* node, bool animate);
HRESULT Hide(CTaskInfo* node, bool animate);
bool IsShown(CTaskInfo* node);
void FinishMotion(CTaskInfo* node);
bool IsMotionRunning(CTaskInfo* node);
// The node's move and draw are both enabled.
bool IsActive(CTaskInfo* node);

HRESULT SetPlainText(CTaskInfo* node, bool on, bool unused);
HRESULT RestyleTexts(CTaskInfo* node);
HRESULT GetWaitIcon(CTaskInfo* node, SSkinWaitIcon* outIcon, CSkinVTextureList** outTextures,
                    bool shown, std::uint32_t kind);
// E_FAIL before a skin is set.
HRESULT GetMessageFont(CTaskInfo* node, std::int32_t* out);
HRESULT GetNameFont(CTaskInfo* node, std::int32_t* out);
CAdvTextInfoPack* GetInfoPack(CTaskInfo* node);
// Reserved: always E_NOTIMPL after the lookup.
HRESULT SetMode(CTaskInfo* node, std::uint32_t mode);
HRESULT RequestVideoRelease(CTaskInfo* node);
HRESULT RestoreVideo(CTaskInfo* node);

}  // namespace talvenia::engine::AdvWindow
