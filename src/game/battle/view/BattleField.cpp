/*
 * Draws the 3D scene behind a battle and supplies the camera and placement maths that go with it.
 * CBattleField advances in steps: Load reads the scene and sets loaded_, PollTextures is asked
 * until the pictures have arrived and sets ready_, and from then on DrawScene and DrawOverlay run
 * once per frame. Those two flags steer the later calls, so a battle without a field goes through
 * the same calls and simply draws none. The eso camera is shared state: the free functions place
 * it, and DrawScene updates it and copies its eye and look-at point into the scene.
 */
#include "game/battle/view/BattleField.h"

#include <cmath>
#include <cstdio>

#include "engine/draw2d/QuadDraw.h"
#include "engine/eso/EsoCamera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

// The name buffer of a field's scene file.
constexpr std::size_t kFieldNameSize = 261;
constexpr float kFieldFrameMs = 33.0f;
// The eso camera's resting pitch: its home eye stands 16 degrees up.
constexpr float kHomePitch = 16.0f * 3.14159265358979f / 180.0f;
constexpr std::uint16_t kOverlayAlpha = 128;

// The field number is the index, so the order of the names is fixed. The index is not checked
// here; BattleFieldName keeps it within 1 to 59.
const char* FieldTable(std::int32_t field) {
    static const char* const names[kBattleFieldCount] = {
        "",
        text::Cp932("街道.wed"),
        text::Cp932("草原.wed"),
        text::Cp932("共通_洞窟.wed"),
        text::Cp932("元々の世界_校舎_廊下.wed"),
        text::Cp932("剣の世界_道.wed"),
        text::Cp932("剣の世界_森林.wed"),
        text::Cp932("剣の世界_山.wed"),
        text::Cp932("剣の世界_拠点_小.wed"),
        text::Cp932("剣の世界_拠点_中.wed"),
        text::Cp932("剣の世界_城内.wed"),
        text::Cp932("精霊の世界_道.wed"),
        text::Cp932("精霊の世界_森.wed"),
        text::Cp932("精霊の世界_沼地.wed"),
        text::Cp932("精霊の世界_拠点_小.wed"),
        text::Cp932("精霊の世界_拠点_大.wed"),
        text::Cp932("魔法の世界_通路.wed"),
        text::Cp932("魔法の世界_動く歩道.wed"),
        text::Cp932("魔法の世界_小型マナ障壁.wed"),
        text::Cp932("魔法の世界_マナ蓄積庫.wed"),
        text::Cp932("魔法の世界_魔力塔.wed"),
        text::Cp932("魔法の世界_支えの塔.wed"),
        text::Cp932("魔法の世界_支えの塔_内部.wed"),
        text::Cp932("未来の世界_高速道路.wed"),
        text::Cp932("未来の世界_崩れた道路.wed"),
        text::Cp932("未来の世界_崩れたビル街.wed"),
        text::Cp932("未来の世界_スラム.wed"),
        text::Cp932("未来の世界_タウン.wed"),
        text::Cp932("未来の世界_タワー.wed"),
        text::Cp932("未来の世界_ビル街.wed"),
        text::Cp932("枯れた世界_砂漠.wed"),
        text::Cp932("枯れた世界_重砂漠.wed"),
        text::Cp932("枯れた世界_荒れた道.wed"),
        text::Cp932("枯れた世界_森.wed"),
        text::Cp932("枯れた世界_拠点1.wed"),
        text::Cp932("枯れた世界_拠点2.wed"),
        text::Cp932("写しの世界_道.wed"),
        text::Cp932("写しの世界_順路.wed"),
        text::Cp932("写しの世界_桟橋.wed"),
        text::Cp932("写しの世界_橋.wed"),
        text::Cp932("写しの世界_鳥居.wed"),
        text::Cp932("写しの世界_奥の院.wed"),
        text::Cp932("理想幹_草原.wed"),
        text::Cp932("理想幹_花園.wed"),
        text::Cp932("理想幹_砂漠.wed"),
        text::Cp932("理想幹_山脈.wed"),
        text::Cp932("理想幹_沼地.wed"),
        text::Cp932("理想幹_ワープ.wed"),
        text::Cp932("理想幹_神殿.wed"),
        text::Cp932("理想幹_中央.wed"),
        text::Cp932("理想幹_雪原.wed"),
        text::Cp932("原初_原初の通路.wed"),
        text::Cp932("原初_樹がせり出した通路.wed"),
        text::Cp932("原初_力が暴走している通路.wed"),
        text::Cp932("原初_バリアゾーン.wed"),
        text::Cp932("原初_原初の樹海.wed"),
        text::Cp932("原初_神剣の間.wed"),
        text::Cp932("原初_神殿の祭壇.wed"),
        text::Cp932("ボス汎用.wed"),
        // Our own name for the last scene of the first world.
        text::Cp932("原初_最奥の間.wed"),
    };
    return names[field];
}

