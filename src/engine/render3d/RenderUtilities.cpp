/*
 * Does the per-frame work around 3D drawing: it opens and closes the scene, sets filters and
 * default states, and lays a bloom over the finished picture. SLGRenderBloom shrinks the screen
 * into a, squares and blurs it by drawing back and forth between a and b, and overlays both on the
 * saved target; when input and states are unchanged it reuses the remembered result. It must be
 * entered with no scene open. Smaller parts turn analogue input into a strength, notify a parent
 * task, hide and show tasks around a suspension, and hold one deferred callback.
 */
#include "engine/render3d/RenderUtilities.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/RenderScene.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

// Both start null because SLGCreateBloomTextures refuses a slot that already holds a texture.
CVTexture* g_BloomTexture0 = nullptr;
CVTexture* g_BloomTexture1 = nullptr;

namespace {

// The one slot shared by SetPendingDeviceCallback and RunPendingDeviceCallback, built on first
// use.
std::function<void()>& PendingCallback() {
    static std::function<void()> callback;
    return callback;
}

// Below this an analogue direction counts as released.
constexpr std::uint8_t kDirectionDeadZone = 32;

// Takes the caller's location, so that the report points to the function that refused its
// arguments and not here.
HRESULT InvalidArgument(const CSourceLocation& where) {
    return ReportHr(E_INVALIDARG, where, ReportLevel::Error, "E_INVALIDARG.");
}

void SetSamplerFilter(gpu::Device* device, std::uint32_t filter) {
    device->SetSamplerState(0, gpu::ss::MagFilter, filter);
    device->SetSamplerState(0, gpu::ss::MinFilter, filter);
}

// The bloom's local drawer and the target it saved; whatever way the bloom
// leaves, the target is let go and the drawer ended.
struct SBloomPass {
    CMMPlane plane;
    gpu::SurfacePtr saved;
    ~SBloomPass() { plane.End(); }

