#pragma once
// The one 3D object a story scene can show: a ".wed" scene from "o3d.arc"
// drawn by the render scene beneath or among the scene's pictures, seen
// through a camera whose eye, target, projection, fog, bloom and a
// full-screen fade colour a script sets or a sub-animation moves. The
// object is a task of its own under the adventure task; everything reaches
// it through the TCtrlChild functions on its node. Its view travels in a
// local save as the chunk 'AdWO'.
#include <cstdint>

#include "engine/render3d/RenderScene.h"
#include "engine/task/TaskResult.h"
#include "engine/task/TaskWork.h"
#include "game/adv/Object3DSubAnimation.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {
class CTaskInfo;
class CVTexture;
}  // namespace talvenia::engine

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::AdvPart {

using engine::CTaskInfo;

// The view: 17 words and a byte, named by the animation's channels.
struct SWedViewParam {
    std::uint32_t BgColor = 0;  // 0xAARRGGBB, carried only
    float CamPosition[3] = {};
    float CamLookAt[3] = {};
    float CamFov = 0;  // degrees
    float CamRange[2] = {};
    std::uint32_t FogColor = 0;  // 0xAARRGGBB
    float FogRange[2] = {};
    std::int32_t BloomBlur = 0;
    std::int32_t BloomPower = 0;
    std::int32_t BloomShade = 0;
    std::uint32_t FadeColor = 0;  // 0x00BBGGRR
    std::uint8_t FadeAlpha = 0;
};

struct SAdvWedObjectParam {
    const char* szScene = nullptr;  // without ".wed"
    std::uint32_t movePriority = 0;
    std::uint32_t drawPriority = 0;
    engine::CVTexture* pBloomA = nullptr;
    engine::CVTexture* pBloomB = nullptr;
    const SWedViewParam* pView = nullptr;  // none: the defaults and the scene's settings
};

constexpr char kWedArchive[] = "o3d.arc";
// The chunk: tag, 17 words, the fade alpha, CRC-16 high byte first.
constexpr std::uint32_t kAdWOChunkSize = 75;

class CTWork_AdvWedObject : public engine::ITaskWork {
public:
    enum EState : std::uint32_t { kIdle, kLoading, kShown, kStateCount = 5 };

    CTWork_AdvWedObject() = default;
    ~CTWork_AdvWedObject() override;
    CTWork_AdvWedObject(const CTWork_AdvWedObject&) = delete;
    CTWork_AdvWedObject& operator=(const CTWork_AdvWedObject&) = delete;
    const char* GetClassName() const override { return "CTWork_AdvWedObject"; }

    HRESULT SetUp(CTaskInfo* node, const SAdvWedObjectParam* param) { return Init(node, param); }
    HRESULT Init(CTaskInfo* node, const SAdvWedObjectParam* param);
    void Reset();
    HRESULT SetState(std::uint32_t state);
    std::uint32_t GetState() const { return state_; }
    void GetView(SWedViewParam* out) const;
    HRESULT SetView(const SWedViewParam* view);
    void ApplyAnimation();
    HRESULT Update(std::uint32_t milliseconds);
    void SeekAnimation(std::uint32_t milliseconds);
    HRESULT StartAnimation();
    void StopAnimation();
    // 1 while the textures load, 0 once done, or the failure.
    HRESULT IsLoading();
    HRESULT WaitLoading();
    HRESULT LoadAnimation(const char* name, bool loop);
    HRESULT LoadAnimationData(os::FileHandle file, std::uint32_t size, bool binary, bool loop);
    HRESULT OnLoading();
    HRESULT Draw(std::uint32_t milliseconds);
    bool BeforeReset();
    bool AfterReset();

    bool IsReady() const { return ready_; }
    bool IsPlaying() const { return playing_; }
    bool SceneHasBloom() const { return sceneHasBloom_; }
    bool SceneHasFog() const { return sceneHasFog_; }
    bool AnimationIsBinary() const { return animationIsBinary_; }
    engine::CRenderScene& Scene() { return scene_; }
    CObject3DSubAnimation& Animation() { return animation_; }

private:
    void ApplyProjection();
    // The camera's matrices hold only finite numbers.
    bool CameraIsFinite();

    engine::CRenderScene scene_;
    bool ready_ = false;
    engine::CVTexture* bloomA_ = nullptr;
    engine::CVTexture* bloomB_ = nullptr;
    std::uint32_t state_ = kIdle;
    CObject3DSubAnimation animation_;
    bool playing_ = false;
    SWedViewParam view_{};
    bool sceneHasBloom_ = false;
    bool sceneHasFog_ = false;
    bool animationIsBinary_ = false;
};

// E_INVALIDARG for a null node or out, HR_NOT_READY without a work,
// HR_BAD_TASK_WORK for another work.
HRESULT GetAdvWedObjectWork(CTaskInfo* node, CTWork_AdvWedObject** out);

// A node in *slot under parent; E_FAIL when none can be made, Init's code
// (the node disabled) when the scene cannot be opened.
HRESULT TMakeAdvWedObject(CTaskInfo** slot, CTaskInfo* parent, const SAdvWedObjectParam* param);
HRESULT TCtrlChild_AdvWedObject_Show(CTaskInfo* node, bool show);
HRESULT TCtrlChild_AdvWedObject_IsLoading(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_WaitLoading(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_GetView(CTaskInfo* node, SWedViewParam* out);
HRESULT TCtrlChild_AdvWedObject_SetPosition(CTaskInfo* node, float x, float y, float z);
HRESULT TCtrlChild_AdvWedObject_SetLookAt(CTaskInfo* node, float x, float y, float z);
HRESULT TCtrlChild_AdvWedObject_SetFov(CTaskInfo* node, float degrees);
HRESULT TCtrlChild_AdvWedObject_LoadAnimation(CTaskInfo* node, const char* name, bool loop);
HRESULT TCtrlChild_AdvWedObject_StartAnimation(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_FinishAnimation(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_ClearAnimation(CTaskInfo* node);
bool TCtrlChild_AdvWedObject_IsPlaying(CTaskInfo* node);
bool TCtrlChild_AdvWedObject_IsLooping(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_SurrenderTextures(CTaskInfo* node);
HRESULT TCtrlChild_AdvWedObject_RestoreTextures(CTaskInfo* node);

HRESULT AdvWedObject_WriteSaveData(lib::IRWFile* file, const SWedViewParam* view);
// HR_DAMAGED_DATA for another tag or a wrong CRC; the record is written
// only from a whole chunk.
HRESULT AdvWedObject_ReadSaveData(lib::IRFile* file, SWedViewParam* view);

engine::TaskResult AdvWedObjectMove(CTaskInfo* node);
engine::TaskResult AdvWedObjectDraw(CTaskInfo* node);
bool AdvWedObjectBeforeReset(CTaskInfo* node);
bool AdvWedObjectAfterReset(CTaskInfo* node);

}  // namespace talvenia::AdvPart
