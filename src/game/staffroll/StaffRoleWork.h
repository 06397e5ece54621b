#pragma once
// The credits task: the lines scroll up over cross-fading backgrounds, each
// line echoed dimly on a drum seen in perspective, then a fade to black
// while the music fades out, and the task disables itself.
#include <cstdint>
#include <memory>

#include "engine/animation/KeyFrame.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "game/staffroll/StaffResources.h"
#include "lib/image/Gaf4Contents.h"
#include "game/staffroll/StaffRole.h"
#include "platform/gpu/Math.h"

namespace talvenia::game {

// One picture slot: decoded on the worker into its system texture, made a
// video texture when first drawn.
class CSRImage {
public:
    CSRImage() = default;
    ~CSRImage();
    CSRImage(const CSRImage&) = delete;
    CSRImage& operator=(const CSRImage&) = delete;

    // A slot still loading refuses with HR_OBJECT_ALREADY_EXISTS.
    HRESULT Load(const char* archive, const char* member, std::uint32_t picture);
    HRESULT WaitLoaded();
    // E_FAIL without a report for a slot that is not loaded.
    HRESULT EnsureVideoTexture();
    void ReleaseVideoTexture();
    void Release();

    bool IsLoading() const { return job != kNoJob; }
    bool IsLoaded() const { return !IsLoading() && systemTexture.GetD3DTexture() != nullptr; }
    bool HasVideoTexture() const { return videoTexture.Get() != nullptr; }

    static constexpr std::uint32_t kNoJob = 0xFFFFFFFFu;
    std::uint32_t job = kNoJob;
    CSTexture systemTexture;
    CVideoTextureHandle videoTexture;
    SPictureSize size{0, 0};
    bool created = false;
};

struct SStaffRolePlace {
    float x = 0, y = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CTWork_StaffRole : public ITaskWork {
public:
    enum State : std::int32_t { kIdle, kStart, kRoll, kFadeRequest, kFade, kStateCount };

    CTWork_StaffRole() = default;
    ~CTWork_StaffRole() override;
    const char* GetClassName() const override { return "CTWork_StaffRole"; }

    HRESULT Init(CTaskInfo* node, std::int32_t variant);
    HRESULT SetState(std::int32_t state);
    HRESULT RunState(std::uint32_t frameDelta);
    HRESULT Draw();
    void RecycleBackgrounds();
    // 0 to 25 unchanged, the variant picture for 28, 27 for the rest.
    std::int32_t MapPicture(std::int32_t picture) const;
    void UpdatePositions();
    void EvaluateTimeline();

    CTaskInfo* node = nullptr;
    std::int32_t variant = 0;
    const SStaffRoleVariant* record = nullptr;
    CSRImage pictures[kStaffRolePictureCount];
    std::unique_ptr<SStaffRolePlace[]> places;
    SStaffRoleKey current{};
    std::int32_t state = kIdle;
    std::uint32_t lastTick = 0;
    std::int32_t screenHeight = 0;
    double travel = 0;
    std::int32_t startY = 0;
    engine::CKeyFrameSequence timeline;
    engine::CKeyFrameSequencer sequencer;
    std::uint32_t elapsed = 0;
    std::uint32_t fade = 0;
    bool skip = false;

private:
    HRESULT LoadPicture(std::int32_t picture);
    HRESULT LoadPictures();
    std::uint32_t Tick();
    void ReadSkipInput();
    void DrawBackground(std::int32_t picture, std::int32_t x, std::int32_t y, std::int32_t alpha);
    void DrawDrum();
    void DrawLines();
};

// The drum echo's colour of a line whose top is at y: 0xAARRGGBB, or false
// where the drum shows nothing.
bool StaffRoleEchoColour(float y, std::uint32_t* argb);
// The camera the drum is seen through.
void StaffRoleDrumCamera(gpu::Matrix* view, gpu::Matrix* projection);
// The echo of a line placed at p on a picture of edge texels: its corners
// in world space (top left, top right, bottom right, bottom left) with
// their texture coordinates, and its colour; false where it shows nothing.
struct SStaffRoleEchoCorner {
    float x, y, z, u, v;
};
bool StaffRoleEchoQuad(const SStaffRoleLine& line, const SStaffRolePlace& p, float edge,
                       SStaffRoleEchoCorner corners[4], std::uint32_t* colour);
// The key-frame interpolator of the background values.
bool StaffRoleInterpolate(void* destination, const engine::SKeyFrame keys[4], std::int32_t fraction,
                          std::uint32_t valueSize);
HRESULT BuildStaffRoleTimeline(engine::CKeyFrameSequence* sequence,
                               engine::CKeyFrameSequencer* sequencer,
                               const SStaffRoleVariant& record);

HRESULT CreateStaffRoleTask(CTaskInfo** slot, CTaskInfo* parent, std::int32_t variant);
TaskResult StaffRoleMove(CTaskInfo* task);
TaskResult StaffRoleDraw(CTaskInfo* task);

// The staff roll's clock for its running time (the system millisecond count
// by default) and whether the player asks to skip (the story's advance
// input by default). Main thread only; null restores the default.
void SetStaffRoleClock(StaffRoleClock clock);

}  // namespace talvenia::game
