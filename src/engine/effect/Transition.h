#pragma once
// Transitions: tasks that replace the picture on the 800x600 screen by the
// scene drawn after them. On its first normal draw pass a transition copies
// the screen (the old picture); from the next move on, the rest of the task
// tree draws the new scene and the transition draws the old picture over it
// its own way until its time is up, then disables its task. The node stays
// in the caller's slot; the next start on the slot releases it and reuses
// the node.
#include <cstdint>

#include "engine/draw2d/Vertex2D.h"
#include "engine/graphics/Surface.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;

class CTWork_TransitionBase;

// The video resources every transition shares: an 800x600 render-target
// surface for the capture and one square texture through which the old
// pictures are drawn.
class CTransManager : public virtual CDebugHierarchy {
public:
    CTransManager() = default;
    ~CTransManager() override;
    CTransManager(const CTransManager&) = delete;
    CTransManager& operator=(const CTransManager&) = delete;

    // 1 (S_FALSE) once made; 0 when a large enough texture exists already.
    HRESULT Init(CGraphics* graphics);
    void ReleaseResources();
    // The capture surface for work, or null while another work holds it.
    CVSurface* Acquire(CTWork_TransitionBase* work);
    void Release(CTWork_TransitionBase* work);
    // The shared texture showing image (attached and uploaded when it shows
    // another); null, reported, without image or texture.
    CVTexture* GetTexture(CSTexture* image);

    CVTexture* GetSharedTexture() const { return texture_.Get(); }
    CVSurface* GetCaptureSurface() const { return surface_; }
    CTWork_TransitionBase* GetOwner() const { return owner_; }

private:
    CVideoTextureHandle texture_;
    CVSurface* surface_ = nullptr;
    CGraphics* graphics_ = nullptr;
    CTWork_TransitionBase* owner_ = nullptr;
};

CTransManager& TheTransManager();
// Start-up (after the device and the virtual screen exist) and shutdown
// (before the device goes).
HRESULT InitTransitionManager();
void ReleaseTransitionManager();

class CTWork_TransitionBase : public ITaskWork {
public:
    ~CTWork_TransitionBase() override;
    const char* GetClassName() const override { return "CTWork_TransitionBase"; }

    const char* name = "";
    CTransManager* manager = nullptr;
    CSSurface privateSurface;          // only while another work owns the capture surface
    gpu::Surface* captured = nullptr;  // between capture and hand-over
    CSTexture image;                   // the old picture, top-left 800x600
};

HRESULT SetupTransition(CTaskInfo* task, const char* name, TaskFunc move, TaskFunc draw);
// S_OK for an empty slot or a finished transition (released, the node kept);
// HR_BUSY while the one in the slot still runs.
HRESULT EndPreviousTransition(CTaskInfo* task);
CVTexture* GetTransitionTexture(CTWork_TransitionBase* work);

constexpr std::uint32_t kTransitionMovePriority = 10010;

// The kinds. Times are milliseconds; each start function takes the caller's
// slot, the parent task, the kind's arguments and the draw priority.
struct CTWork_Trans_CrossFade : CTWork_TransitionBase {
    std::uint32_t progress = 0, time = 0, elapsed = 0;
};
struct CTWork_Trans_Dissolve : CTWork_TransitionBase {
    std::uint32_t time = 0, elapsed = 0, level = 0, halfTime = 0;
    std::uint8_t firstHalf = 0;
};
struct CTWork_Trans_Mosaic : CTWork_TransitionBase {
    std::uint32_t time = 0, elapsed = 0;
    std::int32_t halfTime = 0, largestBlock = 100, blockSize = 1;
};
struct CTWork_Trans_Slide : CTWork_TransitionBase {
    std::uint32_t time = 0, elapsed = 0;
    std::int32_t totalX = 0, totalY = 0, currentX = 0, currentY = 0;
};
struct CTWork_Trans_Scroll : CTWork_TransitionBase {
    std::uint32_t direction = 0, distance = 0, time = 0, elapsed = 0;
};
struct CTWork_Trans_Zoom : CTWork_TransitionBase {
    std::uint32_t time = 0, elapsed = 0;
    float strength = 0, scale1 = 0;
    std::int32_t alpha = 0;
    float scale2 = 0;
    std::uint32_t curve = 0;
    std::uint32_t mode = 0;
};
struct CTWork_Trans_Wipe : CTWork_TransitionBase {
    float progress = 0, angle = 0, startX = 0, startY = 0, directionX = 0, directionY = 0,
          acrossX = 0, acrossY = 0, travel = 0, acrossLength = 0, bandWidth = 0;
    std::uint32_t time = 0, elapsed = 0;
};
struct CTWork_Trans_RollFlip : CTWork_TransitionBase {
    std::uint32_t time = 0, elapsed = 0;
    std::uint8_t verticalAxis = 0, newTurnsIn = 0;
    float angle = 0;  // radians, 0 to a quarter turn
};

// Direction factors, clockwise from up.
extern const std::int8_t SlideDirectionTable[2][8];

HRESULT CreateTransCrossFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                             std::uint32_t drawPriority);
HRESULT CreateTransDissolve(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t drawPriority);
HRESULT CreateTransMosaic(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                          std::uint32_t drawPriority);
HRESULT CreateTransSlideOut(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t direction, std::uint32_t drawPriority);
HRESULT CreateTransSlideIn(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                           std::uint32_t direction, std::uint32_t drawPriority);
// Distances beyond the screen (the story passes -1) become its width or height.
HRESULT CreateTransScroll(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                          std::uint32_t direction, std::uint32_t distance,
                          std::uint32_t drawPriority);
// Mode word: low 12 bits the mode 0..3 (others 0), bits 0xF000 the curve
// (0x1000 fifth power, 0x2000 fifth root, else linear). Strength -50..50.
HRESULT CreateTransZoom(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                        std::uint32_t modeWord, float strength, std::uint32_t drawPriority);
// Angle in radians: 0 reveals from the left, pi/2 from the top. Band width
// at most 1000 pixels.
HRESULT CreateTransWipe(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time, float angle,
                        std::uint32_t bandWidth, std::uint32_t drawPriority);
// Variants: 0 the new picture turns in about the vertical axis, 1 about the
// horizontal one; 2 and 3 the old picture turns out the same ways; others 0.
HRESULT CreateTransRollFlip(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                            std::uint32_t variant, std::uint32_t drawPriority);

// The zoom's source rectangle of the 800x600 screen at a scale; scales
// below 0.01 count as 0.01.
gpu::Rect ZoomSourceRect(float scaleX, float scaleY);
void WipeSetup(CTWork_Trans_Wipe* work, float angle, float bandWidth);
// The six vertices of the wipe's band at its progress (texture of side
// texels) and the indices of its four triangles: P0..P2 along the
// direction, P3..P5 across from them; P0 and P3 transparent.
void WipeVertices(const CTWork_Trans_Wipe& work, float side, CTransformVertex* v);
extern const std::uint16_t kWipeIndices[12];

}  // namespace talvenia::engine
