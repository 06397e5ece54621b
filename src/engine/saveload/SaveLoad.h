#pragma once
// The save and load screen: the 100 player slots on 20 pages of 5, each with
// its thumbnail and text, a large preview of the slot under the cursor, and
// a question before anything is overwritten, loaded or deleted. A new root
// task over a frozen copy of the scene; in save mode it writes the running
// game and stays open, in load mode it hands the chosen slot back (-1 none,
// 0 start anew, 1..100 a slot that verified). Main thread only.
//
// A page is read one slot a frame; a slot is read once per opening unless
// a save, a delete or a failed check marks it again.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/dialog/DialogParts.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/save/LocalSave.h"
#include "engine/screenfx/ScreenEffects.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"
#include "lib/image/ImageCodec.h"

namespace talvenia::engine {

class CSSurface;
class CSTextureArray;

namespace saveload {
inline constexpr std::uint32_t kSlots = 100;
inline constexpr std::uint32_t kPerPage = 5;
inline constexpr std::uint32_t kPages = 20;
inline constexpr std::uint32_t kItems = 28;
inline constexpr std::uint32_t kStateCount = 20;
inline constexpr std::uint16_t kRootId = 1100;
inline constexpr std::uint16_t kFirstPageId = 5;
inline constexpr std::uint16_t kCloseId = 25;
inline constexpr std::uint16_t kExecuteId = 26;
inline constexpr std::uint16_t kDeleteId = 27;
// Failures of the comment dialog's caller.
inline constexpr HRESULT kCommentCancelled = HR_CANCELLED;
}  // namespace saveload

// One slot as the screen shows it.
class CSaveDataInfo {
public:
    virtual ~CSaveDataInfo();
    void Release();

    std::uint8_t hasData = 0;
    std::uint8_t needsRefresh = 0;
    std::uint8_t shownEmpty = 1;
    std::uint8_t readOnly = 0;
    SLocalSaveHeader header{};
    CSTexture small;
    CSTexture large;  // only with previews on
    CTextField text;
    CTextFieldCharTextureBuffer glyphs;
};

class CTWork_SaveLoadInter : public ITaskWork {
public:
    // An image cell: drawn at the item position plus (dx, dy).
    struct SCell {
        std::int32_t dx, dy, w, h, sx, sy;
    };
    struct SItemRecord {
        std::uint32_t state = 0;  // 0 normal, 1 selected, 2 held
        const SCell* cells = nullptr;
        CVTexture* texture = nullptr;
        std::uint32_t blend = 0;
        GsUIF::CItem* item = nullptr;
    };
    using StateFunc = HRESULT (CTWork_SaveLoadInter::*)(std::uint32_t dt);

    CTWork_SaveLoadInter();
    ~CTWork_SaveLoadInter() override;
    const char* GetClassName() const override { return "CTWork_SaveLoadInter"; }

    // The first frame's set-up; save: the mode.
    HRESULT Setup(CTaskInfo* own, bool save);
    // Above 19: E_INVALIDARG, nothing changes.
    HRESULT SetState(std::uint32_t index);
    HRESULT Step(std::uint32_t dt);
    HRESULT Draw();
    std::int32_t OnRootMessage(GsUIF::CItem* item, std::uint32_t message, void* payload,
                               void* user);
    // Position above 4 or page above 19: E_INVALIDARG.
    HRESULT UploadSlotTextures(std::uint32_t position, std::uint32_t page);
    HRESULT ChangePage(std::uint32_t page, bool force);
    // Reads slot position k of the page shown and lays out its text.
    HRESULT RefreshSlot(std::uint32_t k);

