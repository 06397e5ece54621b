#pragma once
// What the query dialog, the message dialog and the choice window have in
// common: the open and close animation, the two-layer box, the check box,
// the text attributes of a dialog text and the widget items.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/TextField.h"
#include "engine/ui/UIFTypes.h"
#include "lib/base/HResult.h"
#include "lib/report/Report.h"

namespace talvenia::engine::dialogparts {

inline constexpr std::uint32_t kFadeMs = 150;
inline constexpr std::int32_t kAnchorX = 400;
inline constexpr std::int32_t kAnchorY = 300;
// Text alignment words.
inline constexpr std::uint32_t kAlignLeft = 56;
inline constexpr std::uint32_t kAlignCentre = 57;
inline constexpr std::uint32_t kAlignRight = 58;
inline constexpr std::uint32_t kAlignJustify = 59;
// Navigation link: no neighbour.
inline constexpr std::uint32_t kNoLink = 0xFFFFFFFF;

// The interface sound of a dialog (RequestSystemSe); a recorder, when one
// is set, sees every request, also those the one-a-frame queue drops.
void RequestSound(std::int32_t index);
void SetSoundRecorder(void (*recorder)(std::int32_t index));

// True when an animation is to end at once: the interface animation is off
// or fast-forward is held.
bool IsAnimationCut();

struct SFade {
    std::uint32_t time = 0;
    std::int32_t alpha = 0;
    float scale = 0.9f;
};
// One frame of the 150 ms opening (or closing); true once it has ended.
bool StepFade(SFade* fade, std::uint32_t dt, bool closing);

// Both layers at W x H with the top-left corner (x, y), scaled about the
// centre; layer 0 takes the settings' window opacity.
HRESULT DrawBox(AdvWindow::CPolyWindow layers[2], std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h, std::int32_t alpha, float scale);
std::uint32_t WindowLayerOpacity(std::int32_t alpha);

// E_INVALIDARG for an empty size or a texture smaller than the art; a null
// texture means no check box.
HRESULT CheckCheckBoxArt(const SCheckBoxArt& art);
HRESULT DrawCheckBox(const SCheckBoxArt& art, bool ticked, std::int32_t visual, std::int32_t x,
                     std::int32_t y, std::int32_t alpha);

// The dialogs' text: face 2, 22 px, the settings' decoration and
// anti-aliasing, a one-pixel black shadow, laid out in 800 x 600.
HRESULT LayoutText(CTextField* field, const char* text, std::uint32_t colour, std::uint32_t align);
// Colour of the whole text.
HRESULT SetTextColour(CTextField* field, std::uint32_t colour);

std::int32_t BoxOffsetX(std::uint32_t alignment, std::int32_t width);
std::int32_t HalfUp(std::int32_t v);

// The panel under the root, on the current layer, with the procedure and the
// owner; null when it cannot be made (reported).
GsUIF::CItem* CreatePanel(std::uint16_t id, std::uint32_t flags, void* owner, GsUIFFormProc proc);
GsUIF::CItem* CreateButton(GsUIF::CItem* panel, std::uint16_t id, std::uint32_t flags,
                           std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           const std::uint32_t links[4], void* owner);
void DestroyItem(GsUIF::CItem** item);

}  // namespace talvenia::engine::dialogparts

namespace talvenia::engine::dialogparts {

// The screen capture behind an Inter wrapper: a texture the controller
// copies the next finished frame into, then shown by an interrupt
// background.
class CScreenCapture {
public:
    CScreenCapture() = default;
    ~CScreenCapture() { End(); }
    CScreenCapture(const CScreenCapture&) = delete;
    CScreenCapture& operator=(const CScreenCapture&) = delete;

    HRESULT Begin();
    HRESULT ShowBackground(CTaskInfo** slot, CTaskInfo* parent);
    // Withdraws the capture request and deletes the texture.
    void End();
    CVTexture* Texture() const { return video_.Get(); }

private:
    CVideoTextureHandle video_;
};

// The steps of an Inter wrapper, one a frame.
enum InterStep : std::uint32_t { kShowCapture, kCreateBody, kSettle, kWaitBody, kLastFrame };

// A node in slot with a new T attached; null when either cannot be made
// (reported, the node released).
template <class T>
T* CreateTaskWithWork(CTaskInfo** slot, TaskFunc release, CTaskInfo** node) {
    CTaskInfo* n = CreateTask(slot, "");
    CTaskWorkAlloc<T> alloc;
    T* w = n != nullptr ? static_cast<T*>(AttachWork(n, release, alloc)) : nullptr;
    if (w == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        if (n != nullptr)
            ReleaseTask(n, SRCLOC);
        return nullptr;
    }
    *node = n;
    return w;
}

// A screen's draw function: the default state block and viewport, then
// draw() between BeginScene and EndScene. A scene that cannot begin skips
// the frame; a failed draw ends the run.
template <class F>
TaskResult DrawInScene(F draw) {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    if (const HRESULT hr = g_Graphics.BeginScene(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return TaskResult::Continue;
    }
    const HRESULT hr = draw();
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return Failed(hr) ? FatalTask(SRCLOC, hr, nullptr) : TaskResult::Continue;
}

}  // namespace talvenia::engine::dialogparts
