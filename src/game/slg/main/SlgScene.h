#pragma once
// The 3D scenes of the strategy map and the resources its tasks share for
// as long as the map runs: the scene holder over the renderer's scene (it
// counts its users; the last one takes the saved state block with it), the
// common texture list, the effect lists, the child-task and child-value
// tables of the main task and the map camera.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/MMD3DCamera.h"
#include "engine/render3d/RenderScene.h"
#include "engine/render3d/TextureList.h"
#include "engine/task/TaskInfo.h"
#include "game/slg/main/SlgSlots.h"
#include "game/world/model/ScenePoints.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// The archive of the map scenes and their effect pictures.
constexpr const char* kSlgSceneArchive = "WED.arc";

class CSLGScene {
public:
    CSLGScene();
    ~CSLGScene();
    CSLGScene(const CSLGScene&) = delete;
    CSLGScene& operator=(const CSLGScene&) = delete;

    // The source file, the scene and its textures, the object table.
    void Close();
    // The source file only.
    void Release();
    HRESULT OpenFile(const char* archive, const char* fileName);
    HRESULT ReadInfo();
    HRESULT ReadMap();
    HRESULT LoadTexture(bool synchronous);
    HRESULT LoadObject();
    bool IsLoadTextureFinish(HRESULT* error);
    HRESULT Startup();
    HRESULT UpdateTexture();
    HRESULT Draw(float milliseconds);
    // Released now; marked for the graphics object to release after the
    // frame.
    HRESULT SurrenderTextures();
    HRESULT RequestSurrenderTextures();
    HRESULT RestoreTextures();

    const char* GetName() const { return name_.c_str(); }
    std::uint32_t GetCameraCount() const;
    const engine::SRenderCameraEntry* GetCamera(std::uint32_t index);
    std::int32_t GetObjectCount() const { return objectCount_; }
    engine::CRenderObject* GetObject(std::int32_t index);
    engine::CRenderScene& Renderer() { return scene_; }
    // The points and nodes of the "MAP " chunk as the place model takes them.
    HRESULT GetMapScene(SMapScene* out) const;

    static std::uint32_t UserCount();

private:
    HRESULT Fail(const CSourceLocation& where, HRESULT hr);

    engine::CRenderScene scene_;
    std::string name_;
    std::string archive_;  // the archive name_ is a member of
    std::int32_t objectCount_ = 0;
    std::vector<engine::CRenderObject*> objects_;
};

// Opens the scene of the "MAP " chunk from "WED.arc" and hands its points
// and nodes to the place model: the model's map-scene source.
HRESULT LoadMapSceneData(const char* sceneFile, SMapScene* out);
// The model opens its map scenes through LoadMapSceneData from now on.
void InstallSlgMapScenes();

// The child slots of the main task (SlgSlots.h; slot 0 the task itself) and
// the values beside them; slot kSlgChildSlots and above do not exist.
CTaskInfo** SlgChildSlots();
CTaskInfo* GetChildTask(std::int32_t slot);
void SetSLGChildValue(std::int32_t index, std::uint32_t value);
std::uint32_t GetSLGChildValue(std::int32_t index);

// The common pictures of menus, panels and marks ("%sSIt.4ag"; entry 11 the
// menu rows), and the two effect lists from "WED.arc".
constexpr std::uint32_t kCommonTextureCount = 13;
// Entries 0 to 3: the marks and routes the map keeps under a story scene.
constexpr std::uint32_t kCommonMarkTextures = 4;
constexpr std::uint32_t kArtifactEffectCount = 45;
constexpr std::uint32_t kMoveEffectCount = 22;
HRESULT LoadCommonTexture();
bool IsLoadCommonTextureFinish(HRESULT* error);
// Null until the whole list has finished loading.
CVTexture* GetCommonTexture(std::uint32_t index);
// Every finished entry made again, the place window's textures first;
// with keepMarks only the marks.
HRESULT UpdateCommonTexture(bool keepMarks);
// Every entry marked for the graphics object to release after the frame, or
// released now, before a screen covers the map (UpdateCommonTexture brings
// them back).
void RequestSurrenderCommonTexture();
void SurrenderCommonTexture();
// While a story scene runs over the map: every entry but the marks and the
// place window's textures released at once (UpdateCommonTexture brings them
// back).
HRESULT SLGSurrenderCommonForEvent();
HRESULT StartupArtifactEffects();
HRESULT StartupMoveEffects();
HRESULT LoadArtifactEFTexture();
HRESULT LoadMoveEFTexture();
bool IsArtifactEFLoadStarted();
bool IsMoveEFLoadStarted();
// The move effect's frames (entry i frame i).
engine::CTalveniaTextureList& MoveEffectTextures();
// The buildings' appear and break frames (entry i frame i).
engine::CTalveniaTextureList& ArtifactEffectTextures();
// The map camera the scene draws with.
engine::CMMD3DCamera& SlgMapCamera();
// Both child tables cleared, the common list released.
void SLGResetGlobals();
// The effect lists released.
void SLGReleaseEffectTextures();

}  // namespace talvenia::game::slg
