/*
 * Supplies the building blocks of a dialog: sound requests, the fade, box and check-box drawing,
 * text layout, widget items and the capture of the screen. StepFade turns elapsed time into an
 * alpha and a scale, which a caller hands on to DrawBox. The drawing functions open no scene, so
 * they belong between BeginScene and EndScene. Settings are read from g_SystemInf at each call, so
 * a changed setting shows at the next draw or layout. A capture runs Begin, ShowBackground, End,
 * with a finished frame needed between the first two.
 */
#include "engine/dialog/DialogParts.h"

#include <cmath>

#include "engine/dialog/InterruptBg.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "engine/sound/SystemSe.h"
#include "engine/task/TaskServices.h"
#include "engine/ui/UIFControl.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine::dialogparts {

namespace {
void (*g_soundRecorder)(std::int32_t) = nullptr;
}  // namespace

void RequestSound(std::int32_t index) {
    if (g_soundRecorder != nullptr)
        g_soundRecorder(index);
    (void)RequestSystemSe(index);  // one sound a frame: a second request is dropped
}

void SetSoundRecorder(void (*recorder)(std::int32_t index)) {
    g_soundRecorder = recorder;
}

bool IsAnimationCut() {
    return !g_SystemInf.IsUiAnimation() || SkipStateHost().IsHeld(input_cmd::kFastForward);
}

// The time is only added to here, so the caller sets it back to 0 before a closing; left at 150,
// the first closing step would already report the end. A cut animation finishes on its first step,
// whatever dt is.
bool StepFade(SFade* fade, std::uint32_t dt, bool closing) {
    fade->time += dt;
    const bool done = fade->time >= kFadeMs || IsAnimationCut();
    // Clamping to 150 makes the last frame land exactly on alpha 255 (or 0 when closing) even if
    // dt overshoots.
    if (done)
        fade->time = kFadeMs;
    // Halfway, at 75 ms, a = 75 * 255 / 150 = 127: alpha is 127 when opening and 128 when closing,
    // and the scale is about 0.971 both ways.
    const std::int32_t a = static_cast<std::int32_t>(fade->time * 255 / kFadeMs);
    const double part = static_cast<double>(fade->time) / kFadeMs;
    fade->alpha = closing ? 255 - a : a;
    // The square root makes the box grow fast at first and settle gently; closing runs the same
    // curve backwards, from 1.0 down to 0.9.
    fade->scale = static_cast<float>(0.9 + 0.1 * std::sqrt(closing ? 1.0 - part : part));
    return done;
}

std::uint32_t WindowLayerOpacity(std::int32_t alpha) {
    // Multiplies before dividing to keep precision: a setting of 200 at alpha 127 gives 25400 /
    // 255 = 99, and alpha 255 gives the setting itself.
    return static_cast<std::uint32_t>(g_SystemInf.GetWindowOpacity() * alpha / 255);
}