    std::uint8_t mode = 0;  // 1 save, 0 load
    std::uint8_t finished = 0;
    CVideoTextureHandle screenTexture;
    CVideoTextureHandle smallSlot[saveload::kPerPage];
    CVideoTextureHandle largeSlot[saveload::kPerPage];
    CSTexture blankSmall, blankLarge;
    // The scene as it was when the screen opened, and its video pair.
    dialogparts::CScreenCapture sceneCopy;
    CTaskInfo* background = nullptr;
    std::int32_t* result = nullptr;
    std::int32_t queryResult = 0;
    std::uint32_t state = 0;
    StateFunc stateFunc = nullptr;
    CSSurface* smallSurface = nullptr;
    CSSurface* largeSurface = nullptr;
    CSaveDataInfo slots[saveload::kSlots];
    GsUIF::CItem* root = nullptr;
    std::int32_t restoreFocus = -1;
    std::int32_t focusId = -1;
    std::int32_t lastSlotFocus = -1;
    std::int32_t lastPageFocus = saveload::kFirstPageId;
    SItemRecord items[saveload::kItems];
    SCell pageCells[saveload::kPages][8] = {};
    CTaskInfo* ownNode = nullptr;
    CTaskInfo* drawNode = nullptr;
    CTaskInfo* dialogNode = nullptr;
    std::uint32_t page = 0;
    std::int32_t focusedSlot = -1;
    std::int32_t selectedSlot = -1;
    std::uint32_t workIndex = 0;
    std::uint8_t firstRefresh = 1;
    std::uint8_t previews = 0;
    std::uint32_t fade = 0;
    std::uint32_t fadeTime = 0;
    AdvWindow::CPolyWindow window;
    CSmooth blur;
    char mouseMode = 0;

private:
    static const StateFunc kStates[saveload::kStateCount];
    HRESULT StateNothing(std::uint32_t dt);
    HRESULT StateStart(std::uint32_t dt);
    HRESULT StateOpening(std::uint32_t dt);
    HRESULT StateOpened(std::uint32_t dt);
    HRESULT StateFirstPage(std::uint32_t dt);
    HRESULT StateCloseStart(std::uint32_t dt);
    HRESULT StateClosing(std::uint32_t dt);
    HRESULT StateWaiting(std::uint32_t dt);
    HRESULT StateRefresh(std::uint32_t dt);
    HRESULT StateSaveConfirm(std::uint32_t dt);
    HRESULT StateSaveWait(std::uint32_t dt);
    HRESULT StateSaveRun(std::uint32_t dt);
    HRESULT StateLoadConfirm(std::uint32_t dt);
    HRESULT StateLoadWait(std::uint32_t dt);
    HRESULT StateLoadRun(std::uint32_t dt);
    HRESULT StateBackToWaiting(std::uint32_t dt);
    HRESULT StateDeleteConfirm(std::uint32_t dt);
    HRESULT StateDeleteRun(std::uint32_t dt);

    HRESULT CreateWidgets();
    HRESULT CreateTextures(CSTexture* art);
    bool StepFade(std::uint32_t dt, bool closing);
    // True when the page changed (nothing else this frame).
    bool ReadPageInput();
    void Activate(std::int32_t id);
    void Select(std::int32_t position);
    void RememberFocus(GsUIF::CItem* item);
    void ForgetFocus();
    void RestoreFocus(bool force);
    HRESULT Ask(const char* message, std::uint32_t kind);
    void Notice(const char* message);
    // The question's end: next on yes, 17 on no; nothing while it shows.
    HRESULT AfterQuestion(std::uint32_t next);
    HRESULT WriteSlot(std::uint32_t n);
    HRESULT MakeThumbnails();
    std::uint32_t SlotNumber() const;
    void MarkSelectedItemDone();
};

// Load mode: the chosen slot into *result (-1 until a choice).
HRESULT TMakeLoadInter(CTaskInfo** slot, std::int32_t* result, char mouseMode);
// Save mode; captureScene: take the thumbnails' scene now (callers that
// captured before their own menu pass false).
HRESULT TMakeSaveInter(CTaskInfo** slot, char mouseMode, bool captureScene);
// The scene of the next frame into the run-long capture surface, with the
// areas the scene hides behind mosaics.
HRESULT CaptureSaveScene();
// "Save.4ag" and "Load.4ag" of "wnd.arc", once; a cancellation is logged at
// the cancel level only.
HRESULT LoadSaveLoadTextures(CancelFn cancel, void* user);
void ReleaseSaveLoadTextures();
bool AreSaveLoadTexturesLoaded();
// Releases the textures and the capture (a clean start for tests).
void ResetSaveLoadState();
HRESULT GetSaveLoadInterWork(CTaskInfo* node, CTWork_SaveLoadInter** out);

// The comment dialog for slot n: the buffer (at least 65 bytes) comes in as
// the proposal and goes out as the answer, at most 64 bytes, never cutting a
// double-byte character. kCommentCancelled on cancel.
HRESULT RunSaveCommentDialog(std::uint32_t n, char* buffer);

// The slot text of a header (the fields read at most to their sizes).
void FormatSlotText(char* out, std::size_t size, std::uint32_t n, const SLocalSaveHeader* header);
std::uint32_t SlotTextColour(std::uint32_t clearCount);

}  // namespace talvenia::engine