    HRESULT Draw(CTexture* texture, float x, float y, const gpu::Rect& source) {
        return plane.BuildAndDrawQuad(x, y, texture, &source, 1.0f, 1.0f, 0);
    }
    // The whole texture at (0, 0) in white, blended normally, then again
    // under the second blend.
    HRESULT DrawTwice(CTexture* texture, const gpu::Rect& whole, void (CMMPlane::*second)()) {
        // Set on each call, because the previous DrawTwice leaves its second blend on. With a
        // multiplying second blend a half-bright channel falls to a quarter while a full one stays
        // full; with an adding one it doubles.
        plane.SetAlphaBlendStates();
        plane.SetQuadDiffuseAll(0xFFFFFFFF);
        if (const HRESULT hr = Draw(texture, 0, 0, whole); Failed(hr))
            return hr;
        (plane.*second)();
        return Draw(texture, 0, 0, whole);
    }
    // The source rectangle stretched over the 800x600 screen.
    HRESULT DrawOverScreen(CTexture* texture, const gpu::Rect& source) {
        // A 200 by 200 source is scaled by 4 across and 3 down. The source must not be empty,
        // since its size is the divisor.
        const float w = static_cast<float>(source.right - source.left);
        const float h = static_cast<float>(source.bottom - source.top);
        return plane.BuildAndDrawQuad(0, 0, texture, &source, kVirtualScreenWidth / w,
                                      kVirtualScreenHeight / h, 0);
    }
};

// The last blur's input (the screen shrunk into a) and what it left in a
// and b. A frame whose shrunk screen and radius are the last one's puts
// those results back instead of blurring again: the same pixels, kept as
// pixels rather than trusting that nothing drew into the textures since.
struct SBloomMemo {
    // True only while input, a and b belong together: SLGRenderBloom clears it before blurring
    // anew and sets it once both results have been read back.
    bool held = false;
    // Holds the number of blur steps, the clamped radius plus 1, and not the radius passed in.
    std::uint32_t radius = 0;
    // The caller's states the passes do not set themselves (alpha test,
    // addressing, scissor and the like) decide their pixels as well.
    gpu::DeviceState states;
    gpu::Format formatA = 0, formatB = 0;
    // scratch takes the present frame's input and is swapped with input when the blur has to run,
    // so the buffers keep their memory from frame to frame.
    std::vector<std::uint8_t> input, a, b, scratch;
};

SBloomMemo& BloomMemo() {
    static SBloomMemo memo;
    return memo;
}

constexpr std::size_t kBloomRowBytes = std::size_t{kBloomTextureSize} * 4;

// A pixel shader on either side makes the answer false, even the same one on both, so a result is
// not reused while a shader is set.
bool SameStates(const gpu::DeviceState& x, const gpu::DeviceState& y) {
    return std::memcmp(x.render, y.render, sizeof x.render) == 0 &&
           std::memcmp(x.stage, y.stage, sizeof x.stage) == 0 &&
           std::memcmp(x.sampler, y.sampler, sizeof x.sampler) == 0 &&
           std::memcmp(&x.scissor, &y.scissor, sizeof x.scissor) == 0 && x.pixelShader == nullptr &&
           y.pixelShader == nullptr;
}

// Level 0 of a 32-bit bloom texture copied into pixels (out) or from them.
bool CopyTexels(CVTexture* texture, std::vector<std::uint8_t>* pixels, bool out) {
    // Another format, another size or a texture that cannot be locked gives false with nothing
    // copied; the bloom then works without the memo.
    gpu::Texture* t = texture->GetD3DTexture();
    const gpu::Format f = texture->GetFormat();
    if (t == nullptr || (f != gpu::fmt::A8R8G8B8 && f != gpu::fmt::X8R8G8B8) ||
        texture->GetSize() != kBloomTextureSize)
        return false;
    gpu::LockedRect locked;
    if (t->LockRect(0, &locked, nullptr, out ? gpu::lockflag::ReadOnly : 0) != gpu::kOk)
        return false;
    pixels->resize(kBloomRowBytes * kBloomTextureSize);
    auto* bits = static_cast<std::uint8_t*>(locked.bits);
    // Rows are copied one at a time because the locked pitch may be larger than the bytes of a
    // row.
    for (std::size_t y = 0; y < kBloomTextureSize; ++y) {
        std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * locked.pitch;
        std::uint8_t* held = pixels->data() + y * kBloomRowBytes;
        if (out)
            std::memcpy(held, row, kBloomRowBytes);
        else
            std::memcpy(row, held, kBloomRowBytes);
    }
    (void)t->UnlockRect(0);
    return true;
}

// The bloom laid over the screen, the pass's target again: a under baseAlpha, b added under
// addAlpha.
HRESULT DrawBloomOverlays(SBloomPass& pass, CVTexture* a, CVTexture* b, std::uint32_t addAlpha,
                          std::uint32_t baseAlpha, gpu::Device* device) {
    constexpr auto kSize = static_cast<std::int32_t>(kBloomTextureSize);
    HRESULT hr = S_OK;
    // Only the low byte of each alpha counts, and 0 skips its layer. A baseAlpha of 128 gives the
    // tint 0x80FFFFFF.
    if (const std::uint32_t c = baseAlpha & 0xFF; c > 0) {
        pass.plane.SetAlphaBlendStates();
        pass.plane.SetQuadDiffuseAll((c << 24) | 0xFFFFFF);
        if (hr = pass.DrawOverScreen(a, {0, 0, kSize, kSize}); Failed(hr))
            return hr;
    }
    if (const std::uint32_t add = addAlpha & 0xFF; add > 0) {
        pass.plane.SetAdditiveBlendStates();
        // The alpha used lies just below the one given: 255 gives 254, 128 gives 127.
        pass.plane.SetQuadDiffuseAll(((add * 255 >> 8) << 24) | 0xFFFFFF);
        // Two texels in from the corner: the blur's darker edge stays out.
        if (hr = pass.DrawOverScreen(b, {2, 2, kSize, kSize}); Failed(hr))
            return hr;
    }
    pass.saved.reset();
    (void)device->EndScene();
    return S_FALSE;  // 1: drawn
}

}  // namespace

HRESULT SLGBeginScene(void*) {
    // The plane drawing starts before the scene opens; SLGEndScene undoes the two in the opposite
    // order.
    if (const HRESULT hr = PlaneCtrlStartup(g_Graphics.GetDevicePointer()); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "PlaneCtrlStartup Error.");
    if (const HRESULT hr = g_Graphics.BeginScene(); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "BeginScene Error.");
    return S_OK;
}