HRESULT DrawBox(AdvWindow::CPolyWindow layers[2], std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h, std::int32_t alpha, float scale) {
    // The pivot in whole pixels, the same as the position's half.
    const std::int32_t halfW = w / 2, halfH = h / 2;
    HRESULT hr = g_Graphics.ApplyTextureFilter(0);
    for (int i = 0; Succeeded(hr) && i < 2; ++i) {
        AdvWindow::CPolyWindow& l = layers[i];
        l.SetSize(w, h);
        l.SetOpacity(i == 0 ? WindowLayerOpacity(alpha) : static_cast<std::uint32_t>(alpha));
        l.SetScale(scale, scale);
        // Position and offset both use the half size, so they cancel at scale 1. With x = 100 and
        // w = 301 the centre sits at 250 and the left edge at 100; at scale 0.9 the edge moves in
        // to about 115.
        l.SetPosition(x + halfW, y + halfH);
        l.SetOffset(static_cast<float>(halfW), static_cast<float>(halfH));
        hr = l.Draw(&g_Graphics, nullptr);
    }
    // Runs after a failed layer too, so that later drawing does not inherit the box's filter. The
    // first error is the one returned.
    if (const HRESULT point = g_Graphics.SetPointFilter(0); Succeeded(hr) && Failed(point))
        hr = point;
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CheckCheckBoxArt(const SCheckBoxArt& art) {
    if (art.texture == nullptr)
        return S_OK;
    // The texture has one size for both sides, so width and height are compared with the same
    // number.
    const auto size = static_cast<std::int32_t>(art.texture->GetSize());
    if (art.width < 1 || art.height < 1 || art.cells == nullptr || size < art.width ||
        size < art.height) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    return S_OK;
}

// Needs art with a texture and cells, as CheckCheckBoxArt tells. The mask keeps the visual within
// its group of four: ticked with visual 2 picks cell 6, and a visual of 5 counts as 1.
HRESULT DrawCheckBox(const SCheckBoxArt& art, bool ticked, std::int32_t visual, std::int32_t x,
                     std::int32_t y, std::int32_t alpha) {
    const AdvWindow::SSkinPoint& cell = art.cells[(ticked ? 4 : 0) + (visual & 3)];
    const gpu::Rect source{cell.x + art.x, cell.y + art.y, cell.x + art.x + art.width,
                           cell.y + art.y + art.height};
    const HRESULT hr =
        draw2d::DrawSprite(&g_Graphics, nullptr, x, y, art.texture, &source, 0.0f, 0.0f, 1.0f, 1.0f,
                           0.0f, 0xFFFFFF, static_cast<std::uint16_t>(alpha), 0);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT LayoutText(CTextField* field, const char* text, std::uint32_t colour, std::uint32_t align) {
    STextBlock b;
    b.text = text;
    b.faceId = 2;
    b.height = 22;
    b.weight = 400;  // the default weight
    b.style.colour = colour;
    // Decoration and anti-aliasing are fixed into the text here, so a text already laid out needs
    // another call to follow a changed setting.
    b.style.flags = g_SystemInf.GetTextDecoration() ? kCharShadow : 0;
    b.style.level = g_SystemInf.GetTextAntialias();
    b.style.shadowX = b.style.shadowY = 1;
    b.style.shadowColour = 0x000000;
    b.style.shadowAlpha = 255;
    b.layoutFlags = align;
    HRESULT hr = field->SetCharSpace(0);
    if (Succeeded(hr))
        hr = field->SetLineSpace(2);
    if (Succeeded(hr))
        hr = field->SetAreaSize(kVirtualScreenWidth, kVirtualScreenHeight);
    if (Succeeded(hr))
        hr = field->SetText(&b);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT SetTextColour(CTextField* field, std::uint32_t colour) {
    STextCharAttr a;
    a.count = 0xFFFFFFFF;
    a.style.colour = colour;
    // The mask limits the change to the colour; the remaining attributes of the text stay as
    // LayoutText set them.
    a.mask = textattr::kColour;
    return field->ApplyCharAttributes(&a);
}

// Takes 1 for centred and 2 for right-aligned; other values, the kAlign words among them, give 0.
// A width of 301 gives -150 and -301.
std::int32_t BoxOffsetX(std::uint32_t alignment, std::int32_t width) {
    return alignment == 1 ? -width / 2 : alignment == 2 ? -width : 0;
}

// Rounds an odd half up for v of zero or more: 5 gives 3, 4 gives 2.
std::int32_t HalfUp(std::int32_t v) {
    return (v + 1) / 2;
}

GsUIF::CItem* CreatePanel(std::uint16_t id, std::uint32_t flags, void* owner, GsUIFFormProc proc) {
    GsUIFItemDesc d{};
    d.id = id;
    d.flags = flags;
    d.width = kVirtualScreenWidth;
    d.height = kVirtualScreenHeight;
    d.ownerData = owner;
    GsUIF::CItem* panel = GsUIF::g_UIControl.CreateItem(nullptr, "Item", &d, nullptr);
    if (panel == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // The procedure is attached after the creation, so it is not yet in place while CreateItem
    // runs.
    panel->SetProc(proc);
    return panel;
}

GsUIF::CItem* CreateButton(GsUIF::CItem* panel, std::uint16_t id, std::uint32_t flags,
                           std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           const std::uint32_t links[4], void* owner) {
    GsUIFItemDesc d{};
    d.id = id;
    d.flags = flags;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    // The order of links is up, down, left, right, with kNoLink where there is no neighbour.
    d.linkUp = links[0];
    d.linkDown = links[1];
    d.linkLeft = links[2];
    d.linkRight = links[3];
    d.ownerData = owner;
    GsUIF::CItem* item = GsUIF::g_UIControl.CreateItem(panel, "Button", &d, nullptr);
    if (item == nullptr)
        Report(SRCLOC, ReportLevel::Error, "error");
    return item;
}

// Clears the caller's pointer as well, so a second call does nothing.
void DestroyItem(GsUIF::CItem** item) {
    if (*item != nullptr) {
        (void)GsUIF::g_UIControl.DestroyItem(*item);  // an item the tree lost is already gone
        *item = nullptr;
    }
}

}  // namespace talvenia::engine::dialogparts

namespace talvenia::engine::dialogparts {

HRESULT CScreenCapture::Begin() {
    // In the back buffer's format and a render target: the device copies the
    // screen only into such a texture.
    HRESULT hr = g_Graphics.CreateTexture(video_.Receive(g_Graphics), 1024, 1, -1, true, "capture");
    if (Succeeded(hr))
        hr = AddCaptureTarget(video_.Get());
    if (Failed(hr)) {
        // End also covers a texture that was made but could not be registered.
        End();
        return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// The background keeps a plain pointer to the texture, so End must wait until that task no longer
// draws.
HRESULT CScreenCapture::ShowBackground(CTaskInfo** slot, CTaskInfo* parent) {
    return StartInterruptBg(slot, parent, video_.Get());
}

// May be called repeatedly, and the destructor relies on that. The request is withdrawn before the
// texture is deleted, or the controller would be left with a pointer to a deleted target.
void CScreenCapture::End() {
    if (!video_)
        return;
    if (GetTaskController() != nullptr)
        (void)RemoveCaptureTarget(video_.Get());  // a target already taken is not listed
    video_.Reset();
}

}  // namespace talvenia::engine::dialogparts
