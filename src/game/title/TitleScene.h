#pragma once
// The title's 3D background as the title drives it. The scene renderer is
// not built yet: this scene opens its file in the archive and answers every
// step at once, with all view settings zero (so no bloom), and draws
// nothing.
#include <cstdint>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/file/File.h"
#include "platform/gpu/Math.h"

namespace talvenia::game {

constexpr std::uint32_t kSceneViewSettings = 13;

class CRenderScene {
public:
    CRenderScene() = default;
    ~CRenderScene() = default;
    CRenderScene(const CRenderScene&) = delete;
    CRenderScene& operator=(const CRenderScene&) = delete;

    HRESULT OpenFile(const char* archive, const char* name);
    void CloseFile();
    bool IsFileOpen() const { return open_; }
    HRESULT ReadObjects();
    HRESULT ReadSurfaceChunk();
    HRESULT ReadTextureChunk();
    HRESULT ReadInfoChunk();
    void GetViewSettings(std::uint32_t* out) const;
    HRESULT LoadTexture(std::uint32_t mode);
    // S_OK with *done once the textures have loaded.
    HRESULT IsTextureLoaded(bool* done) const;
    HRESULT UpdateTexture();
    HRESULT Draw(std::uint32_t milliseconds, const gpu::Matrix& camera);
    void ReleaseScene();

private:
    CArchiveReader file_;
    bool open_ = false;
    bool loading_ = false;
};

HRESULT SLGPrepareSceneRender();
HRESULT SLGRenderBloom(CVTexture* first, CVTexture* second, std::uint32_t strength,
                       std::uint8_t low, std::uint8_t high);
// Runs the scene renderer's one pending device callback, if any.
void RunPendingDeviceCallback();
void Set3DObjectRange4(float fov, float aspect, float nearZ, float farZ);
void Set3DObjectVectorA(float x, float y, float z);
void Set3DObjectVectorB(float x, float y, float z);

}  // namespace talvenia::game
