#pragma once
// The one object through which a 3D scene is shown: a scene file opened
// inside an archive, its chunks read (each reload compared with the digest
// the file stores), the view settings of its PROJ block, and the last
// failure as code and message.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render3d/ObjectScene.h"
#include "engine/render3d/RenderStateCache.h"
#include "engine/render3d/ScriptedCamera.h"
#include "engine/render3d/TextureList.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"

namespace talvenia::engine {

// What GetViewSettings fills (the defaults when the scene has no PROJ).
struct SSceneViewSettings {
    float maxPitch = 75.0f;
    float minPitch = 40.0f;
    float minDistance = 600.0f;
    float maxDistance = 1500.0f;
    std::int32_t fogEnabled = 0;
    std::uint32_t fogColour = 0xFFFFFFFF;
    float fogEnd = 2500.0f;
    float fogStart = 500.0f;
    std::int32_t bloomEnabled = 0;
    std::int32_t bloomRadius = 4;
    std::int32_t bloomAddAlpha = 255;
    std::int32_t bloomBaseAlpha = 0;
    std::uint32_t colour = 0xFF000000;
};

// The camera's projection of a scene without PROJ.
constexpr float kDefaultFieldOfView = 43.53f;
constexpr float kSceneAspect = 1.3333334f;
constexpr float kDefaultNearPlane = 50.0f;
constexpr float kDefaultFarPlane = 6000.0f;

struct SSceneProjection {
    float fieldOfView = kDefaultFieldOfView;
    float aspect = kSceneAspect;
    float nearPlane = kDefaultNearPlane;
    float farPlane = kDefaultFarPlane;
};

class CRenderScene {
public:
    CRenderScene();
    ~CRenderScene();
    CRenderScene(const CRenderScene&) = delete;
    CRenderScene& operator=(const CRenderScene&) = delete;

    HRESULT OpenFile(const char* archive, const char* content);
    HRESULT ReadScene();
    HRESULT ReadSurfaceChunk();
    HRESULT ReadTextureChunk();
    HRESULT ReadInfoChunk();
    HRESULT ReadMapChunk();
    HRESULT GetViewSettings(SSceneViewSettings* out) const;
    HRESULT ApplyProjection();
    HRESULT ApplyFogSettings();
    void CloseFile();
    void ReleaseScene();
    void ReleaseTextures();

    const char* GetCameraName(std::uint32_t index) const;
    std::uint32_t GetCameraKeyCount(std::uint32_t index) const;
    CRenderObject* GetObject(std::uint32_t index);

    // The graphics object the video textures are made by.
    void SetGraphics(CGraphics* graphics) { textures_.SetGraphics(graphics); }
    // The pictures of the texture table from "<scene name>0000.4ag" beside
    // the scene, at once (synchronous) or as worker jobs.
    HRESULT LoadTexture(bool synchronous);
    bool IsTextureLoadingFinished(HRESULT* error);
    // Video textures made, filled and bound to the materials.
    HRESULT UpdateTexture();
    HRESULT RestorTexture();
    std::uint32_t SurrenderTextures();
    std::uint32_t RequestSurrenderTextures();
    CTalveniaTextureList& TextureList() { return textures_; }

    // Mesh texture scripts, then object scripts, by milliseconds.
    void AdvanceAnimations(float milliseconds);
    // Both camera scripts, then the camera is applied.
    HRESULT AdvanceCamera(float milliseconds);
    // The scripts of a CAM entry; loop 0 stops on the last pose.
    int StartCamera(std::uint32_t index, bool loop);
    int StopCamera();
    void ResetCamera();

    const SSceneProjection& Projection() const { return projection_; }
    void SetCameraProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);
    void SetCameraEye(float x, float y, float z) { camera_.SetEye(x, y, z); }
    void SetCameraTarget(float x, float y, float z) { camera_.SetTarget(x, y, z); }
    CScriptedCamera& Camera() { return camera_; }
    CFogState& GetFog() { return fog_; }
    bool FogEnabled() const { return fogEnabled_; }

    // Binds the device: its fixed 3D states, the render-state cache, the
    // camera and the fog.
    HRESULT SetupDeviceStates(const gpu::Caps* caps, gpu::Device* device);
    void ReleaseStateBlock();
    // Set by the scene preparation when the device may switch its vertex
    // processing and the settings ask for hardware: the draws then switch
    // software vertex processing off first.
    void SetHardwareVertexProcessing(bool on) { hardwareVertexProcessing_ = on; }
    bool HardwareVertexProcessing() const { return hardwareVertexProcessing_; }
    // Advances the animations and draws every object in three passes.
    HRESULT Draw(float milliseconds, const gpu::Matrix* parent);
    // Only the objects whose mesh carries the tag; no animation.
    HRESULT DrawObject(const char* tag, bool cull, bool forceCull, const gpu::Matrix* parent);
    HRESULT DrawCulled(bool forceCull, float milliseconds, const gpu::Matrix* parent);
    CRenderObjectScene& Scene() { return scene_; }
    HRESULT LastError() const { return lastError_; }
    const char* Message() const { return message_.c_str(); }

    // Formats the failure message: "File : %s (%d) - %s() : " and the text.
    void SetMessage(const char* file, int line, const char* function, const char* format, ...);

private:
    // Loads a chunk by tag into check: false when neither index holds it.
    bool LoadChunk(CMMChankCheck& check, std::uint32_t tag);
    bool DigestMatches(const CMMChankCheck& check, int digest) const;

    std::unique_ptr<lib::CArchiveReader> reader_;
    std::string path0_, path1_;
    bool hasPath0_ = false, hasPath1_ = false;
    CRenderObjectScene scene_;
    SSceneProjection projection_;
    CScriptedCamera camera_;
    // Camera and fog on the device, then the objects (all, or by tag).
    HRESULT DrawList(const char* tag, bool tagged, bool cull, bool forceCull,
                     const gpu::Matrix* parent);

    // The materials hold device textures: none after a surrender until the
    // next UpdateTexture.
    void UnbindMaterialTextures();
    // A scene with textures is drawn only while they are bound.
    bool Drawable() { return texturesBound_ || scene_.Textures().Count() == 0; }

    CTalveniaTextureList textures_;
    bool texturesBound_ = false;
    CFogState fog_;
    bool fogEnabled_ = false;
    gpu::Device* device_ = nullptr;
    bool hardwareVertexProcessing_ = false;
    HRESULT lastError_ = S_OK;
    std::string message_;
};

}  // namespace talvenia::engine