HRESULT SLGEndScene(void*) {
    if (const HRESULT hr = g_Graphics.EndScene(); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "EndScene Error.");
    PlaneCtrlEnd();
    return S_OK;
}

// linear takes precedence over configured, and with neither set point sampling is chosen. Where
// the device reports neither the min nor the mag ability for the wanted kind, the present filter
// stays. A null device counts as success.
HRESULT SLGSetLinerFiler(gpu::Device* device, bool linear, bool configured) {
    if (device == nullptr)
        return S_OK;
    const std::uint32_t caps = device->GetDeviceCaps().textureFilterCaps;
    if (linear) {
        if ((caps & (gpu::filtercaps::MinLinear | gpu::filtercaps::MagLinear)) != 0)
            SetSamplerFilter(device, gpu::filter::Linear);
    } else if (configured) {
        (void)g_Graphics.ApplyTextureFilter(0);
    } else if ((caps & (gpu::filtercaps::MinPoint | gpu::filtercaps::MagPoint)) != 0) {
        SetSamplerFilter(device, gpu::filter::Point);
    }
    return S_OK;
}

HRESULT SLGSetDefaultFilter() {
    for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
        const HRESULT hr = g_Graphics.SetMipmapEnable(sampler, true);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("g_Graphics.SetMipmapEnable() の実行に失敗。"));
            ReportHResultError(SRCLOC, hr);
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
        (void)g_Graphics.ApplyTextureFilter(sampler);  // the settings' filter, as far as it goes
    }
    return S_OK;
}

