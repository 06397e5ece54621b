/*
 * Runs the save screen and the load screen, one class serving both through its mode.
 * TMakeLoadInter and TMakeSaveInter create the task and request it as the root; its first move
 * builds everything in Setup, and later moves run the current entry of kStates through Step while
 * a child task draws. Notices from the widgets reach OnRootMessage, and Activate turns them into
 * states: a question, a wait for the answer, then the work. The slot textures are shared by all
 * pages, so a page change refills them slot by slot. The scene capture and the thumbnails are
 * file-wide and not owned by a screen.
 */
#include "engine/saveload/SaveLoad.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/dialog/DialogParts.h"
#include "engine/dialog/InterruptBg.h"
#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"
#include "engine/graphics/Surface.h"
#include "engine/picture/TextureArray.h"
#include "engine/save/FileTime.h"
#include "engine/save/GlobalSave.h"
#include "engine/save/LocalSceneParam.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/save/Thumbnail.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/util/MosaicArea.h"
#include "lib/base/ProductInfo.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

using namespace saveload;
using dialogparts::RequestSound;
using Cell = CTWork_SaveLoadInter::SCell;

namespace {

constexpr const char* kArchive = "wnd.arc";
constexpr const char* kSaveMember = "Save.4ag";
constexpr const char* kLoadMember = "Load.4ag";
constexpr std::uint32_t kLinkNone = 0x30000;
constexpr std::uint32_t kSwitchLeft = 0x400;
constexpr std::uint32_t kSwitchRight = 0x800;
constexpr std::uint32_t kCloseCommands =
    input_cmd::kCancel | input_cmd::kRightClick | 0x100000 | 0x200000;
constexpr std::uint32_t kSlotTextBytes = 256;
constexpr std::uint32_t kQueryDrawPriority = 0xFE00C738;

// The run-long pictures and the capture of the next save's scene.
CSTextureArray g_saveArray;
CSTextureArray g_loadArray;
// Set once both sheets are in, so a load that failed or was cancelled starts over with the first
// sheet on the next call.
bool g_texturesLoaded = false;
// Created by CaptureSaveScene, handed to the task controller to be filled, read by MakeThumbnails
// and dropped when a save screen ends. g_captureAreas goes through the same steps and has to match
// the picture.
std::unique_ptr<CSSurface> g_captureSurface;
CEsMosaicArea g_captureAreas;
// The thumbnails of a save, made anew for each.
CSSurface g_smallThumb;
CSSurface g_largeThumb;

// Slots: Ready and Disable show nothing.
constexpr Cell kSlotCells[8] = {
    {0, 0, 0, 0, 0, 0}, {0, 0, 385, 91, 349, 413}, {0, 0, 385, 91, 349, 506}, {0, 0, 0, 0, 0, 0}};
// A cell is an offset from the item, a size, and a corner on the sheet. Draw takes index 0 to 2
// from the item's state (idle, focused, pressed) and 3 for a disabled item; a width of 0 draws
// nothing.
constexpr Cell kCloseCells[8] = {{11, 2, 54, 27, 860, 559},
                                 {11, 2, 54, 27, 860, 588},
                                 {11, 2, 54, 27, 860, 617},
                                 {11, 2, 54, 27, 860, 530}};
constexpr Cell kExecuteCells[8] = {{9, -2, 54, 30, 804, 562},
                                   {9, -2, 54, 30, 804, 594},
                                   {9, -2, 54, 30, 804, 626},
                                   {9, -2, 54, 30, 804, 530}};
constexpr Cell kDeleteCells[8] = {{4, -2, 66, 30, 736, 562},
                                  {4, -2, 66, 30, 736, 594},
                                  {4, -2, 66, 30, 736, 626},
                                  {4, -2, 66, 30, 736, 530}};
// The sheet column for each state; a disabled page button looks like an idle one.
constexpr std::int32_t kPageCellX[4] = {803, 861, 919, 803};

// x and y are the place on the screen, sx and sy the corner on the sheet.
struct SImage {
    std::int32_t x, y, w, h, sx, sy;
};
constexpr SImage kPreviewPanel{454, 0, 346, 273, 1, 413};
constexpr SImage kPreviewBack{386, 120, 401, 302, 431, 688};
constexpr SImage kThumbBack{11, 64, 100, 75, 834, 778};
constexpr SImage kTopBar{0, 0, 800, 63, 1, 268};
constexpr SImage kBottomBar{0, 522, 800, 78, 1, 333};
constexpr SImage kPageMarker{412, 442, 42, 60, 948, 710};
constexpr SImage kLastSaved{71, 119, 40, 20, 948, 688};
constexpr SImage kSelection1{362, 56, 13, 92, 948, 772};
constexpr SImage kSelection2{7, 59, 112, 88, 834, 688};
constexpr SImage kPreviewFrame{372, 103, 427, 332, 1, 688};
constexpr SImage kRuleTop{0, 50, 383, 9, 431, 992};
constexpr SImage kRule{0, 147, 383, 3, 431, 1014};
constexpr SImage kRuleBottom{0, 514, 383, 9, 431, 1003};
// The distance between slot rows. CreateWidgets, RefreshSlot and Draw all place their parts by it,
// so buttons, texts, thumbnails and rules move together only while they share this value.
constexpr std::int32_t kPitch = 92;

constexpr AdvWindow::SPolyWindowPart kFrameParts[9] = {{0, 0, 17}, {0, 0, 17}, {1, 12, 17},
                                                       {0, 0, 17}, {0, 0, 17}, {0, 0, 17},
                                                       {1, 2, 17}, {0, 0, 17}, {0, 0, 17}};
constexpr std::int32_t kFrameValues[6] = {800, 0, 0, 254, 0, 6};

HRESULT DrawImage(CTexture* texture, const SImage& i, std::int32_t dx, std::int32_t dy,
                  std::uint16_t alpha) {
    const gpu::Rect source{i.sx, i.sy, i.sx + i.w, i.sy + i.h};
    return draw2d::DrawSprite(&g_Graphics, nullptr, i.x + dx, i.y + dy, texture, &source, 0.0f,
                              0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, alpha, 0);
}

// Takes only the top-left w x h pixels: the slot textures are 128 or 512 wide and the thumbnail
// fills just a part of them.
HRESULT DrawPicture(CTexture* texture, std::int32_t x, std::int32_t y, std::int32_t w,
                    std::int32_t h, std::uint16_t alpha) {
    const gpu::Rect source{0, 0, w, h};
    return draw2d::DrawSprite(&g_Graphics, nullptr, x, y, texture, &source, 0.0f, 0.0f, 1.0f, 1.0f,
                              0.0f, 0xFFFFFF, alpha, 0);
}

// Until CreateWidgets has set the user data there is no screen to answer, so the message gets the
// default handling.
std::int32_t RootProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user) {
    auto* work = static_cast<CTWork_SaveLoadInter*>(user);
    if (work == nullptr)
        return GsUIF::ItemFormProc(item, message, payload, user);
    return work->OnRootMessage(item, message, payload, user);
}

// The bytes of a header field up to its terminator or its size: a damaged
// header need not terminate them.
std::size_t FieldLength(const char* field, std::size_t size) {
    const void* end = std::memchr(field, 0, size);
    return end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
}

// The value comes from a save's header, so one out of range gives an empty name instead of an
// index past the table.
const char* DifficultyName(std::uint8_t d) {
    static const char* const kNames[3] = {"Normal", "Hard", "SuperHard"};
    return d < 3 ? kNames[d] : "";
}

TaskResult EmptyMove(CTaskInfo*) {
    return TaskResult::Continue;
}

