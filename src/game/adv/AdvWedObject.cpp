/*
 * Runs a 3D scene read from an archive as a task, with its camera, fog, bloom, fade and keyed
 * animation, and saves and restores its view. Init reads the scene and starts the textures; the
 * move function then polls them through Update, and Draw shows nothing until they are ready. The
 * work keeps one view that setters and animation write to. Camera values must also be pushed into
 * the scene when they change, while fog, bloom and fade are taken from the view at each draw. The
 * free functions at the end reach the work through its task node.
 */
#include "game/adv/AdvWedObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/file/File.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Clock.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

// Room for 260 characters and the terminator. Longer names are refused rather than cut, since a
// cut name could match another member.
constexpr std::size_t kNameSize = 261;
// A 4:3 picture for every view; a view carries no aspect of its own.
constexpr float kAspect = 1.3333334f;
// Opens the saved view chunk and is counted into its CRC.
constexpr std::uint8_t kTag[4] = {'A', 'd', 'W', 'O'};

// The defaults of a view the scene's settings complete.
SWedViewParam DefaultView(const SSceneViewSettings& scene) {
    SWedViewParam v;
    v.CamPosition[2] = 1000;
    v.CamFov = 45;
    v.CamRange[0] = 50;
    v.CamRange[1] = 40000;
    v.FogColor = scene.fogColour;
    v.FogRange[0] = scene.fogStart;
    v.FogRange[1] = scene.fogEnd;
    v.BloomBlur = scene.bloomRadius;
    v.BloomPower = scene.bloomAddAlpha;
    v.BloomShade = scene.bloomBaseAlpha;
    return v;
}

// A blur from a save or a scene file is outside input: each step is four
// passes over the bloom texture.
void BoundBloomBlur(SWedViewParam& v) {
    v.BloomBlur = std::clamp(v.BloomBlur, 0, static_cast<std::int32_t>(kMaxBloomRadius));
}

// Truncated toward zero, then clamped.
std::int32_t Whole(float value, std::int32_t low, std::int32_t high) {
    // Written as a negated test so that NaN also ends at the low bound; converting NaN or an
    // out-of-range float to an integer is undefined. With the range 0 to 255, 254.9 gives 254, 300
    // gives 255 and -0.5 gives 0.
    if (!(value >= static_cast<float>(low)))
        return low;
    if (value >= static_cast<float>(high))
        return high;
    return static_cast<std::int32_t>(value);
}

float Bound(float value, float low, float high) {
    return std::clamp(value, low, high);
}

// Looks up the node's work and runs fn on it. The caller passes its own source location, so a
// failed lookup is reported there and not in this helper. What fn returns is handed back as it is.
template <class Fn>
HRESULT WithWork(CTaskInfo* node, const CSourceLocation& where, Fn&& fn) {
    CTWork_AdvWedObject* work = nullptr;
    if (const HRESULT hr = GetAdvWedObjectWork(node, &work); Failed(hr))
        return lib::ReportFailedCall(where, hr);
    return fn(*work);
}