constexpr float kStanding[3][3] = {{-162, 0, 0}, {-234, 0, 69}, {-278, 0, -69}};
constexpr float kSpread[3][3] = {{0, 0, 0}, {-82, 0, 69}, {-104, 0, -69}};

// Side 0 takes the row as it stands, any other side gets x negated: position 1 of kStanding is
// (-234, 0, 69) for side 0 and (234, 0, 69) for side 1. A position outside 0 to 2 falls back to
// row 0 instead of reading past the table.
gpu::Vector3 Mirrored(const float (&table)[3][3], std::int32_t side, std::int32_t position) {
    const float(&p)[3] = table[position >= 0 && position < 3 ? position : 0];
    return {side == 0 ? p[0] : -p[0], p[1], p[2]};
}

void ApplyDefaults() {
    (void)g_Graphics.ResetViewport();  // false only without a device
    g_Graphics.SetDefaultTransforms();
    g_Graphics.ApplyDefaultStateBlock();
}

}  // namespace

// out is written only on success, so a rejected number leaves the caller's string as it was.
HRESULT BattleFieldName(std::int32_t field, std::string* out) {
    if (out == nullptr || field < 1 || field >= kBattleFieldCount)
        return E_INVALIDARG;
    char name[kFieldNameSize];
    std::snprintf(name, sizeof name, "%s", FieldTable(field));
    *out = name;
    return S_OK;
}

gpu::Vector3 StandingPoint(std::int32_t side, std::int32_t position) {
    return Mirrored(kStanding, side, position);
}

gpu::Vector3 SpreadOffset(std::int32_t side, std::int32_t position) {
    return Mirrored(kSpread, side, position);
}

// World y points up, as BattleScreenTransform flips it, so 96 lifts the numbers and marks while
// -110 lowers them.
gpu::Vector3 FocusOffset(std::uint32_t charaNumber) {
    switch (charaNumber) {
        case 18:
            return {0, -110, 0};
        case 19:
            return {0, 96, 0};
        case 24:
            return {0, 50, 0};
        case 25:
            return {0, -50, 0};
        default:
            return {0, 0, 0};
    }
}

float IntroCameraDistance(std::int32_t ms, bool animate) {
    if (!animate || ms >= kIntroFlyMs)
        return kFieldCameraDistance;
    // The small exponent puts most of the flight at its start: at 50 ms t is 0.1, the power about
    // 0.71 and the distance about 954, so some 500 of the 700 units are covered in a tenth of the
    // time. Negative ms counts as 0, because pow of a negative base with this exponent yields no
    // number.
    const float t = static_cast<float>(ms < 0 ? 0 : ms) / static_cast<float>(kIntroFlyMs);
    return kIntroCameraDistance -
           (kIntroCameraDistance - kFieldCameraDistance) * std::pow(t, 0.15f);
}

void SetEsoCameraDistance(float d) {
    engine::EsoCamera& c = engine::TheEsoCamera();
    // The pitch is fixed, so changing d moves the eye along one line and never tilts the view. For
    // d = 750 the eye lies about 207 above the target and 721 towards negative z.
    c.position = {c.target.x, c.target.y + d * std::sin(kHomePitch),
                  c.target.z - d * std::cos(kHomePitch)};
    c.positionChanged = 1;
}

void SetUpBattleCamera(gpu::Matrix* view, gpu::Matrix* projection) {
    // The reset has to come first, since the view matrix is built from what it leaves in the
    // shared camera.
    engine::ResetEsoCamera();
    const engine::EsoCamera& c = engine::TheEsoCamera();
    *view = gpu::MatrixLookAtLH(c.position, c.target, c.up);
    *projection = gpu::MatrixPerspectiveFovLH(0.75973678f, 4.0f / 3.0f, 3, 10000);
}