HRESULT SLGPrepareSceneRender(CRenderScene* scene) {
    (void)g_Graphics.ResetViewport();  // false only without a device
    // The state block comes before the filters and the scene's own states, which it could
    // otherwise overwrite.
    g_Graphics.ApplyDefaultStateBlock();
    if (const HRESULT hr = SLGSetDefaultFilter(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("SLGSetDefaultFilter() の実行に失敗。"));
        ReportHResultError(SRCLOC, hr);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    // Without a scene only the device is prepared, and that counts as success.
    if (scene == nullptr)
        return S_OK;
    // The device has one vertex path: the flag is kept for the scene's draws
    // and for whoever reads it, as the settings and the device decide it.
    scene->SetHardwareVertexProcessing(g_Graphics.IsSoftwareVertexProcessingAllowed() &&
                                       g_SystemInf.GetBootBlock()->m_bHardwareTnL != 0);
    return scene->SetupDeviceStates(&g_Graphics.GetCaps(), g_Graphics.GetDevicePointer());
}

HRESULT SLGCreateBloomTextures(CGraphics* graphics, CVTexture** texture0, CVTexture** texture1) {
    // Both slots must exist and be empty: creating over a filled one would lose the texture it
    // holds.
    if (graphics == nullptr || texture0 == nullptr || texture1 == nullptr || *texture0 != nullptr ||
        *texture1 != nullptr)
        return InvalidArgument(SRCLOC);
    for (CVTexture** slot : {texture0, texture1}) {
        const char* name = slot == texture0 ? "BloomTexture_0" : "BloomTexture_1";
        if (const HRESULT hr = graphics->CreateTexture(slot, kBloomTextureSize, 1, 0, true, name);
            Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "CGraphics::CreateTexture() Error.");
        (void)(*slot)->FillColorARGB(0xFF000000);  // a render target may refuse a lock
    }
    return S_OK;
}

// Shrinks the whole 800 by 600 picture into the top left size by size texels of level 0, so the
// two axes are scaled differently. The texture must be at least that large.
HRESULT CopyBackBuffer(gpu::Device* device, CVTexture* texture, std::uint32_t size) {
    if (device == nullptr || texture == nullptr || texture->GetD3DTexture() == nullptr)
        return InvalidArgument(SRCLOC);
    gpu::SurfacePtr source;
    // The virtual screen stands for the back buffer while it is in use.
    HRESULT hr = device == g_Graphics.GetDevicePointer() ? g_Graphics.GetScreenSurface(&source)
                                                         : device->GetBackBuffer(0, &source);
    // A call that succeeds but yields no surface is turned into E_FAIL, so that no success code is
    // returned without a copy.
    if (Failed(hr) || source == nullptr)
        return ReportHr(Failed(hr) ? hr : E_FAIL, SRCLOC, ReportLevel::Error,
                        "GetBackBuffer() Error.");
    gpu::SurfacePtr level;
    if (hr = texture->GetD3DTexture()->GetSurfaceLevel(0, &level); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "%s - GetSurfaceLevel() Error.", __func__);
    const gpu::Rect from{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const gpu::Rect to{0, 0, static_cast<std::int32_t>(size), static_cast<std::int32_t>(size)};
    if (hr = device->StretchRect(source.get(), &from, level.get(), &to, gpu::filter::None);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "StretchRect() Error.");
    return S_OK;
}

// Leaves a new scene open on success, which the caller has to end. endScene belongs to the scene
// before it: true when one is open, false when none is.
HRESULT SetRenderTargetForSurface(gpu::Device* device, const gpu::SurfacePtr& surface,
                                  const SRenderTargetSize& size, bool endScene) {
    if (device == nullptr || surface == nullptr)
        return InvalidArgument(SRCLOC);
    HRESULT hr = S_OK;
    if (endScene && (hr = device->EndScene(), Failed(hr)))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "EndScene() Error.");
    gpu::Viewport viewport;
    (void)device->GetViewport(&viewport);  // a device always has one
    // Only the size changes; the other fields come from the viewport in force. It is read before
    // and set after the change of target, so whatever that change does to the viewport is
    // overwritten.
    viewport.width = size.width;
    viewport.height = size.height;
    if (hr = device->SetRenderTarget(0, surface); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "SetRenderTarget() Error.");
    if (hr = device->SetViewport(viewport); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "SetViewport() Error.");
    return device->BeginScene();
}

HRESULT SetRenderTargetForTexture(gpu::Device* device, CVTexture* texture,
                                  const SRenderTargetSize& size, bool endScene) {
    if (device == nullptr || texture == nullptr || texture->GetD3DTexture() == nullptr)
        return InvalidArgument(SRCLOC);
    gpu::SurfacePtr level;
    if (const HRESULT hr = texture->GetD3DTexture()->GetSurfaceLevel(0, &level); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "GetSurfaceLevel() Error.");
    return SetRenderTargetForSurface(device, level, size, endScene);
}

HRESULT SLGRenderBloom(gpu::Device* device, CVTexture* a, CVTexture* b, std::uint32_t radius,
                       std::uint32_t addAlpha, std::uint32_t baseAlpha) {
    if (device == nullptr || a == nullptr || b == nullptr)
        return InvalidArgument(SRCLOC);
    // The states are compared and copied as the caller left them, before the point filter below
    // alters the sampler. Taken later, they would no longer tell what the caller had set.
    const gpu::DeviceState& entry = device->State();
    SBloomMemo& memo = BloomMemo();
    const bool sameStates = memo.held && SameStates(entry, memo.states);
    if (!sameStates) {
        memo.held = false;
        std::memcpy(memo.states.render, entry.render, sizeof entry.render);
        std::memcpy(memo.states.stage, entry.stage, sizeof entry.stage);
        std::memcpy(memo.states.sampler, entry.sampler, sizeof entry.sampler);
        memo.states.scissor = entry.scissor;
        memo.states.pixelShader = entry.pixelShader;
    }
    (void)SLGSetLinerFiler(device, false, false);
    if (Failed(CopyBackBuffer(device, a, kBloomTextureSize)))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "CopyBackBuffer() Error.");
    // Clamping first lets every radius above the limit share one remembered result. Radius 0 still
    // gives one step.
    const std::uint32_t steps = std::min(radius, kMaxBloomRadius) + 1;
    const bool read = CopyTexels(a, &memo.scratch, true);
    // Reuse needs equal states, step count and formats and an input equal in every pixel. addAlpha
    // and baseAlpha are left out, because they affect only the overlays, which are drawn anew on
    // each call.
    bool again = read && memo.held && memo.radius == steps && memo.formatA == a->GetFormat() &&
                 memo.formatB == b->GetFormat() && memo.scratch == memo.input;
    // If a is put back but b fails, a holds the old result instead of the shrunk screen, and
    // blurring that would be wrong; hence the restore.
    if (again && !(CopyTexels(a, &memo.a, false) && CopyTexels(b, &memo.b, false))) {
        again = false;
        (void)CopyTexels(a, &memo.scratch, false);  // the input back, for the blur
    }
    // held drops before the passes start, so that an early return cannot leave old results paired
    // with the new input.
    if (!again) {
        memo.held = false;
        if (read)
            std::swap(memo.input, memo.scratch);
    }
    SBloomPass pass;
    // Kept for the way back to the screen, since the passes set the viewport to the bloom size.
    gpu::Viewport viewport;
    (void)device->GetViewport(&viewport);
    const SRenderTargetSize screen{viewport.width, viewport.height};
    if (Failed(device->GetRenderTarget(0, &pass.saved)))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "GetRenderTarget() Error.");
    (void)pass.plane.Begin(device);  // the device is there
    // With the depth test on, depth values left by the scene could reject the quads.
    device->SetRenderState(gpu::rs::ZEnable, gpu::rsv::ZFalse);
    constexpr auto kSize = static_cast<std::int32_t>(kBloomTextureSize);
    const SRenderTargetSize bloom{kBloomTextureSize, kBloomTextureSize};
    const gpu::Rect whole{0, 0, kSize, kSize};
    HRESULT hr = S_OK;
    const auto failed = [&](const char* message) {
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", message);
    };
    if (again) {
        // The state the blur leaves: linear sampling, the additive blend, a bound.
        (void)SLGSetLinerFiler(device, true, true);
        pass.plane.SetAdditiveBlendStates();
        (void)device->SetTexture(0, a->GetD3DTexturePtr());
        // No pass has begun a scene on this path, so there is none to end, unlike after the blur.
        if (Failed(SetRenderTargetForSurface(device, pass.saved, screen, false)))
            return failed("SetRenderTargetForSurface() 001 Error.");
        return DrawBloomOverlays(pass, a, b, addAlpha, baseAlpha, device);
    }
    // No scene is open yet, so none is ended, and this begins the first. The squaring that follows
    // darkens weak parts and keeps bright ones: a channel of 128 becomes about 64, while 255 stays
    // 255.
    if (Failed(SetRenderTargetForTexture(device, b, bloom, false)))
        return failed("SetRenderTargetForTexture() 001 Error.");
    (void)device->Clear(0, nullptr, gpu::clearflag::Target, 0xFF404040, 1.0f, 0);
    // b = a, then b = a x a.
    if (hr = pass.DrawTwice(a, whole, &CMMPlane::SetMultiplyBlendStates); Failed(hr))
        return hr;
    // The squared picture goes back from b to a, still in the opaque white that DrawTwice set.
    // Afterwards both textures hold it, and each serves as the base the blur is blended over.
    if (Failed(SetRenderTargetForTexture(device, a, bloom, true)))
        return failed("SetRenderTargetForTexture() 002 Error.");
    pass.plane.SetAlphaBlendStates();
    if (hr = pass.Draw(b, 0, 0, whole); Failed(hr))
        return hr;
    // The blur, k from radius + 1 down to 1: horizontal into b, vertical
    // back into a, each quad blended over the ones before it.
    const auto blur = [&](CVTexture* from, bool vertical) {
        // steps is at least 1, so the unsigned k reaches 0 and stops without wrapping. Radius 2
        // gives k = 3, 2, 1, six quads in each direction. The smallest shifts are drawn last and
        // therefore weigh most.
        for (std::uint32_t k = steps; k >= 1; --k) {
            const float d = static_cast<float>(k);
            // Alphas 64 and 32 weigh about a quarter and an eighth. With an opaque source, one
            // step leaves 191/255 times 223/255, about 0.66, of what the target held, and three
            // steps about 0.28.
            pass.plane.SetQuadAlphaAll(64);
            if (const HRESULT r = pass.Draw(from, vertical ? 0 : -d, vertical ? -d : 0, whole);
                Failed(r))
                return r;
            pass.plane.SetQuadAlphaAll(32);
            if (const HRESULT r = pass.Draw(from, vertical ? 0 : d, vertical ? d : 0, whole);
                Failed(r))
                return r;
        }
        return S_OK;
    };
    // Moves on to the next pass: ends the scene of the one before and begins another on the given
    // texture. Nothing is cleared, so the texture's content stays under what is drawn next.
    const auto retarget = [&](CVTexture* texture, const char* step) {
        if (Succeeded(SetRenderTargetForTexture(device, texture, bloom, true)))
            return S_OK;
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error,
                        "%s - SetRenderTargetForTexture() %s Error.", "SLGRenderBloom", step);
    };
    if (hr = retarget(b, "003"); Failed(hr))
        return hr;
    pass.plane.SetAlphaBlendStates();
    if (hr = blur(a, false); Failed(hr))
        return hr;
    // The vertical pass blends b's horizontal blur over the squared picture still in a, so part of
    // the unblurred picture remains in the result.
    if (hr = retarget(a, "004"); Failed(hr))
        return hr;
    if (hr = blur(b, true); Failed(hr))
        return hr;
    if (hr = retarget(b, "004"); Failed(hr))
        return hr;
    // b = 2a, saturated; linear sampling for the enlargement.
    (void)SLGSetLinerFiler(device, true, true);
    // A channel of 100 becomes 200, and 150 stops at 255. The additive blend and linear filter
    // stay on for what follows, which is why the reuse path sets them too.
    if (hr = pass.DrawTwice(a, whole, &CMMPlane::SetAdditiveBlendStates); Failed(hr))
        return hr;
    if (Failed(SetRenderTargetForSurface(device, pass.saved, screen, true)))
        return failed("SetRenderTargetForSurface() 001 Error.");
    // Read once the target is the screen again, so neither texture is being drawn to. If either
    // read fails, held stays false and the next call blurs again. The states and the input were
    // stored before the passes.
    if (read && CopyTexels(a, &memo.a, true) && CopyTexels(b, &memo.b, true)) {
        memo.held = true;
        memo.radius = steps;
        memo.formatA = a->GetFormat();
        memo.formatB = b->GetFormat();
    }
    return DrawBloomOverlays(pass, a, b, addAlpha, baseAlpha, device);
}