TaskResult SaveLoadDraw(CTaskInfo* task) {
    CTWork_SaveLoadInter* w = nullptr;
    if (const HRESULT hr = GetSaveLoadInterWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    return dialogparts::DrawInScene([w] { return w->Draw(); });
}

// The draw child shares the screen's work: only the screen's task frees it.
TaskResult ForgetSharedWork(CTaskInfo* task) {
    task->SetWork(nullptr);
    return TaskResult::Continue;
}

// Runs on the move after the closing fade. A capture serves one save screen; dropping it here
// makes the next CaptureSaveScene start with a new surface. A load screen leaves it alone.
TaskResult SaveLoadEnded(CTaskInfo* task) {
    CTWork_SaveLoadInter* w = nullptr;
    if (Succeeded(GetSaveLoadInterWork(task, &w)) && w->mode == 1 && g_captureSurface != nullptr) {
        g_captureSurface.reset();
        g_captureAreas.Destroy();
    }
    DisableTask(task);
    return TaskResult::Continue;
}

// A failed Step ends in FatalTask. States therefore return S_OK for a failure the player can get
// over, such as a save that could not be written, and choose a state to go back to.
TaskResult SaveLoadMove(CTaskInfo* task) {
    CTWork_SaveLoadInter* w = nullptr;
    if (const HRESULT hr = GetSaveLoadInterWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (const HRESULT hr = w->Step(TheFrameTimer().GetFrameDelta()); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (w->finished != 0)
        task->SetMoveFunc(SaveLoadEnded, nullptr);
    return TaskResult::Continue;
}

// The move function is replaced only after Setup succeeds, so this runs once. A save puts the
// scene's title into the header first, where the comment dialog's caption reads it.
TaskResult FirstFrame(CTaskInfo* task, bool save) {
    CTWork_SaveLoadInter* w = nullptr;
    HRESULT hr = GetSaveLoadInterWork(task, &w);
    if (Succeeded(hr)) {
        if (save)
            CopySceneTitleToHeader();
        hr = w->Setup(task, save);
    }
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    task->SetMoveFunc(SaveLoadMove, nullptr);
    return TaskResult::Continue;
}

TaskResult LoadFirstFrame(CTaskInfo* task) {
    return FirstFrame(task, false);
}

TaskResult SaveFirstFrame(CTaskInfo* task) {
    return FirstFrame(task, true);
}

// Both kinds of screen start here. The request comes last: if the scene copy fails, the node is
// released and nothing has been asked of the root. out is set only on success.
HRESULT MakeScreen(CTaskInfo** slot, TaskFunc first, char mouseMode, CTWork_SaveLoadInter** out) {
    if (GetPendingRootTask() != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_BUSY;
    }
    CTaskInfo* node = nullptr;
    auto* w =
        dialogparts::CreateTaskWithWork<CTWork_SaveLoadInter>(slot, ReleaseWorkCallback, &node);
    if (w == nullptr)
        return E_FAIL;
    node->SetMovePriority(0);
    node->SetDrawPriority(0);
    node->SetMoveFunc(first, nullptr);
    // The screen's own task draws nothing; Setup creates a child for that.
    node->SetDrawFunc(NullDraw, nullptr);
    w->mouseMode = mouseMode;
    (void)node->Enable();  // not linked: no parent to answer
    if (const HRESULT hr = w->sceneCopy.Begin(); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return ReportFailedCall(SRCLOC, hr);
    }
    (void)RequestRootTask(node);  // nothing is pending: checked above
    *out = w;
    return S_OK;
}

}  // namespace

// Slot text.

std::uint32_t SlotTextColour(std::uint32_t clearCount) {
    return clearCount == 0 ? 0xFFFFFF : clearCount == 1 ? 0x00FFFF : 0x0080FF;
}

// out gets the number first, then either the text for an empty slot (h null) or date, play time,
// difficulty, title and comment. A play time of 3725000 ms is 3725 seconds and reads 1:02:05.
void FormatSlotText(char* out, std::size_t size, std::uint32_t n, const SLocalSaveHeader* h) {
    int used = std::snprintf(out, size, "No.%02u - ", n);
    // snprintf returns the length it wanted, so a value of size or more means the text was cut and
    // no room is left for the rest.
    if (used < 0 || static_cast<std::size_t>(used) >= size)
        return;
    char* at = out + used;
    const std::size_t left = size - static_cast<std::size_t>(used);
    if (h == nullptr) {
        std::snprintf(at, left, "%s", text::Cp932("no data\nはじめから"));
        return;
    }
    const os::SystemTime t = FileTimeToSystemTime(h->m_ftSaveTime);
    // The cap keeps a damaged header from producing an endless number of hours.
    const std::uint64_t ms = std::min<std::uint64_t>(h->m_qwPlayTime, kMaxPlayTime);
    const auto seconds = static_cast<std::uint32_t>(ms / 1000);
    std::snprintf(at, left,
                  "%4u/%02u/%02u %02u:%02u:%02u %s\nPlayTime %u:%02u:%02u [%s]\n%.*s\n%.*s", t.year,
                  t.month, t.day, t.hour, t.minute, t.second, "", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, DifficultyName(h->m_byDifficulty),
                  static_cast<int>(FieldLength(h->m_szTitle, kSaveTitleBytes)), h->m_szTitle,
                  static_cast<int>(FieldLength(h->m_szComment, kSaveCommentBytes)), h->m_szComment);
}

CSaveDataInfo::~CSaveDataInfo() {
    Release();
}

// The glyph store has held the text field since AddField, so it lets go of it before the field
// itself is released. RefreshSlot also calls this before it builds a slot anew.
void CSaveDataInfo::Release() {
    glyphs.DetachAllFields();
    glyphs.ReleaseTextures();
    text.Release();
    small.Term();
    large.Term();
}

// The run-long pictures.

namespace {

// A cancelled load is passed on under its own code and reported as a cancel, so the caller can
// tell it from an error.
HRESULT LoadSheet(CSTextureArray* array, const char* member, CancelFn cancel, void* user) {
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, kArchive, member, nullptr);
    if (Succeeded(hr))
        hr = array->Load4agContents(&file, member, cancel, user);
    if (hr == HR_CANCELLED) {
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
        return hr;
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace

HRESULT LoadSaveLoadTextures(CancelFn cancel, void* user) {
    if (g_texturesLoaded)
        return S_OK;
    for (const auto& [array, member] :
         {std::pair{&g_saveArray, kSaveMember}, std::pair{&g_loadArray, kLoadMember}})
        if (const HRESULT hr = LoadSheet(array, member, cancel, user); Failed(hr))
            return hr;
    g_texturesLoaded = true;
    return S_OK;
}

void ReleaseSaveLoadTextures() {
    g_saveArray.Release();
    g_loadArray.Release();
    g_texturesLoaded = false;
}

bool AreSaveLoadTexturesLoaded() {
    return g_texturesLoaded;
}

void ResetSaveLoadState() {
    ReleaseSaveLoadTextures();
    g_captureSurface.reset();
    g_captureAreas.Destroy();
    g_smallThumb.Term();
    g_largeThumb.Term();
}

// Sets up the surface and the area list on the first call and reuses them later. The picture isn't
// taken here: the task controller receives both and fills them, so MakeThumbnails must run after
// that.
HRESULT CaptureSaveScene() {
    if (g_captureSurface == nullptr) {
        auto surface = std::make_unique<CSSurface>();
        if (const HRESULT hr = surface->CreateSystemSurface(&g_Graphics, kVirtualScreenWidth,
                                                            kVirtualScreenHeight, 0);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // Stored only after it was created, so a surface in the global is one that can be drawn
        // to.
        g_captureSurface = std::move(surface);
    }
    if (!g_captureAreas.IsCreated() &&
        g_captureAreas.Create(20, kVirtualScreenWidth, kVirtualScreenHeight) != mosaic::kOk) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    CTaskController* controller = GetTaskController();
    if (controller == nullptr)
        return ReportErrorHr(SRCLOC, HR_NO_TASK);
    if (const HRESULT hr = controller->AddCaptureSurface(g_captureSurface.get(), &g_captureAreas);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// *result is -1 until a choice is made: 0 means an empty slot was chosen, to start from the
// beginning, and 1 to 100 is the slot to load. Closing the screen leaves -1. The pointer is kept
// and written later, so it must outlive the screen.
HRESULT TMakeLoadInter(CTaskInfo** slot, std::int32_t* result, char mouseMode) {
    if (result == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTWork_SaveLoadInter* w = nullptr;
    if (const HRESULT hr = MakeScreen(slot, LoadFirstFrame, mouseMode, &w); Failed(hr))
        return hr;
    w->result = result;
    *result = -1;
    return S_OK;
}

// With captureScene false, the caller has to have called CaptureSaveScene before; otherwise
// MakeThumbnails answers HR_NOT_READY and nothing is saved.
HRESULT TMakeSaveInter(CTaskInfo** slot, char mouseMode, bool captureScene) {
    CTWork_SaveLoadInter* w = nullptr;
    if (const HRESULT hr = MakeScreen(slot, SaveFirstFrame, mouseMode, &w); Failed(hr))
        return hr;
    return captureScene ? CaptureSaveScene() : S_OK;
}

HRESULT GetSaveLoadInterWork(CTaskInfo* node, CTWork_SaveLoadInter** out) {
    return GetTaskWork(node, out);
}

// The screen.

const CTWork_SaveLoadInter::StateFunc CTWork_SaveLoadInter::kStates[kStateCount] = {
    &CTWork_SaveLoadInter::StateNothing,       &CTWork_SaveLoadInter::StateStart,
    &CTWork_SaveLoadInter::StateOpening,       &CTWork_SaveLoadInter::StateOpened,
    &CTWork_SaveLoadInter::StateFirstPage,     &CTWork_SaveLoadInter::StateCloseStart,
    &CTWork_SaveLoadInter::StateClosing,       &CTWork_SaveLoadInter::StateNothing,
    &CTWork_SaveLoadInter::StateNothing,       &CTWork_SaveLoadInter::StateWaiting,
    &CTWork_SaveLoadInter::StateRefresh,       &CTWork_SaveLoadInter::StateSaveConfirm,
    &CTWork_SaveLoadInter::StateSaveWait,      &CTWork_SaveLoadInter::StateSaveRun,
    &CTWork_SaveLoadInter::StateLoadConfirm,   &CTWork_SaveLoadInter::StateLoadWait,
    &CTWork_SaveLoadInter::StateLoadRun,       &CTWork_SaveLoadInter::StateBackToWaiting,
    &CTWork_SaveLoadInter::StateDeleteConfirm, &CTWork_SaveLoadInter::StateDeleteRun,
};

// Lays out the page buttons' cells: ten to a column, 29 pixels apart, the second ten one column to
// the right. Page index 13 when focused lies at x = 861 + 29 = 890, y = 1 + 87 = 88.
CTWork_SaveLoadInter::CTWork_SaveLoadInter() {
    stateFunc = kStates[0];
    for (std::uint32_t m = 0; m < kPages; ++m)
        for (std::uint32_t c = 0; c < 4; ++c)
            pageCells[m][c] = {0,
                               0,
                               27,
                               27,
                               kPageCellX[c] + 29 * static_cast<std::int32_t>(m / 10),
                               1 + 29 * static_cast<std::int32_t>(m % 10)};
}

CTWork_SaveLoadInter::~CTWork_SaveLoadInter() {
    // The widgets go first because their messages arrive here through the user data. The draw
    // child gets its work pointer cleared for the same reason: it points to this object.
    dialogparts::DestroyItem(&root);
    if (drawNode != nullptr) {
        DisableTask(drawNode);
        drawNode->SetWork(nullptr);
    }
    EndTask(background);
    EndTask(dialogNode);
    screenTexture.Reset();
    for (std::uint32_t k = 0; k < kPerPage; ++k) {
        smallSlot[k].Reset();
        largeSlot[k].Reset();
    }
    sceneCopy.End();
}

// Makes one copy of the sheet, a small and a large texture per visible row, and two transparent
// pictures. UploadSlotTextures puts the transparent ones where a slot has no picture. The first
// failure skips all later steps.
HRESULT CTWork_SaveLoadInter::CreateTextures(CSTexture* art) {
    // Held once, in a managed texture that goes with the screen.
    HRESULT hr = art != nullptr ? S_OK : E_FAIL;
    if (Succeeded(hr))
        hr = CreateManagedCopy(&g_Graphics, art, screenTexture.Receive(g_Graphics), "saveload");
    for (std::uint32_t k = 0; Succeeded(hr) && k < kPerPage; ++k) {
        hr = g_Graphics.CreateTexture(smallSlot[k].Receive(g_Graphics), 128, 1, 0, false,
                                      "saveload small");
        if (Succeeded(hr))
            hr = g_Graphics.CreateTexture(largeSlot[k].Receive(g_Graphics), 512, 1, 0, false,
                                          "saveload large");
    }
    if (Succeeded(hr))
        hr = blankSmall.CreateSystemTexture(&g_Graphics, 128, g_Graphics.GetDefaultTextureFormat());
    if (Succeeded(hr))
        hr = blankSmall.FillColorARGB(0);
    if (Succeeded(hr))
        hr = blankLarge.CreateSystemTexture(&g_Graphics, 512, g_Graphics.GetDefaultTextureFormat());
    if (Succeeded(hr))
        hr = blankLarge.FillColorARGB(0);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Builds the screen in an order that later steps depend on: the sheet's copy must exist before the
// window and the widgets take its texture, and state 1 is set last, when nothing can fail any
// more.
HRESULT CTWork_SaveLoadInter::Setup(CTaskInfo* own, bool save) {
    // Only this mode's sheet, decoded now and dropped once copied: nothing
    // of it stays while the screen is closed.
    CSTextureArray sheet;
    HRESULT hr = LoadSheet(&sheet, save ? kSaveMember : kLoadMember, nullptr, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (sheet.GetCount() != 1) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Read once, so that loading, uploading and drawing agree on the large pictures for as long as
    // the screen is open, even if the setting changes.
    previews = g_SystemInf.GetSavePreview() ? 1 : 0;
    ownNode = own;
    smallSurface = &g_smallThumb;
    largeSurface = &g_largeThumb;
    CTaskInfo* draw = CreateTask(&drawNode, "");
    if (draw == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    draw->SetWork(this);
    // Without this the child would release the shared work together with itself, and the screen's
    // task would release it again.
    draw->SetReleaseCallback(ForgetSharedWork);
    draw->SetMovePriority(10);
    draw->SetDrawPriority(0x4000000);
    draw->SetMoveFunc(EmptyMove, nullptr);
    draw->SetDrawFunc(SaveLoadDraw, nullptr);
    LinkTask(own, draw);
    DisableTaskDraw(draw);  // state 1 starts it
    if (Failed(hr = sceneCopy.ShowBackground(&background, own)))
        return ReportFailedCall(SRCLOC, hr);
    if (Failed(hr = CreateTextures(sheet.GetTexture(0))))
        return hr;
    AdvWindow::SPolyWindowDesc d{};
    std::copy(std::begin(kFrameValues), std::end(kFrameValues), d.frame);
    std::copy(std::begin(kFrameParts), std::end(kFrameParts), d.parts);
    d.texture = screenTexture.Get();
    if (Failed(hr = window.Initialize(&d)))
        return ReportFailedCall(SRCLOC, hr);
    window.SetPosition(0, 0);
    window.SetSize(kVirtualScreenWidth, kVirtualScreenHeight);
    // The setting counts to 256 and the opacity to 255, so 256 becomes 255.
    window.SetOpacity(static_cast<std::uint16_t>(g_SystemInf.GetWindowOpacity() * 255 / 256));
    restoreFocus = -1;
    focusId = -1;
    if (Failed(hr = CreateWidgets()))
        return hr;
    // No slot is read yet. The flag makes StateRefresh read a slot the first time its page is
    // shown, so opening the screen costs five files and not a hundred.
    for (CSaveDataInfo& s : slots) {
        s.needsRefresh = 1;
        s.shownEmpty = 0;
        s.hasData = 0;
    }
    if (Failed(hr = blur.SetLevel(5)))
        return ReportFailedCall(SRCLOC, hr);
    mode = save ? 1 : 0;
    finished = 0;
    // Keeps focus changes silent until the first page has been filled.
    firstRefresh = 1;
    // The settings file is outside data: a slot outside the range opens page 1.
    const std::int32_t last = g_SystemInf.GetLastUsedSlot();
    // Splits the slot index into page and row: 37 opens page index 7 with row 2. A value outside
    // 0..99 falls back to slot 0.
    const auto n = static_cast<std::uint32_t>(last >= 0 && last < 100 ? last : 0);
    page = n / kPerPage;
    focusedSlot = static_cast<std::int32_t>(n % kPerPage);
    return SetState(1);
}

// Creates the root and, below it, the buttons for slots, pages, close, execute and delete. The
// root stays disabled until StateRefresh has filled the page. On a failure the destructor removes
// what was already made.
HRESULT CTWork_SaveLoadInter::CreateWidgets() {
    dialogparts::DestroyItem(&root);
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);  // none is always taken
    GsUIFItemDesc d{};
    d.id = kRootId;
    d.flags = GsUIF::kDisabled;
    d.width = kVirtualScreenWidth;
    d.height = kVirtualScreenHeight;
    d.linkUp = d.linkDown = d.linkLeft = d.linkRight = kLinkNone;
    d.ownerData = this;
    root = GsUIF::g_UIControl.CreateItem(nullptr, "Item", &d, nullptr);
    if (root == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    root->SetProc(&RootProc);
    root->SetUserData(this);
    root->SetLayer(static_cast<std::int32_t>(GetRootStackDepth()));
    root->SetEnable(false);

    struct SPlan {
        std::uint16_t id;
        std::uint32_t flags;
        std::int32_t x, y, w, h;
        std::uint32_t links[4];
        const Cell* cells;
    };
    // The order of creation differs from the ids: the three command buttons come first. items is
    // still indexed by id.
    std::uint16_t order[kItems];
    order[0] = kCloseId;
    order[1] = kExecuteId;
    order[2] = kDeleteId;
    for (std::uint16_t i = 0; i < 25; ++i)
        order[3 + i] = i;
    for (const std::uint16_t id : order) {
        SPlan p{};
        if (id < kPerPage) {
            const std::uint32_t k = id;
            // The links form a loop: up and down step through the rows, up from row 0 leads to the
            // close button and down from row 4 to the first page button. Left and right go to the
            // last and the first page button.
            p = {id,
                 5,
                 2,
                 56 + kPitch * static_cast<std::int32_t>(k),
                 372,
                 92,
                 {k == 0 ? kCloseId : (k + 4) % 5, k == 4 ? kFirstPageId : (k + 1) % 5, 24, 5},
                 kSlotCells};
        } else if (id < kCloseId) {
            const std::uint32_t m = id - kFirstPageId;
            // Two rows of ten: page index 13 sits at x = 415 + 105 = 520, y = 450 + 37 = 487. Left
            // from the first button and right from the last lead back to slot row 4. OnRootMessage
            // replaces some of these targets when it sees the move.
            p = {id,
                 5,
                 415 + 35 * static_cast<std::int32_t>(m % 10),
                 450 + 37 * static_cast<std::int32_t>(m / 10),
                 25,
                 27,
                 {4, kCloseId, m == 0 ? 4u : id - 1u, m == kPages - 1 ? 4u : id + 1u},
                 pageCells[m]};
        } else if (id == kCloseId) {
            // The three command buttons form a ring by their left and right links. From left to
            // right they stand as delete, execute, close, so right from close wraps round to
            // delete.
            p = {id, 5, 657, 544, 76, 30, {24, 0, 26, 27}, kCloseCells};
        } else if (id == kExecuteId) {
            p = {id, 0x15, 563, 544, 74, 30, {24, 0, 27, 25}, kExecuteCells};
        } else {
            p = {id, 0x15, 482, 544, 74, 30, {24, 0, 25, 26}, kDeleteCells};
        }
        GsUIFItemDesc e{};
        e.id = p.id;
        e.flags = p.flags;
        e.x = p.x;
        e.y = p.y;
        e.width = p.w;
        e.height = p.h;
        e.linkUp = p.links[0];
        e.linkDown = p.links[1];
        e.linkLeft = p.links[2];
        e.linkRight = p.links[3];
        // The address of a member array is handed out before the record is filled, so the screen's
        // work must stay where it is while the widgets live.
        e.ownerData = &items[id];
        GsUIF::CItem* item = GsUIF::g_UIControl.CreateItem(root, "Button", &e, nullptr);
        if (item == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        items[id] = {0, p.cells, screenTexture.Get(), 0, item};
    }
    return S_OK;
}

// Keeps the number and the function in step. The new state first runs on the next Step; what
// follows in the calling state still belongs to the old one, and a second call before then
// replaces the first.
HRESULT CTWork_SaveLoadInter::SetState(std::uint32_t index) {
    if (index >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state = index;
    stateFunc = kStates[index];
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::Step(std::uint32_t dt) {
    return (this->*stateFunc)(dt);
}

// Moves fade in a straight line from 0 to 256, or back when closing, and answers true at the end.
// Halfway it is 128 either way.
bool CTWork_SaveLoadInter::StepFade(std::uint32_t dt, bool closing) {
    fadeTime += dt;
    const bool done = fadeTime > dialogparts::kFadeMs || !g_SystemInf.IsUiAnimation() ||
                      SkipStateHost().IsHeld(input_cmd::kFastForward);
    // Clamping the time makes the fade end on exactly 256 or 0, also when a long frame overshoots.
    // With animation off or fast-forward held, this happens on the first step.
    if (done)
        fadeTime = dialogparts::kFadeMs;
    const std::uint32_t f = fadeTime * 256 / dialogparts::kFadeMs;
    fade = closing ? 256 - f : f;
    return done;
}

HRESULT CTWork_SaveLoadInter::StateNothing(std::uint32_t) {
    return S_OK;
}

// The fade is set to 0 in the same step that enables drawing, so the first drawn frame is
// transparent.
HRESULT CTWork_SaveLoadInter::StateStart(std::uint32_t) {
    EnableTask(drawNode);
    fade = 0;
    fadeTime = 0;
    return SetState(2);
}

HRESULT CTWork_SaveLoadInter::StateOpening(std::uint32_t dt) {
    return StepFade(dt, false) ? SetState(4) : S_OK;
}

HRESULT CTWork_SaveLoadInter::StateOpened(std::uint32_t) {
    return SetState(4);
}

HRESULT CTWork_SaveLoadInter::StateFirstPage(std::uint32_t) {
    // Forced, because Setup has already set this page and an unforced change would do nothing.
    // ChangePage also sets state 10, which reads the slots from the next step on.
    if (const HRESULT hr = ChangePage(page, true); Failed(hr))
        return hr;
    if (g_SystemInf.GetAutoSelectDefault() && mouseMode == 0) {
        // The slot used last gets the focus, but only for a player on keys. If the item can't take
        // it yet, restoreFocus still holds the row and StateRefresh tries again once the root is
        // enabled.
        const std::int32_t k = focusedSlot >= 0 ? focusedSlot : 0;
        restoreFocus = k;
        RestoreFocus(true);
    }
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::StateCloseStart(std::uint32_t) {
    fade = 256;
    fadeTime = 0;
    return SetState(6);
}

HRESULT CTWork_SaveLoadInter::StateClosing(std::uint32_t dt) {
    // While the fade runs nothing else happens. Once finished is set, SaveLoadMove puts
    // SaveLoadEnded in its place.
    if (!StepFade(dt, true))
        return S_OK;
    finished = 1;
    root->SetEnable(false);
    return SetState(0);
}

// Collects the wheel and the two switch buttons into one page step and answers whether the page
// input was used. The last device used also sets mouseMode, which decides whether focus is
// restored later.
bool CTWork_SaveLoadInter::ReadPageInput() {
    ISkipStateHost& in = SkipStateHost();
    // The wheel's remainder by 20 keeps its sign: 25 steps move 5 pages.
    std::int32_t d = in.GetWheelNotches() % static_cast<std::int32_t>(kPages);
    if (d != 0)
        mouseMode = 1;
    const lib::CInputPlus& keys = lib::GlobalInput();
    const auto pressedOrRepeating = [&](std::uint32_t mask) {
        return in.IsPressed(mask) || keys.TestButtonMask(mask) != 0;
    };
    if (pressedOrRepeating(kSwitchLeft)) {
        ++d;
        mouseMode = 0;
    }
    if (pressedOrRepeating(kSwitchRight)) {
        --d;
        mouseMode = 0;
    }
    if (d == 0)
        return false;
    // A positive d goes back. The wheel gives -19 to 19 and a button one more, so adding 40 keeps
    // the value above zero before the remainder: page 0 with d = 1 gives 39 % 20 = 19.
    const auto next = static_cast<std::uint32_t>(
        (static_cast<std::int32_t>(page) - d + 2 * static_cast<std::int32_t>(kPages)) %
        static_cast<std::int32_t>(kPages));
    (void)ChangePage(next, false);  // a page in range
    RequestSound(0);
    return true;
}

// Closing takes two steps while a slot is selected: the first command only drops the selection,
// the next one starts the closing fade. Without a selection it closes at once.
HRESULT CTWork_SaveLoadInter::StateWaiting(std::uint32_t) {
    ISkipStateHost& in = SkipStateHost();
    if (in.IsPressed(kCloseCommands)) {
        mouseMode = in.IsPressed(input_cmd::kRightClick) ? 1 : 0;
        if (selectedSlot < 0) {
            root->SetEnable(false);
            (void)SetState(5);
        } else {
            // Activate disables the root in order to work, so it has to be enabled again here.
            Activate(-1);
            root->SetEnable(true);
        }
        RequestSound(2);
        return S_OK;
    }
    (void)ReadPageInput();
    return S_OK;
}

// Reads at most one slot per step, so the screen keeps drawing and answers input while files are
// read. Closing or turning the page breaks off the work; slots not yet read keep needsRefresh and
// are read when their page shows again.
HRESULT CTWork_SaveLoadInter::StateRefresh(std::uint32_t) {
    ISkipStateHost& in = SkipStateHost();
    if (in.IsPressed(input_cmd::kCancel | input_cmd::kRightClick)) {
        mouseMode = in.IsPressed(input_cmd::kRightClick) ? 1 : 0;
        return SetState(5);
    }
    // A page change has already reset workIndex and the state, so nothing more may be done for the
    // old page in this step.
    if (ReadPageInput())
        return S_OK;
    // Slots read earlier are passed over; ChangePage has uploaded their pictures already.
    while (workIndex < kPerPage && slots[page * kPerPage + workIndex].needsRefresh == 0)
        ++workIndex;
    if (workIndex < kPerPage) {
        HRESULT hr = RefreshSlot(workIndex);
        if (Succeeded(hr))
            hr = UploadSlotTextures(workIndex, page);
        ++workIndex;
        if (Failed(hr))
            return hr;
    }
    if (workIndex < kPerPage)
        return S_OK;
    // Focus can be given back only after the root accepts it. Clearing firstRefresh afterwards
    // keeps this first focus from making a sound.
    root->SetEnable(true);
    RestoreFocus(false);
    firstRefresh = 0;
    return SetState(9);
}

// Rebuilds one row of the current page from its file: text field, glyphs, thumbnails and header. A
// missing or damaged file isn't a failure; the slot is then shown as empty. Only errors in the
// text or texture work are returned.
HRESULT CTWork_SaveLoadInter::RefreshSlot(std::uint32_t k) {
    if (k >= kPerPage || page >= kPages)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // i counts slots from 0 and n from 1, as file names and messages do: page 2, row 3 is index 13
    // and slot 14.
    const std::uint32_t i = page * kPerPage + k;
    const std::uint32_t n = i + 1;
    CSaveDataInfo& s = slots[i];
    s.Release();
    HRESULT hr = s.text.Initialize(&g_Graphics, nullptr, nullptr, 0);
    if (Succeeded(hr))
        hr = s.text.SetPosition(122, 68 + kPitch * static_cast<std::int32_t>(k));
    if (Succeeded(hr))
        hr = s.text.SetAreaSize(242, 68);
    if (Succeeded(hr))
        hr = s.text.SetLineSpace(2);
    const std::uint32_t side = 128;
    if (Succeeded(hr))
        hr = s.glyphs.CreateTextures(&g_Graphics, 1, &side);
    if (Succeeded(hr))
        hr = s.glyphs.AddField(&s.text);
    if (Succeeded(hr))
        hr = s.small.CreateSystemTexture(&g_Graphics, 128, g_Graphics.GetDefaultTextureFormat());
    if (Succeeded(hr) && previews != 0)
        hr = s.large.CreateSystemTexture(&g_Graphics, 512, g_Graphics.GetDefaultTextureFormat());
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);

    char path[kLocalSavePathMin] = {};
    s.hasData = 0;
    // StateLoadRun sets shownEmpty when a slot fails its check. Its file is then not read again
    // and the row shows as empty.
    if (s.shownEmpty == 0 && BuildLocalSavePath(path, n)) {
        const std::uint32_t attributes = os::GetFileAttributes(path);
        s.readOnly = 0;
        if (attributes != os::kInvalidFileAttributes) {
            s.readOnly = (attributes & os::kFileAttributeReadOnly) != 0 ? 1 : 0;
            CSSurface small, large;
            SLocalSaveHeader header{};
            // A separate result, so that an unreadable save doesn't become the result of the whole
            // refresh. A folder under the save's name is treated like a broken file.
            HRESULT read =
                (attributes & os::kFileAttributeDirectory) != 0
                    ? HR_BAD_FILE_TYPE
                    : ReadLocalSaveInfo(path, &header, &small, previews != 0 ? &large : nullptr);
            if (Succeeded(read))
                read = GsCopySurfaceToTexture(s.small.GetD3DTexture(), 0, 0, small.GetD3DSurface(),
                                              nullptr);
            if (Succeeded(read) && previews != 0)
                read = GsCopySurfaceToTexture(s.large.GetD3DTexture(), 0, 0, large.GetD3DSurface(),
                                              nullptr);
            // The header is taken over only once the pictures are in place, so hasData means that
            // header and thumbnails belong together.
            if (Succeeded(read)) {
                s.header = header;
                s.hasData = 1;
            } else {
                Report(SRCLOC, ReportLevel::Information, "index %u broken", n);
            }
        }
    }
    // The header may still hold an earlier save's values, and the text colour below is taken from
    // its clear count.
    if (s.hasData == 0)
        s.header.m_dwClearCount = 0;
    char text[kSlotTextBytes];
    FormatSlotText(text, sizeof text, n, s.hasData != 0 ? &s.header : nullptr);
    STextBlock b;
    b.text = text;
    b.faceId = 0;
    b.height = 12;
    b.weight = 0;
    b.style.colour = SlotTextColour(s.header.m_dwClearCount);
    b.style.flags = 0x10000;
    b.style.level = 0;
    b.style.shadowX = 1;
    b.style.shadowY = 1;
    b.style.shadowColour = 0;
    b.style.shadowAlpha = 256;
    b.layoutFlags = dialogparts::kAlignLeft;
    hr = s.text.SetText(&b);
    if (Succeeded(hr))
        hr = s.glyphs.Rebuild();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Cleared last: after a failure the slot still counts as unread, and Draw leaves its text out.
    s.needsRefresh = 0;
    return S_OK;
}

// Points the row's textures at the slot's own pictures, or at the transparent ones when it has no
// data, and uploads them. StateRefresh calls it after RefreshSlot, which has replaced the source
// textures.
HRESULT CTWork_SaveLoadInter::UploadSlotTextures(std::uint32_t position, std::uint32_t p) {
    if (position >= kPerPage || p >= kPages)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CSaveDataInfo& s = slots[p * kPerPage + position];
    const bool own = s.hasData != 0;
    CSTexture* sources[2] = {own ? &s.small : &blankSmall,
                             own && previews != 0 ? &s.large : &blankLarge};
    CVTexture* targets[2] = {smallSlot[position].Get(), largeSlot[position].Get()};
    for (std::uint32_t t = 0; t < 2; ++t) {
        HRESULT hr = targets[t]->AttachSystemTexture(sources[t]);
        if (Succeeded(hr))
            hr = targets[t]->UpdateFromSystemTexture(true);
        if (Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// Shows page p and sets state 10 to read its unread slots. The same page is ignored unless forced;
// forcing is how a slot marked needsRefresh gets read again on the page already shown. A selection
// is a row of the old page, so it is dropped.
HRESULT CTWork_SaveLoadInter::ChangePage(std::uint32_t p, bool force) {
    if (p >= kPages)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (p == page && !force)
        return S_OK;
    page = p;
    workIndex = 0;
    (void)SetState(10);
    Select(-1);
    // The old page's pictures never show on the new one.
    for (std::uint32_t k = 0; k < kPerPage; ++k)
        if (const HRESULT hr = UploadSlotTextures(k, page); Failed(hr))
            return hr;
    return S_OK;
}

// Records where the focus is. lastSlotFocus outlives the focus itself and lets navigation return
// to the same row. Any item that isn't a slot clears focusedSlot, and the preview then falls back
// to the selected slot.
void CTWork_SaveLoadInter::RememberFocus(GsUIF::CItem* item) {
    if (drawNode == nullptr || item == nullptr)
        return;
    const std::int32_t id = item->GetId();
    if (id >= 0 && id < static_cast<std::int32_t>(kPerPage)) {
        lastSlotFocus = id;
        focusedSlot = id;
    } else {
        focusedSlot = -1;
        if (id >= kFirstPageId && id < kCloseId)
            lastPageFocus = id;
    }
    focusId = id;
}

void CTWork_SaveLoadInter::ForgetFocus() {
    focusId = -1;
    focusedSlot = -1;
}

// Gives the focus back to the item in restoreFocus, where -1 means none. Without force it does so
// only for a player on keys who has automatic selection switched on, so the focus doesn't jump
// about under a mouse.
void CTWork_SaveLoadInter::RestoreFocus(bool force) {
    if (!force && (!g_SystemInf.GetAutoSelectDefault() || mouseMode != 0))
        return;
    if (restoreFocus < 0 || restoreFocus >= static_cast<std::int32_t>(kItems))
        return;
    GsUIF::CItem* item = items[restoreFocus].item;
    if (item != nullptr && item->SetFocus(false))
        RememberFocus(item);
}

// Selects a row of the current page, or none with -1, and enables the command buttons to match.
// They are worked out only when the selection changes, so after a slot's data has changed, select
// -1 before selecting it again.
void CTWork_SaveLoadInter::Select(std::int32_t s) {
    if (s == selectedSlot)
        return;
    const CSaveDataInfo* slot =
        s >= 0 ? &slots[page * kPerPage + static_cast<std::uint32_t>(s)] : nullptr;
    // Deleting needs data that isn't read-only. Loading takes any slot, since an empty one starts
    // from the beginning; saving is refused only for a read-only slot.
    const bool canDelete = slot != nullptr && slot->hasData != 0 && slot->readOnly == 0;
    const bool canExecute = slot != nullptr && (mode == 0 || slot->readOnly == 0);
    if (items[kDeleteId].item != nullptr)
        items[kDeleteId].item->SetEnable(canDelete);
    if (items[kExecuteId].item != nullptr)
        items[kExecuteId].item->SetEnable(canExecute);
    selectedSlot = s;
}

// Carries out a click or key decision on item t. Slots take two steps: the first choice selects
// the row, a second on the same row asks the question of the current mode. Any id outside the
// known ones, such as -1, drops the selection.
void CTWork_SaveLoadInter::Activate(std::int32_t t) {
    // Saved before the root is disabled, because a focus-lost notice clears focusId.
    restoreFocus = focusId;
    root->SetEnable(false);
    const std::uint32_t confirm = mode == 1 ? 11 : 14;
    if (t >= 0 && t < static_cast<std::int32_t>(kPerPage)) {
        workIndex = static_cast<std::uint32_t>(t);
        if (t != selectedSlot) {
            RequestSound(1);
            root->SetEnable(true);
            RestoreFocus(true);
            Select(t);
        } else {
            (void)SetState(confirm);
        }
    } else if (t >= kFirstPageId && t < kCloseId) {
        RequestSound(1);
        (void)ChangePage(static_cast<std::uint32_t>(t - kFirstPageId), false);  // in range
        root->SetEnable(true);
        RestoreFocus(false);
        Select(-1);
    } else if (t == kCloseId) {
        (void)SetState(5);
        RequestSound(2);
    } else if (t == kExecuteId) {
        if (selectedSlot >= 0) {
            workIndex = static_cast<std::uint32_t>(selectedSlot);
            (void)SetState(confirm);
        }
    } else if (t == kDeleteId) {
        // Here workIndex becomes the slot's index over all pages, not the row: page 2, row 3 gives
        // 13. The delete states rely on that. With no selection the sum is meaningless, so
        // selectedSlot is tested before i is used.
        const std::uint32_t i = page * kPerPage + static_cast<std::uint32_t>(selectedSlot);
        if (selectedSlot >= 0 && slots[i].hasData != 0) {
            workIndex = i;
            (void)SetState(18);
        } else {
            (void)ReportErrorHr(SRCLOC, HR_NOT_FOUND);
        }
    } else {
        Select(-1);
    }
}

// Keeps each item's drawing state and the remembered focus in step with the widgets, and passes
// decisions to Activate. Messages that are neither notices nor navigation go to the default form
// handling.
std::int32_t CTWork_SaveLoadInter::OnRootMessage(GsUIF::CItem* item, std::uint32_t message,
                                                 void* payload, void* user) {
    if (message == GsUIF::kMsgNotify && payload != nullptr) {
        const auto& n = *static_cast<const GsUIF::SNotify*>(payload);
        if (n.item == nullptr || n.item->GetId() >= kItems)
            return 0;
        SItemRecord& r = items[n.item->GetId()];
        switch (n.code) {
            case GsUIF::kNotifyFocusByPointer:
            case GsUIF::kNotifyFocusOther:
                r.state = 1;
                restoreFocus = -1;
                RememberFocus(n.item);
                // The focus set while the first page loads comes from the screen, not the player,
                // so it stays silent.
                if (firstRefresh == 0)
                    RequestSound(0);
                break;
            case GsUIF::kNotifyPressed:
                r.state = 2;
                restoreFocus = -1;
                RememberFocus(n.item);
                break;
            case GsUIF::kNotifyPointerOff:
                r.state = 0;
                ForgetFocus();
                break;
            case GsUIF::kNotifyFocusLost:
                r.state = 0;
                // Activate stores the focused id before it disables the root. The focus that this
                // item then loses must not wipe the id it is to be given back by.
                if (restoreFocus != n.item->GetId())
                    restoreFocus = -1;
                ForgetFocus();
                break;
            case GsUIF::kNotifyClicked:
            case GsUIF::kNotifyDecide:
                r.state = 1;
                // A click counts as mouse use and a decision as key use; questions and notices
                // receive this mode too.
                mouseMode = n.code == GsUIF::kNotifyClicked ? 1 : 0;
                RememberFocus(n.item);
                Activate(n.item->GetId());
                break;
            default:
                break;
        }
        return 0;
    }
    if (message == GsUIF::kMsgNavigate && payload != nullptr) {
        auto* p = static_cast<GsUIF::SNavigatePayload*>(payload);
        const auto isPage = [](const GsUIF::CItem* i) {
            return i != nullptr && i->GetId() >= kFirstPageId && i->GetId() < kCloseId;
        };
        const auto isSlot = [](const GsUIF::CItem* i) {
            return i != nullptr && i->GetId() < kPerPage;
        };
        // Entering the page buttons from elsewhere lands on the button of the page being shown,
        // whichever one the link names. Leaving them for the slots returns to the row focused
        // last, for the two kinds of move tested here.
        if (isPage(p->candidate) && !isPage(p->source)) {
            p->candidate = items[kFirstPageId + page].item;
        } else if (isSlot(p->candidate) && isPage(p->source) &&
                   (p->kind == 0x200 || p->kind == 0x300) && lastSlotFocus >= 0) {
            p->candidate = items[lastSlotFocus].item;
        }
        return 0;
    }
    return GsUIF::ItemFormProc(item, message, payload, user);
}

// Questions.

std::uint32_t CTWork_SaveLoadInter::SlotNumber() const {
    // Valid only with a selection. Page 2, row 3 is slot 14.
    return page * kPerPage + static_cast<std::uint32_t>(selectedSlot) + 1;
}

// Opens a yes/no question and returns at once. The dialog writes queryResult later, and the wait
// state reads it through AfterQuestion. When that confirmation is switched off no dialog appears
// and the answer is yes.
HRESULT CTWork_SaveLoadInter::Ask(const char* message, std::uint32_t kind) {
    queryResult = 0;
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);  // none is always taken
    const std::uint32_t flags =
        1u | (g_SystemInf.GetAutoSelectDefault() && mouseMode == 0 ? 0x20u : 0u);
    const HRESULT hr =
        CreateQueryDialogEs(&dialogNode, ownNode, 10, kQueryDrawPriority, &queryResult, &mouseMode,
                            message, text::Cp932("はい"), text::Cp932("キャンセル"), flags, kind);
    if (hr == S_FALSE) {  // that confirmation is off
        queryResult = 1;
        return S_OK;
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// queryResult stays 0, so the wait state that follows returns to the slot list and doesn't go on
// with the save or the deletion.
void CTWork_SaveLoadInter::Notice(const char* message) {
    queryResult = 0;
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);  // none is always taken
    if (const HRESULT hr = CreateMessageDialogInter(nullptr, &mouseMode, message, 20); Failed(hr))
        ReportHResultError(SRCLOC, hr);  // the screen stays usable
}

// Stays in the current state while the question is open or a root task is still pending. Then 1
// leads to next and any other answer to state 17, which enables the widgets again.
HRESULT CTWork_SaveLoadInter::AfterQuestion(std::uint32_t next) {
    if (IsTaskAlive(dialogNode) || GetPendingRootTask() != nullptr)
        return S_OK;
    dialogNode = nullptr;
    return SetState(queryResult == 1 ? next : 17);
}

void CTWork_SaveLoadInter::MarkSelectedItemDone() {
    if (selectedSlot >= 0 && items[selectedSlot].state == 2)
        items[selectedSlot].state = 1;
}

// Decides whether to ask, refuse or go on, and leaves the answer in queryResult. Each of these
// ways continues to state 12, so the next step is chosen in one place.
HRESULT CTWork_SaveLoadInter::StateSaveConfirm(std::uint32_t) {
    queryResult = 0;  // an error box or a notice answers no
    const std::uint32_t n = SlotNumber();
    // Asked of the file again, because the slot's own readOnly flag dates from its last refresh.
    const std::uint32_t a = GetLocalSaveAttributes(n);
    char text[256];
    HRESULT hr = S_OK;
    // An empty slot is saved into at once, as is any slot without the question.
    const bool hasData = a != os::kInvalidFileAttributes && (a & os::kFileAttributeDirectory) == 0;
    if (hasData && (a & os::kFileAttributeReadOnly) != 0) {
        std::snprintf(text, sizeof text,
                      text::Cp932("No.%02u のデータは上書きが禁止されています。\n"
                                  "セーブすることはできません。"),
                      n);
        Notice(text);
    } else if (hasData && g_SystemInf.IsConfirm(1)) {
        std::snprintf(text, sizeof text,
                      text::Cp932("No.%02u のデータに上書きします。よろしいですか？"), n);
        hr = Ask(text, 1);
    } else {
        queryResult = 1;
        RequestSound(1);
    }
    if (Failed(hr))
        return hr;
    return SetState(12);
}

HRESULT CTWork_SaveLoadInter::StateSaveWait(std::uint32_t) {
    return AfterQuestion(13);
}

HRESULT CTWork_SaveLoadInter::MakeThumbnails() {
    if (g_captureSurface == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    // Each area becomes a disc around the middle of its rectangle, with half the longer side as
    // radius: 100..180 by 200..240 gives centre 140, 220 and radius 40. The small picture is
    // reduced from the large one, so its values are halved to 70, 110 and 20.
    std::vector<SThumbnailMosaicArea> large, small;
    for (const lib::SMosaicRecord& r : g_captureAreas.Areas()) {
        const lib::SMosaicRect rect = lib::MosaicRectOf(r);
        const std::int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        const std::int32_t radius = std::max(rect.right - rect.left, rect.bottom - rect.top) / 2;
        large.push_back({0, cx, cy, radius});
        small.push_back({0, cx / 2, cy / 2, radius / 2});
    }
    const SThumbnailMosaicAreas largeAreas{large.data(), static_cast<std::uint32_t>(large.size())};
    const SThumbnailMosaicAreas smallAreas{small.data(), static_cast<std::uint32_t>(small.size())};
    // The large picture must be finished first, as it is the source of the small one.
    HRESULT hr = CreateThumbnail(largeSurface, kLargeThumbWidth, kLargeThumbHeight,
                                 g_captureSurface.get(), &largeAreas, 10);
    if (Succeeded(hr))
        hr = CreateThumbnail(smallSurface, kSmallThumbWidth, kSmallThumbHeight, largeSurface,
                             &smallAreas, 6);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Asks for the comment, makes the thumbnails, writes the save and then the files that go with it.
// n counts from 1. The early returns set a state themselves; after the write, ChangePage does it.
HRESULT CTWork_SaveLoadInter::WriteSlot(std::uint32_t n) {
    CSaveDataInfo& s = slots[n - 1];
    if (g_SystemInf.GetSaveCommentInput()) {
        // The array starts zeroed, so the old comment copied into it is terminated even when it
        // fills its whole field.
        auto buffer = std::make_unique<char[]>(64 * 1024);
        if (s.hasData != 0)
            std::memcpy(buffer.get(), s.header.m_szComment,
                        FieldLength(s.header.m_szComment, kSaveCommentBytes));
        const HRESULT hr = RunSaveCommentDialog(n, buffer.get());
        if (Failed(hr)) {
            if (hr != kCommentCancelled)
                ReportHResultError(SRCLOC, hr);
            return SetState(17);
        }
        // Clearing the field removes the rest of a longer old comment. One of full length has no
        // terminator, which is why readers bound it by the field's size.
        std::memset(g_LocalSaveHeader.m_szComment, 0, sizeof g_LocalSaveHeader.m_szComment);
        std::memcpy(g_LocalSaveHeader.m_szComment, buffer.get(),
                    FieldLength(buffer.get(), kSaveCommentBytes));
    }
    if (const HRESULT hr = MakeThumbnails(); Failed(hr)) {
        // Nothing is saved; the screen waits again rather than retry every frame.
        (void)SetState(17);
        return S_OK;
    }
    g_SystemInf.SetLastUsedSlot(static_cast<std::int32_t>(n - 1));
    g_SystemInf.SetLastSavedSlot(static_cast<std::int32_t>(n - 1));
    const HRESULT written = WriteLocalSave(n, smallSurface, largeSurface);
    // Set before the result is looked at: a write that failed may have changed the file too, so
    // the row is read again either way.
    s.needsRefresh = 1;
    if (Failed(written)) {
        const char* reason = "";
        if (written == HR_DISK_FULL)
            reason = text::Cp932("保存先ディスクの容量が足りません。\n");
        else if (written == E_ACCESSDENIED)
            reason = text::Cp932("保存先ファイルのアクセス権がありません。\n");
        else if (written == HR_SHARING_VIOLATION)
            reason = text::Cp932(
                "ファイルが他のアプリケーションによって使用されている為に書き込めません。\n");
        else if (written == HR_FILE_READ_ONLY)
            reason = text::Cp932("保存先ファイルは読み取り専用です。\n");
        ShowErrorBox(SRCLOC, LocalSaveOwnerWindow(), dialog::MB_ICONERROR, product::kTitle,
                     text::Cp932("セーブファイルの書き込みに失敗しました。\n%sfile=%u\n"), reason,
                     n);
        return ChangePage(page, true);
    }
    if (const HRESULT hr = ChangePage(page, true); Failed(hr))
        return hr;
    (void)StoreSlotCompanions(n);  // reported; the save stands
    // The save itself is already written, so trouble with the settings or the global save is only
    // reported.
    if (const HRESULT hr = engine::SaveSystemInf(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    if (const HRESULT hr = WriteGlobalSave(); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return S_OK;
}

// Checks the file once more, since it may have changed while the question was open. A folder under
// the save's name is met only here, because the question step treats it as an empty slot.
HRESULT CTWork_SaveLoadInter::StateSaveRun(std::uint32_t) {
    const std::uint32_t n = SlotNumber();
    const std::uint32_t a = GetLocalSaveAttributes(n);
    char text[256];
    if (a != os::kInvalidFileAttributes && (a & os::kFileAttributeDirectory) != 0) {
        ShowErrorBox(SRCLOC, LocalSaveOwnerWindow(), dialog::MB_ICONERROR, product::kTitle,
                     text::Cp932("No.%02u のデータと同名のフォルダが存在している為、"
                                 "セーブファイルを作成できませんでした。\n"),
                     n);
        return SetState(17);
    }
    if (a != os::kInvalidFileAttributes && (a & os::kFileAttributeReadOnly) != 0) {
        std::snprintf(text, sizeof text,
                      text::Cp932("No.%02u のデータは上書きが禁止されています。"), n);
        Notice(text);
        return SetState(17);
    }
    MarkSelectedItemDone();
    return WriteSlot(n);
}

// Asks before loading, with another text when the slot has no file, as the game then starts from
// the beginning. With this confirmation switched off the answer is yes at once.
HRESULT CTWork_SaveLoadInter::StateLoadConfirm(std::uint32_t) {
    queryResult = 0;  // an error box or a notice answers no
    const std::uint32_t n = SlotNumber();
    HRESULT hr = S_OK;
    if (!g_SystemInf.IsConfirm(2)) {
        queryResult = 1;
        RequestSound(1);
    } else {
        const std::uint32_t a = GetLocalSaveAttributes(n);
        const bool none = a == os::kInvalidFileAttributes || (a & os::kFileAttributeDirectory) != 0;
        char text[256];
        std::snprintf(text, sizeof text,
                      none ? text::Cp932("No.%02u のデータは存在していません。\n"
                                         "初めから始めます。よろしいですか？")
                           : text::Cp932("No.%02u のデータをロードします。よろしいですか？"),
                      n);
        hr = Ask(text, 2);
    }
    if (Failed(hr))
        return hr;
    return SetState(15);
}

HRESULT CTWork_SaveLoadInter::StateLoadWait(std::uint32_t) {
    return AfterQuestion(16);
}

HRESULT CTWork_SaveLoadInter::StateLoadRun(std::uint32_t) {
    const std::uint32_t n = SlotNumber();
    CSaveDataInfo& s = slots[n - 1];
    g_SystemInf.SetLastUsedSlot(static_cast<std::int32_t>(n - 1));
    MarkSelectedItemDone();
    // An empty slot answers 0, and a slot that passes its check answers its number. The load
    // itself isn't done here; the caller acts on the result.
    if (s.hasData == 0) {
        if (result != nullptr)
            *result = 0;
    } else if (Succeeded(VerifyLocalSaveSlot(n))) {
        if (result != nullptr)
            *result = static_cast<std::int32_t>(n);
    } else {
        ShowErrorBox(SRCLOC, LocalSaveOwnerWindow(), dialog::MB_ICONERROR, product::kTitle,
                     text::Cp932("セーブファイルの読み込みに失敗しました。\n"
                                 "ファイルが壊れている可能性があります。\nfile=%u\n"),
                     n);
        s.shownEmpty = 1;
        s.needsRefresh = 1;
        if (const HRESULT hr = ChangePage(page, true); Failed(hr))
            return hr;
    }
    return SetState(5);
}

HRESULT CTWork_SaveLoadInter::StateBackToWaiting(std::uint32_t) {
    root->SetEnable(true);
    RestoreFocus(false);
    return SetState(9);
}

// Works on workIndex, which Activate has set to the index over all pages. A missing or read-only
// file shows its message and leaves the answer at no, so state 19 goes back to the list.
HRESULT CTWork_SaveLoadInter::StateDeleteConfirm(std::uint32_t) {
    queryResult = 0;  // an error box or a notice answers no
    const std::uint32_t n = workIndex + 1;
    const std::uint32_t a = GetLocalSaveAttributes(n);
    char text[256];
    HRESULT hr = S_OK;
    if (a == os::kInvalidFileAttributes || (a & os::kFileAttributeDirectory) != 0) {
        ShowErrorBox(SRCLOC, LocalSaveOwnerWindow(), dialog::MB_ICONERROR, product::kTitle,
                     text::Cp932("No.%02u のデータは存在していません。"), n);
    } else if ((a & os::kFileAttributeReadOnly) != 0) {
        std::snprintf(text, sizeof text,
                      text::Cp932("No.%02u のデータは上書きが禁止されています。\n"
                                  "削除することはできません。"),
                      n);
        Notice(text);
    } else if (g_SystemInf.IsConfirm(6)) {
        std::snprintf(text, sizeof text,
                      text::Cp932("No.%02u のデータを削除します。よろしいですか？"), n);
        hr = Ask(text, 6);
    } else {
        queryResult = 1;
        RequestSound(1);
    }
    if (Failed(hr))
        return hr;
    return SetState(19);
}

HRESULT CTWork_SaveLoadInter::StateDeleteRun(std::uint32_t) {
    if (IsTaskAlive(dialogNode) || GetPendingRootTask() != nullptr)
        return S_OK;
    dialogNode = nullptr;
    if (queryResult != 1)
        return SetState(17);
    const std::uint32_t n = workIndex + 1;
    if (!DeleteLocalSave(n)) {
        char path[kLocalSavePathMin] = {};
        (void)BuildLocalSavePath(path, n);
        ShowErrorBox(SRCLOC, LocalSaveOwnerWindow(), dialog::MB_ICONERROR, product::kTitle,
                     text::Cp932("ファイル \"%s\" の削除に失敗しました。"), path);
    }
    // The slot's companion files lie under shifted numbers: for slot 14 these are 3014, 2014 and
    // 4014.
    for (const std::uint32_t companion : {n + 3000, n + 2000, n + 4000})
        (void)DeleteLocalSave(companion);  // without messages
    // The order matters: workIndex is still the index over all pages here and must become a row,
    // starting at 0, before state 10 uses it.
    slots[workIndex].needsRefresh = 1;
    workIndex = 0;
    (void)SetState(10);
    Select(-1);
    return S_OK;
}

// Drawing.

HRESULT CTWork_SaveLoadInter::Draw() {
    // a follows both the window opacity and the fade and is used for the panels; b follows the
    // fade alone, so texts and pictures stay solid behind a faint window. At opacity 128 and fade
    // 128, a is 64 and b is 127.
    const auto a = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(g_SystemInf.GetWindowOpacity() * fade / 256, 255));
    const auto b = static_cast<std::uint16_t>(fade * 255 / 256);
    CTexture* t = screenTexture.Get();
    HRESULT hr = blur.Render(1, fade);
    if (Succeeded(hr)) {
        window.SetOpacity(a);
        hr = window.Draw(&g_Graphics, nullptr);
    }
    if (Succeeded(hr))
        hr = DrawImage(t, kPreviewPanel, 0, 0, a);
    if (Succeeded(hr))
        hr = DrawImage(t, kPreviewBack, 0, 0, a);
    for (std::int32_t k = 0; Succeeded(hr) && k < static_cast<std::int32_t>(kPerPage); ++k)
        hr = DrawImage(t, kThumbBack, 0, kPitch * k, a);
    if (Succeeded(hr))
        hr = DrawImage(t, kTopBar, 0, 0, b);
    if (Succeeded(hr))
        hr = DrawImage(t, kBottomBar, 0, 0, b);
    if (Succeeded(hr))
        hr = DrawImage(t, kPageMarker, 35 * static_cast<std::int32_t>(page % 10),
                       37 * static_cast<std::int32_t>(page / 10), b);
    for (std::uint32_t id = 0; Succeeded(hr) && id < kItems; ++id) {
        const SItemRecord& r = items[id];
        if (r.item == nullptr || r.cells == nullptr)
            continue;
        // The state is limited to 2, so that index 3 is reached only by a disabled item.
        const Cell& c = r.cells[r.item->IsDisabled() ? 3 : std::min(r.state, 2u)];
        if (c.w == 0)
            continue;
        const SImage i{
            r.item->GetAbsoluteX() + c.dx, r.item->GetAbsoluteY() + c.dy, c.w, c.h, c.sx, c.sy};
        // The slot highlight is drawn at half strength, so that it tints the row.
        hr = DrawImage(t, i, 0, 0, id < kPerPage ? static_cast<std::uint16_t>(b * 128 / 256) : b);
    }
    // The preview follows the focus and falls back to the selected slot when no slot has it.
    const std::int32_t shown = focusedSlot >= 0 ? focusedSlot : selectedSlot;
    if (Succeeded(hr) && shown >= 0 && previews != 0 &&
        slots[page * kPerPage + static_cast<std::uint32_t>(shown)].hasData != 0)
        hr = DrawPicture(largeSlot[shown].Get(), 386, 120, kLargeThumbWidth, kLargeThumbHeight, b);
    for (std::uint32_t k = 0; Succeeded(hr) && k < kPerPage; ++k) {
        CSaveDataInfo& s = slots[page * kPerPage + k];
        const std::int32_t dy = kPitch * static_cast<std::int32_t>(k);
        if (s.hasData != 0) {
            hr = DrawPicture(smallSlot[k].Get(), 11, 64 + dy, kSmallThumbWidth, kSmallThumbHeight,
                             b);
            if (Succeeded(hr) &&
                static_cast<std::int32_t>(page * kPerPage + k) == g_SystemInf.GetLastSavedSlot())
                hr = DrawImage(t, kLastSaved, 0, dy, b);
        }
        // Until a slot has been read, its text is left out.
        if (Succeeded(hr) && s.needsRefresh == 0)
            hr = s.text.Draw(b);
    }
    if (Succeeded(hr) && selectedSlot >= 0) {
        hr = DrawImage(t, kSelection1, 0, kPitch * selectedSlot, b);
        if (Succeeded(hr))
            hr = DrawImage(t, kSelection2, 0, kPitch * selectedSlot, b);
    }
    // Frame and rules come after the pictures, so they lie over the pictures' edges.
    if (Succeeded(hr))
        hr = DrawImage(t, kPreviewFrame, 0, 0, b);
    if (Succeeded(hr))
        hr = DrawImage(t, kRuleTop, 0, 0, b);
    // Four rules separate the five rows, at y = 147, 239, 331 and 423.
    for (std::int32_t r = 0; Succeeded(hr) && r < 4; ++r)
        hr = DrawImage(t, kRule, 0, kPitch * r, b);
    if (Succeeded(hr))
        hr = DrawImage(t, kRuleBottom, 0, 0, b);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace talvenia::engine