bool Finite(const gpu::Matrix& m) {
    for (const auto& row : m.m)
        for (const float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// Each field of the chunk in file order.
template <class View, class Field>
HRESULT ForEachViewField(View& v, Field&& field) {
    // Writing and reading both walk this list, so they cannot disagree on the order. It yields 17
    // words of 4 bytes and one single byte, 69 bytes in all, with no struct padding in the file.
    // Moving, adding or removing an entry changes the save format.
    void* const at[] = {&v.BgColor,      &v.CamPosition[0], &v.CamPosition[1], &v.CamPosition[2],
                        &v.CamLookAt[0], &v.CamLookAt[1],   &v.CamLookAt[2],   &v.CamFov,
                        &v.CamRange[0],  &v.CamRange[1],    &v.FogColor,       &v.FogRange[0],
                        &v.FogRange[1],  &v.BloomBlur,      &v.BloomPower,     &v.BloomShade,
                        &v.FadeColor};
    for (void* word : at)
        if (const HRESULT hr = field(word, 4); Failed(hr))
            return hr;
    return field(&v.FadeAlpha, 1);
}

}  // namespace

CTWork_AdvWedObject::~CTWork_AdvWedObject() {
    Reset();
}

// Shared by the destructor and Init, so a second Init starts without the earlier scene. The view,
// the animation and the state number are left as they are.
void CTWork_AdvWedObject::Reset() {
    ready_ = false;
    scene_.CloseFile();
    scene_.ReleaseScene();
    scene_.ReleaseStateBlock();
    playing_ = false;
}

HRESULT CTWork_AdvWedObject::SetState(std::uint32_t state) {
    if (state >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = state;
    return S_OK;
}

// Sets up the task's handlers, reads the scene and leaves its textures loading. On any failure
// ready_ stays false, so Draw puts nothing on the screen.
HRESULT CTWork_AdvWedObject::Init(CTaskInfo* node, const SAdvWedObjectParam* param) {
    if (node == nullptr || param == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    Reset();
    node->SetMoveFunc(&AdvWedObjectMove, nullptr);
    node->SetDrawFunc(&AdvWedObjectDraw, nullptr);
    node->SetLostDeviceFunc(&AdvWedObjectBeforeReset);
    node->SetResetDeviceFunc(&AdvWedObjectAfterReset);
    // Either texture may be null; Draw then leaves the bloom out.
    bloomA_ = param->pBloomA;
    bloomB_ = param->pBloomB;
    char name[kNameSize];
    // snprintf returns the length the full name would need, without the terminator, so a result of
    // 261 or more means the name did not fit.
    if (param->szScene == nullptr || std::snprintf(name, sizeof name, "%s%s", param->szScene,
                                                   ".wed") >= static_cast<int>(sizeof name))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // AfterReset repeats these steps of default states, viewport and scene preparation, so a
    // change to one belongs in the other.
    g_Graphics.ApplyDefaultStateBlock();
    (void)g_Graphics.ResetViewport();  // false only without a device
    if (const HRESULT hr = SLGPrepareSceneRender(&scene_); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // One result runs through the whole chain: after the first failure the remaining reads are
    // skipped and the error is reported once below. On success the file stays open, because
    // OnLoading closes it when the textures are finished.
    HRESULT hr = scene_.OpenFile(kWedArchive, name);
    for (HRESULT (CRenderScene::*read)() :
         {&CRenderScene::ReadScene, &CRenderScene::ReadSurfaceChunk,
          &CRenderScene::ReadTextureChunk, &CRenderScene::ReadInfoChunk})
        if (Succeeded(hr))
            hr = (scene_.*read)();
    SSceneViewSettings settings;
    if (Succeeded(hr))
        hr = scene_.GetViewSettings(&settings);
    if (Succeeded(hr))
        hr = scene_.ApplyFogSettings();
    if (Succeeded(hr))
        hr = scene_.LoadTexture(false);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // A given view replaces the defaults whole, fog and bloom values included. Whether fog and
    // bloom are drawn at all still comes from the scene's own settings below.
    view_ = param->pView != nullptr ? *param->pView : DefaultView(settings);
    BoundBloomBlur(view_);
    sceneHasFog_ = settings.fogEnabled != 0;
    sceneHasBloom_ = settings.bloomEnabled != 0;
    ApplyProjection();
    scene_.SetCameraEye(view_.CamPosition[0], view_.CamPosition[1], view_.CamPosition[2]);
    scene_.SetCameraTarget(view_.CamLookAt[0], view_.CamLookAt[1], view_.CamLookAt[2]);
    playing_ = false;
    return SetState(kLoading);
}

void CTWork_AdvWedObject::ApplyProjection() {
    scene_.SetCameraProjection(view_.CamFov, kAspect, view_.CamRange[0], view_.CamRange[1]);
}

void CTWork_AdvWedObject::GetView(SWedViewParam* out) const {
    if (out != nullptr)
        *out = view_;
}

// Replaces the view and pushes its camera part into the scene. Fog, bloom and fade need no push,
// as Draw reads them from view_.
HRESULT CTWork_AdvWedObject::SetView(const SWedViewParam* view) {
    if (view == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    view_ = *view;
    scene_.SetCameraEye(view_.CamPosition[0], view_.CamPosition[1], view_.CamPosition[2]);
    scene_.SetCameraTarget(view_.CamLookAt[0], view_.CamLookAt[1], view_.CamLookAt[2]);
    ApplyProjection();
    return S_OK;
}

// Evaluates the animation at its current time and writes the channels it has into the view. Fields
// without a channel keep what SetView or Init gave them; fields with one lose a value set by hand
// at the next call.
void CTWork_AdvWedObject::ApplyAnimation() {
    if (animation_.GetLength() == 0)
        return;
    SubAnimValues v{};
    animation_.Evaluate(&v);
    auto has = [this](ESubAnimChannel c) { return animation_.HasChannel(c); };
    bool projection = false;
    if (has(kAnimBgColor)) {
        const auto& c = v[kAnimBgColor];
        // Element 3 goes to the top byte, then elements 0, 1 and 2. The values 255, 128, 0, 64
        // give 0x40FF8000.
        view_.BgColor = static_cast<std::uint32_t>(Whole(c[3], 0, 255)) << 24 |
                        static_cast<std::uint32_t>(Whole(c[0], 0, 255)) << 16 |
                        static_cast<std::uint32_t>(Whole(c[1], 0, 255)) << 8 |
                        static_cast<std::uint32_t>(Whole(c[2], 0, 255));
    }
    if (has(kAnimCamPosition)) {
        const auto& p = v[kAnimCamPosition];
        std::copy_n(p.begin(), 3, view_.CamPosition);
        scene_.SetCameraEye(p[0], p[1], p[2]);
    }
    if (has(kAnimCamLookAt)) {
        const auto& p = v[kAnimCamLookAt];
        std::copy_n(p.begin(), 3, view_.CamLookAt);
        scene_.SetCameraTarget(p[0], p[1], p[2]);
    }
    if (has(kAnimCamFov)) {
        view_.CamFov = Bound(v[kAnimCamFov][0], 0, 180);
        // Field of view and range share one projection, so it is set once at the end even when
        // both have changed.
        projection = true;
    }
    if (has(kAnimCamRange)) {
        // Each end is bounded on its own, so the two can meet: 60000 and 70000 both give 60000.
        // Draw tests the resulting matrix before it uses the camera.
        view_.CamRange[0] = Bound(v[kAnimCamRange][0], 0, 60000);
        view_.CamRange[1] = Bound(v[kAnimCamRange][1], 0, 60000);
        projection = true;
    }
    if (has(kAnimFogColor)) {
        const auto& c = v[kAnimFogColor];
        // The top byte is fixed at FF and element 3 is not used. The values 16, 32, 48 give
        // 0xFF102030.
        view_.FogColor = 0xFF000000u | static_cast<std::uint32_t>(Whole(c[0], 0, 255)) << 16 |
                         static_cast<std::uint32_t>(Whole(c[1], 0, 255)) << 8 |
                         static_cast<std::uint32_t>(Whole(c[2], 0, 255));
    }
    if (has(kAnimFogRange)) {
        view_.FogRange[0] = Bound(v[kAnimFogRange][0], 0, 60000);
        view_.FogRange[1] = Bound(v[kAnimFogRange][1], 0, 60000);
    }
    if (has(kAnimBloomBlur))
        view_.BloomBlur =
            Whole(v[kAnimBloomBlur][0], 0, static_cast<std::int32_t>(kMaxBloomRadius));
    if (has(kAnimBloomPower))
        view_.BloomPower = Whole(v[kAnimBloomPower][0], 0, 255);
    if (has(kAnimBloomShade))
        view_.BloomShade = Whole(v[kAnimBloomShade][0], 0, 255);
    if (has(kAnimFadeColor)) {
        const auto& c = v[kAnimFadeColor];
        // The byte order is the reverse of the two colours above, with element 0 lowest: 255, 128,
        // 0 gives 0x000080FF. The fourth element becomes the separate alpha byte.
        view_.FadeColor = static_cast<std::uint32_t>(Whole(c[0], 0, 255)) |
                          static_cast<std::uint32_t>(Whole(c[1], 0, 255)) << 8 |
                          static_cast<std::uint32_t>(Whole(c[2], 0, 255)) << 16;
        view_.FadeAlpha = static_cast<std::uint8_t>(Whole(c[3], 0, 255));
    }
    if (projection)
        ApplyProjection();
}

// Moves the animation on first and then polls the loading, so an animation started early already
// runs while the textures are still coming in.
HRESULT CTWork_AdvWedObject::Update(std::uint32_t milliseconds) {
    if (playing_) {
        animation_.Advance(milliseconds);
        if (!animation_.IsLoop() && animation_.IsFinished()) {
            playing_ = false;
            // Sets the time exactly to the length, so the last pose does not depend on how far the
            // final frame overstepped. ApplyAnimation below still runs for this frame and puts
            // that pose into the view.
            animation_.Seek(static_cast<std::uint32_t>(animation_.GetLength()));
        }
        ApplyAnimation();
    }
    switch (state_) {
        case kLoading:
            if (const HRESULT hr = OnLoading(); Failed(hr))
                return lib::ReportFailedCall(SRCLOC, hr);
            return S_OK;
        default:
            return S_OK;  // idle and shown have nothing to do a frame
    }
}

// Works whether or not the animation is playing and leaves that state alone. Without an animation
// it does nothing.
void CTWork_AdvWedObject::SeekAnimation(std::uint32_t milliseconds) {
    if (animation_.GetLength() == 0)
        return;
    animation_.Seek(milliseconds);
    ApplyAnimation();
}

// Does not rewind: playing goes on from the time the animation holds. Without an animation it
// fails with E_ABORT, where stopping and seeking simply do nothing.
HRESULT CTWork_AdvWedObject::StartAnimation() {
    if (animation_.GetLength() == 0)
        return ReportErrorHr(SRCLOC, E_ABORT);
    playing_ = true;
    ApplyAnimation();
    return S_OK;
}

void CTWork_AdvWedObject::StopAnimation() {
    playing_ = false;
    if (animation_.GetLength() != 0)
        ApplyAnimation();
}

// S_OK means the textures are finished and S_FALSE that they are still loading. Both pass
// Succeeded, so callers must compare the value itself.
HRESULT CTWork_AdvWedObject::IsLoading() {
    HRESULT error = S_OK;
    const bool done = scene_.IsTextureLoadingFinished(&error);
    if (Failed(error))
        return lib::ReportFailedCall(SRCLOC, error);
    return done ? S_OK : S_FALSE;
}

// Sleeps at most once, for 10 ms, and returns S_OK even if the textures are still loading. A
// caller that needs them finished has to repeat it and ask IsLoading.
HRESULT CTWork_AdvWedObject::WaitLoading() {
    const HRESULT hr = IsLoading();
    if (Failed(hr))
        return hr;
    if (hr == S_FALSE)
        os::Sleep(10);
    return S_OK;
}

HRESULT CTWork_AdvWedObject::OnLoading() {
    HRESULT error = S_OK;
    const bool done = scene_.IsTextureLoadingFinished(&error);
    if (Failed(error))
        return lib::ReportFailedCall(SRCLOC, error);
    // Still loading is no error; Update asks again in the next frame.
    if (!done)
        return S_OK;
    if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    scene_.CloseFile();
    // Set after UpdateTexture has succeeded, because Draw and AfterReset take this flag to mean
    // that the scene's textures can be used.
    ready_ = true;
    return SetState(kShown);
}

// Looks for the binary form first and falls back to the other: the name "door" is tried as
// anim\door.dta, then as anim\door.def. The form that was found also tells the loader how to parse
// the data.
HRESULT CTWork_AdvWedObject::LoadAnimation(const char* name, bool loop) {
    if (name == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    char member[kNameSize];
    auto build = [&](const char* extension) {
        return std::snprintf(member, sizeof member, "%s%s%s", "anim\\", name, extension) <
               static_cast<int>(sizeof member);
    };
    animationIsBinary_ = true;
    if (!build(".dta"))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    int fromArchive = 0;
    HRESULT hr = lib::ArchiveMemberExists(kWedArchive, member, &fromArchive);
    // A missing member is the one result that leads to the second name. Any other failure is
    // reported as it is, so a broken archive is not mistaken for a missing file.
    if (hr == HR_NOT_FOUND) {
        animationIsBinary_ = false;
        if (!build(".def"))
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        hr = lib::ArchiveMemberExists(kWedArchive, member, &fromArchive);
    }
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    lib::CArchiveReader reader;
    if (hr = lib::OpenArchiveMember(&reader, kWedArchive, member, &fromArchive); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    std::uint32_t size = 0;
    // A failure from here on is held back until the reader is closed, so both outcomes pass
    // through the same close.
    hr = reader.GetSize(&size);
    if (Succeeded(hr))
        hr = LoadAnimationData(reader.GetHandle(), size, animationIsBinary_, loop);
    (void)reader.Close();  // a reader's close does not fail
    if (Failed(hr))
        return lib::ReportMemberFailure(SRCLOC, hr, kWedArchive, member);
    return S_OK;
}

HRESULT CTWork_AdvWedObject::LoadAnimationData(os::FileHandle file, std::uint32_t size, bool binary,
                                               bool loop) {
    if (const HRESULT hr = animation_.SetLoop(loop); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = animation_.LoadChecked(file, size, binary); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Builds the projection and view matrices from the scene's camera and checks every element.
// Bounded inputs can still fail here: an eye that sits on its target leaves no direction to
// normalise. It reads the scene's camera and not view_, so the animation must be applied first.
bool CTWork_AdvWedObject::CameraIsFinite() {
    const CScriptedCamera& camera = scene_.Camera();
    const gpu::Vector3 &eye = camera.Position(), &target = camera.Target(),
                       &offset = camera.Offset();
    const gpu::Matrix projection = gpu::MatrixPerspectiveFovLH(
        camera.FieldOfView(), camera.Aspect(), camera.NearPlane(), camera.FarPlane());
    // The offset is added to eye and target alike, so it shifts the camera without turning it.
    const gpu::Matrix view = gpu::MatrixLookAtLH(
        {eye.x + offset.x, eye.y + offset.y, eye.z + offset.z},
        {target.x + offset.x, target.y + offset.y, target.z + offset.z}, camera.Up());
    return Finite(projection) && Finite(view);
}

// Expects the caller to have begun the device scene. S_OK means that scene is still open for the
// caller to end; S_FALSE means it is closed already and must not be ended again.
HRESULT CTWork_AdvWedObject::Draw(std::uint32_t milliseconds) {
    if (!ready_)
        return S_OK;
    // Run before the room, after it and again before the fade, so that no pass inherits the states
    // or transforms of the one before.
    auto defaults = [] {
        (void)g_Graphics.ResetViewport();  // false only without a device
        g_Graphics.SetDefaultTransforms();
        g_Graphics.ApplyDefaultStateBlock();
    };
    defaults();
    // Applied here as well as in Update, which does it just while playing. A stopped animation
    // thus keeps hold of its channels, even if a setter changed the view since the last move.
    ApplyAnimation();
    // A restored view may hold any number: a frame it cannot project shows
    // no room rather than a device fed with NaN.
    if (!CameraIsFinite())
        return S_OK;
    // Pushed at each draw because SetView and ApplyAnimation change the fog in view_ alone. In a
    // scene without fog these view values have no effect.
    if (sceneHasFog_) {
        CFogState& fog = scene_.GetFog();
        fog.SetColour(view_.FogColor);
        fog.SetRange(view_.FogRange[0], view_.FogRange[1]);
    }
    if (const HRESULT hr = scene_.Draw(static_cast<float>(milliseconds), nullptr); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    defaults();
    // The bloom needs the scene's own setting, the heavy effects option and both textures. If one
    // is missing, the device scene simply stays open and the fade follows.
    if (sceneHasBloom_ && g_SystemInf.GetHeavyEffects(false) != 0 && bloomA_ != nullptr &&
        bloomB_ != nullptr) {
        (void)g_Graphics.EndScene();  // the bloom pass draws outside the scene
        // A failed bloom has reported itself; the frame goes on without it.
        (void)SLGRenderBloom(g_Graphics.GetDevicePointer(), bloomA_, bloomB_,
                             static_cast<std::uint32_t>(view_.BloomBlur),
                             static_cast<std::uint32_t>(view_.BloomPower),
                             static_cast<std::uint32_t>(view_.BloomShade));
        // Reopens the scene for the fade and for the caller's EndScene. If that fails, S_FALSE
        // tells the caller that there is nothing left to end.
        if (Failed(g_Graphics.BeginScene()))
            return S_FALSE;
    }
    // Drawn last so that it covers room and bloom alike. It depends on the animation having the
    // channel: a fade colour that merely sits in a restored view is not drawn.
    if (animation_.HasChannel(kAnimFadeColor)) {
        defaults();
        const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
        if (const HRESULT hr = draw2d::FillRectangle(&g_Graphics, &screen, 0, 0, 1, 1, 0,
                                                     view_.FadeColor, view_.FadeAlpha, 0);
            Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// Lets go of the state block alone. AfterReset prepares the scene again and then updates the
// textures.
bool CTWork_AdvWedObject::BeforeReset() {
    scene_.ReleaseStateBlock();
    return true;
}

bool CTWork_AdvWedObject::AfterReset() {
    g_Graphics.ApplyDefaultStateBlock();
    (void)g_Graphics.ResetViewport();
    if (const HRESULT hr = SLGPrepareSceneRender(&scene_); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    // Before ready_ is set, the textures are still OnLoading's business, and it calls
    // UpdateTexture itself when they are finished.
    if (ready_) {
        if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

HRESULT GetAdvWedObjectWork(CTaskInfo* node, CTWork_AdvWedObject** out) {
    return GetTaskWork(node, out);
}

HRESULT TMakeAdvWedObject(CTaskInfo** slot, CTaskInfo* parent, const SAdvWedObjectParam* param) {
    // param is read below for the two priorities, before Init could check it, so null is turned
    // away here.
    if (slot == nullptr || param == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return MakeWorkTask<CTWork_AdvWedObject>(slot, parent, param->movePriority, param->drawPriority,
                                             param);
}

// Hiding switches off the drawing alone, so loading and animation carry on unseen. Showing enables
// the task as a whole.
HRESULT TCtrlChild_AdvWedObject_Show(CTaskInfo* node, bool show) {
    return WithWork(node, SRCLOC, [&](CTWork_AdvWedObject&) {
        if (show)
            EnableTask(node);
        else
            DisableTaskDraw(node);
        return S_OK;
    });
}

HRESULT TCtrlChild_AdvWedObject_IsLoading(CTaskInfo* node) {
    return WithWork(node, SRCLOC, [](CTWork_AdvWedObject& w) { return w.IsLoading(); });
}

// A failure ends in the report and the caller gets S_OK all the same. The loading state has to be
// asked from TCtrlChild_AdvWedObject_IsLoading.
HRESULT TCtrlChild_AdvWedObject_WaitLoading(CTaskInfo* node) {
    if (const HRESULT hr =
            WithWork(node, SRCLOC, [](CTWork_AdvWedObject& w) { return w.WaitLoading(); });
        Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return S_OK;
}

HRESULT TCtrlChild_AdvWedObject_GetView(CTaskInfo* node, SWedViewParam* out) {
    return WithWork(node, SRCLOC, [&](CTWork_AdvWedObject& w) {
        if (out == nullptr)
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
        w.GetView(out);
        return S_OK;
    });
}

namespace {

// Copies the current view, lets edit change the copy and sets it back whole, so the untouched
// fields keep their values and the camera is pushed through SetView. If the animation has a
// channel for the edited field, its value returns at the next draw.
template <class Edit>
HRESULT EditView(CTaskInfo* node, const CSourceLocation& where, Edit&& edit) {
    return WithWork(node, where, [&](CTWork_AdvWedObject& w) {
        SWedViewParam view;
        w.GetView(&view);
        edit(view);
        return w.SetView(&view);
    });
}

}  // namespace

HRESULT TCtrlChild_AdvWedObject_SetPosition(CTaskInfo* node, float x, float y, float z) {
    return EditView(node, SRCLOC, [&](SWedViewParam& v) {
        v.CamPosition[0] = x;
        v.CamPosition[1] = y;
        v.CamPosition[2] = z;
    });
}

HRESULT TCtrlChild_AdvWedObject_SetLookAt(CTaskInfo* node, float x, float y, float z) {
    return EditView(node, SRCLOC, [&](SWedViewParam& v) {
        v.CamLookAt[0] = x;
        v.CamLookAt[1] = y;
        v.CamLookAt[2] = z;
    });
}

HRESULT TCtrlChild_AdvWedObject_SetFov(CTaskInfo* node, float degrees) {
    return EditView(node, SRCLOC, [&](SWedViewParam& v) { v.CamFov = degrees; });
}

HRESULT TCtrlChild_AdvWedObject_LoadAnimation(CTaskInfo* node, const char* name, bool loop) {
    return WithWork(node, SRCLOC,
                    [&](CTWork_AdvWedObject& w) { return w.LoadAnimation(name, loop); });
}

HRESULT TCtrlChild_AdvWedObject_StartAnimation(CTaskInfo* node) {
    return WithWork(node, SRCLOC, [](CTWork_AdvWedObject& w) { return w.StartAnimation(); });
}

// Jumps to the end: with a length of 3000 the time is set to 3000 and the view takes the values
// found there. Without an animation nothing changes and the result is still S_OK.
HRESULT TCtrlChild_AdvWedObject_FinishAnimation(CTaskInfo* node) {
    return WithWork(node, SRCLOC, [](CTWork_AdvWedObject& w) {
        w.StopAnimation();
        w.SeekAnimation(static_cast<std::uint32_t>(w.Animation().GetLength()));
        return S_OK;
    });
}

// The view keeps the last values the animation wrote, because they were stored in view_ itself.
HRESULT TCtrlChild_AdvWedObject_ClearAnimation(CTaskInfo* node) {
    return WithWork(node, SRCLOC, [](CTWork_AdvWedObject& w) {
        w.Animation().Clear();
        return S_OK;
    });
}

// A node whose work cannot be fetched counts as not playing, and no error is reported.
bool TCtrlChild_AdvWedObject_IsPlaying(CTaskInfo* node) {
    CTWork_AdvWedObject* work = nullptr;
    return Succeeded(GetAdvWedObjectWork(node, &work)) && work->IsPlaying();
}

bool TCtrlChild_AdvWedObject_IsLooping(CTaskInfo* node) {
    CTWork_AdvWedObject* work = nullptr;
    return Succeeded(GetAdvWedObjectWork(node, &work)) && work->Animation().IsLoop();
}

// Asks the scene to give up its textures; TCtrlChild_AdvWedObject_RestoreTextures is the way back.
// Both report a failure and still return S_OK.
HRESULT TCtrlChild_AdvWedObject_SurrenderTextures(CTaskInfo* node) {
    if (const HRESULT hr = WithWork(node, SRCLOC,
                                    [](CTWork_AdvWedObject& w) {
                                        (void)w.Scene().RequestSurrenderTextures();  // a count
                                        return S_OK;
                                    });
        Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return S_OK;
}

HRESULT TCtrlChild_AdvWedObject_RestoreTextures(CTaskInfo* node) {
    if (const HRESULT hr = WithWork(
            node, SRCLOC, [](CTWork_AdvWedObject& w) { return w.Scene().UpdateTexture(); });
        Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return S_OK;
}

// Writes 75 bytes: the 4-byte tag, the 69 bytes of fields and a 2-byte CRC over both.
HRESULT AdvWedObject_WriteSaveData(lib::IRWFile* file, const SWedViewParam* view) {
    if (file == nullptr || view == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    // The field walk takes a view it may change, because reading uses it too, so writing works on
    // a copy.
    SWedViewParam copy = *view;
    HRESULT hr = file->WriteWithCrc(kTag, 4, &crc);
    if (Succeeded(hr))
        hr = ForEachViewField(
            copy, [&](void* at, std::uint32_t size) { return file->WriteWithCrc(at, size, &crc); });
    // High byte first: 0x1234 is stored as 12 34. The reader depends on this order for its zero
    // test. The two bytes go out through plain Write, so they do not enter the CRC they hold.
    const std::uint8_t tail[2] = {static_cast<std::uint8_t>(crc >> 8),
                                  static_cast<std::uint8_t>(crc)};
    if (Succeeded(hr))
        hr = file->Write(tail, 2);
    return Failed(hr) ? lib::ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT AdvWedObject_ReadSaveData(lib::IRFile* file, SWedViewParam* view) {
    if (file == nullptr || view == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t tag[4] = {};
    if (const HRESULT hr = file->ReadWithCrc(tag, 4, &crc); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(tag, kTag, 4) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // Read into a local view, so the caller's view stays untouched unless the whole chunk has been
    // accepted.
    SWedViewParam read;
    std::uint8_t tail[2] = {};
    HRESULT hr = ForEachViewField(
        read, [&](void* at, std::uint32_t size) { return file->ReadWithCrc(at, size, &crc); });
    // The stored CRC is run through the CRC as well, which brings an intact chunk to exactly 0. No
    // separate comparison is needed.
    if (Succeeded(hr))
        hr = file->ReadWithCrc(tail, 2, &crc);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (crc != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    BoundBloomBlur(read);
    *view = read;
    return S_OK;
}

TaskResult AdvWedObjectMove(CTaskInfo* node) {
    return RunTaskWork<CTWork_AdvWedObject>(node, SRCLOC, [](CTWork_AdvWedObject& w) {
        return w.Update(lib::TheFrameTimer().GetFrameDelta());
    });
}

TaskResult AdvWedObjectDraw(CTaskInfo* node) {
    CTWork_AdvWedObject* work = nullptr;
    if (const HRESULT hr = GetAdvWedObjectWork(node, &work); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // A scene that cannot be begun costs this frame alone; the task carries on and tries again at
    // the next draw.
    if (Failed(g_Graphics.BeginScene()))
        return TaskResult::Continue;
    g_Graphics.ApplyDefaultStateBlock();
    (void)g_Graphics.ResetViewport();
    const HRESULT hr = work->Draw(lib::TheFrameTimer().GetFrameDelta());
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // S_FALSE means that Draw could not reopen the scene after the bloom, so there is none to end.
    if (hr != S_FALSE)
        if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
            ReportHResultError(SRCLOC, ended);
    return TaskResult::Continue;
}

// A node without work has nothing to release and answers true, so it does not count as a failure.
// After the reset the same case answers false, like a scene that could not be prepared again.
bool AdvWedObjectBeforeReset(CTaskInfo* node) {
    CTWork_AdvWedObject* work = nullptr;
    return Failed(GetAdvWedObjectWork(node, &work)) || work->BeforeReset();
}

bool AdvWedObjectAfterReset(CTaskInfo* node) {
    CTWork_AdvWedObject* work = nullptr;
    return Succeeded(GetAdvWedObjectWork(node, &work)) && work->AfterReset();
}

}  // namespace talvenia::AdvPart