// An analogue value of 0 leaves the decision to the digital bit, 1.0 or 0. Any other value also
// rewrites the bit in buttons: 20 clears it and returns 0, 128 sets it and returns about 0.5. Code
// that reads buttons afterwards thus sees the dead zone applied.
float SLGGetDirectionStrength(std::uint32_t* buttons, std::uint32_t bit) {
    if (buttons == nullptr)
        return 0;
    const std::uint8_t value = GlobalInput().AnalogOfMask(bit);
    if (value == 0)
        return (*buttons & bit) != 0 ? 1.0f : 0.0f;
    if (value < kDirectionDeadZone) {
        *buttons &= ~bit;
        return 0;
    }
    *buttons |= bit;
    return static_cast<float>(value) / 255.0f;
}

HRESULT PostChildNotify(CTaskInfo* node, std::uint32_t code, std::uintptr_t value1,
                        std::uintptr_t value2) {
    // A node without a parent has nobody to tell, which counts as success.
    if (node == nullptr || node->GetParent() == nullptr)
        return S_OK;
    // The record lives on this stack frame, so a receiver must take what it needs during the
    // notification and keep no pointer to it.
    SSLGChildNotify record{node, code, value1, value2};
    return node->NotifyParent(TaskMessage::ChildReport, &record);
}