gpu::Matrix BattleScreenTransform(const gpu::Matrix& view, const gpu::Matrix& projection) {
    // The factors apply from left to right. After the perspective divide the top left corner (-1,
    // 1) is shifted to (0, 0) and stays there, the centre goes to (1, -1) and then (400, 300), and
    // the corner (1, -1) goes to (2, -2) and then (800, 600). The zero z scale drops the depth, so
    // this matrix cannot be inverted to get back to the world.
    return gpu::MatrixMultiply(gpu::MatrixMultiply(gpu::MatrixMultiply(view, projection),
                                                   gpu::MatrixTranslation(1, -1, 0)),
                               gpu::MatrixScaling(400, -300, 0));
}

CBattleField::~CBattleField() {
    Release();
}

// Reads name_, so it serves only failures that come after BattleFieldName has filled it.
HRESULT CBattleField::FieldFailure(const CSourceLocation& where, HRESULT hr) const {
    // The field's member named, and the run's exit error its damage rather
    // than the battle task's failure that follows.
    hr = lib::ReportMemberFailure(where, hr, kBattleFieldArchive, name_.c_str());
    return engine::FatalHr(where, hr, nullptr);
}

HRESULT CBattleField::Load(std::int32_t field, bool fast) {
    if (const HRESULT hr = BattleFieldName(field, &name_); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The number has been checked and the name kept, but loaded_ stays false: PollTextures then
    // answers true at once and DrawScene leaves the field out.
    if (fast)
        return S_OK;
    ApplyDefaults();
    if (const HRESULT hr = engine::SLGPrepareSceneRender(&scene_); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    HRESULT hr = scene_.OpenFile(kBattleFieldArchive, name_.c_str());
    // The first failure skips the remaining chunks. hr carries it past CloseFile, so the file is
    // closed on both paths before anything is reported.
    for (HRESULT (engine::CRenderScene::*read)() :
         {&engine::CRenderScene::ReadTextureChunk, &engine::CRenderScene::ReadSurfaceChunk,
          &engine::CRenderScene::ReadInfoChunk})
        if (Succeeded(hr))
            hr = (scene_.*read)();
    scene_.CloseFile();
    if (Succeeded(hr))
        hr = scene_.GetViewSettings(&view_);
    if (Succeeded(hr))
        hr = scene_.ApplyProjection();
    if (Succeeded(hr))
        hr = scene_.ApplyFogSettings();
    if (Failed(hr))
        return FieldFailure(SRCLOC, hr);
    // Only a starting view: DrawScene overwrites target and eye from the eso camera each time it
    // draws the field.
    scene_.SetCameraTarget(0, 260, 0);
    scene_.SetCameraEye(0, 260, -kFieldCameraDistance);
    if (const HRESULT load = scene_.LoadTexture(false); Failed(load))
        return FieldFailure(SRCLOC, load);
    // Set last, so PollTextures never waits for a scene whose Load failed.
    loaded_ = true;
    return S_OK;
}

// True means that the waiting is over, not that it went well, so the caller has to look at *error
// as well. False comes only while the load is unfinished and no error is set.
bool CBattleField::PollTextures(HRESULT* error) {
    *error = S_OK;
    if (!loaded_ || ready_)
        return true;
    if (!scene_.IsTextureLoadingFinished(error))
        return Failed(*error);
    if (Failed(*error))
        return true;
    if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr)) {
        *error = lib::ReportFailedCall(SRCLOC, hr);
        return true;
    }
    // Set only after the video textures exist, because DrawScene takes it as leave to draw. It
    // also makes later polls return at once.
    ready_ = true;
    return true;
}

void CBattleField::CreateOverlay() {
    flashFrames_ = 0;
    if (!g_SystemInf.GetBattleFlickerReduction() || overlay_)
        return;
    // The next power of two above the screen's width.
    if (const HRESULT hr =
            g_Graphics.CreateTexture(overlay_.Receive(g_Graphics), 1024, 1, 0, true, "");
        Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        // An empty handle is how NoteFlash and DrawOverlay recognise that there is no overlay, so
        // nothing may stay in it after a failure.
        overlay_.Reset();
    }
}