// A node whose drawing is already off is left unmarked, so that SLGTaskRestoreHook does not show
// something that was hidden before the suspension.
bool SLGTaskSuspendHook(CTaskInfo* node) {
    if (node == nullptr || !node->IsDrawEnabled())
        return true;
    if (auto* mark = dynamic_cast<CSLGSuspendMark*>(node->GetWork()))
        mark->suspended = true;
    (void)node->DisableDraw();
    return true;
}

// Acts only on a node the suspend hook has marked, and clears the mark, so a second call changes
// nothing.
bool SLGTaskRestoreHook(CTaskInfo* node) {
    auto* mark = node != nullptr ? dynamic_cast<CSLGSuspendMark*>(node->GetWork()) : nullptr;
    if (mark == nullptr || !mark->suspended)
        return true;
    (void)node->Enable();
    mark->suspended = false;
    return true;
}

// There is one slot: a new callback replaces a waiting one, and an empty function cancels it.
void SetPendingDeviceCallback(std::function<void()> callback) {
    PendingCallback() = std::move(callback);
}

void RunPendingDeviceCallback() {
    std::function<void()> callback;
    // The callback leaves the slot before it is called, so it runs once and may itself set a
    // successor, which then waits for the next run.
    callback.swap(PendingCallback());
    if (callback)
        callback();
}

}  // namespace talvenia::engine