bool CBattleField::DrawScene() {
    // The camera advances even while the field is not ready, since the fighters are moved by it
    // too.
    engine::UpdateEsoCamera();
    engine::EsoCameraBuildMatrices();
    if (!ready_)
        return true;
    const engine::EsoCamera& c = engine::TheEsoCamera();
    const gpu::Matrix world = gpu::MatrixScaling(1, 1, 1);
    scene_.SetCameraTarget(c.lookAt.x, c.lookAt.y, c.lookAt.z);
    scene_.SetCameraEye(c.eye.x, c.eye.y, c.eye.z);
    if (view_.fogEnabled != 0) {
        scene_.GetFog().SetColour(view_.fogColour);
        scene_.GetFog().SetRange(view_.fogStart, view_.fogEnd);
    }
    // A failed draw leaves the field out of this frame only.
    if (Succeeded(scene_.DrawObject(nullptr, false, false, &world)))
        (void)scene_.DrawObject("a", false, false, &world);
    // Puts viewport, transforms and states back to the defaults, so that what is drawn next does
    // not inherit those of the scene.
    ApplyDefaults();
    if (view_.bloomEnabled != 0 && g_SystemInf.GetHeavyEffects(false) != 0 &&
        engine::g_BloomTexture0 != nullptr && engine::g_BloomTexture1 != nullptr) {
        (void)g_Graphics.EndScene();  // the bloom pass draws outside the scene
        (void)engine::SLGRenderBloom(g_Graphics.GetDevicePointer(), engine::g_BloomTexture0,
                                     engine::g_BloomTexture1,
                                     static_cast<std::uint32_t>(view_.bloomRadius),
                                     static_cast<std::uint32_t>(view_.bloomAddAlpha),
                                     static_cast<std::uint32_t>(view_.bloomBaseAlpha));
        ApplyDefaults();
        // After this failure no scene is open, so the caller must not go on drawing in this frame.
        if (Failed(g_Graphics.BeginScene()))
            return false;
    }
    return true;
}

void CBattleField::NoteFlash() {
    if (overlay_)
        flashFrames_ = kFlashHoldFrames;
}

void CBattleField::DrawOverlay() {
    // The count drops before it is tested: a 5 noted earlier in this frame becomes 4 and draws,
    // then 3, 2 and 1 draw, and 0 ends it. Another flash in between starts again from 5.
    if (flashFrames_ > 0)
        --flashFrames_;
    // The old picture goes over the new frame before the screen is copied; the other way round the
    // frame would be blended with itself. The copy thus already holds the blend, and older frames
    // fade by about half each time while the overlay is drawn. It is taken without a flash too, so
    // the previous frame is at hand when one begins.
    if (overlay_) {
        ApplyDefaults();
        if (flashFrames_ >= 1) {
            const gpu::Rect source{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
            (void)engine::draw2d::DrawSprite(&g_Graphics, nullptr, 0, 0, overlay_.Get(), &source, 0,
                                             0, 1, 1, 0, 0xFFFFFF, kOverlayAlpha, 0);
        }
        (void)engine::CopyBackBuffer(g_Graphics.GetDevicePointer(), overlay_.Get(), 1024);
    }
    // A fixed step per call, so the field's animation speed follows the drawn frames and not the
    // clock.
    if (ready_)
        scene_.AdvanceAnimations(kFieldFrameMs);
}

bool CBattleField::DeviceLost() {
    scene_.ReleaseStateBlock();
    return true;
}

bool CBattleField::DeviceRestored(bool suspended) {
    ApplyDefaults();
    if (const HRESULT hr = engine::SLGPrepareSceneRender(&scene_); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        return false;
    }
    // While suspended the textures stay given up, and Resume makes them later.
    if (ready_ && !suspended) {
        if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr)) {
            lib::ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

HRESULT CBattleField::Suspend() {
    // ready_ stays set, which tells Resume that there are textures to make again.
    if (ready_)
        (void)scene_.SurrenderTextures();
    return S_OK;
}

HRESULT CBattleField::Resume() {
    if (!ready_)
        return S_OK;
    if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

void CBattleField::Release() {
    overlay_.Reset();
    // Clearing both flags below lets a second call, such as the destructor's after an explicit
    // Release, pass the scene by.
    if (loaded_) {
        scene_.ReleaseTextures();
        scene_.ReleaseScene();
        scene_.ReleaseStateBlock();
    }
    loaded_ = ready_ = false;
}

}  // namespace talvenia::game::battle
