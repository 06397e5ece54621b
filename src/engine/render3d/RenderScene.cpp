/*
 * Loads a 3D scene from an archive member, advances its scripts and camera, and draws it with
 * cached render states. OpenFile attaches the file, then ReadScene or the single-chunk readers
 * fill the scene's tables. Textures follow in two stages: a load into the texture store and, once
 * that has finished, a binding to the materials. Drawing needs SetupDeviceStates first; without a
 * device, a draw list or a drawable scene it returns S_OK and draws nothing. Each draw applies the
 * shared state block, walks the draw list and captures the block again.
 */
#include "engine/render3d/RenderScene.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/render3d/RenderDraw.h"
#include "engine/task/TaskServices.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/hash/Md5.h"
#include "lib/report/Report.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr const char* kSourceFile = "Game\\tobrunUtility\\CRenderScene";
constexpr std::size_t kMaxMessage = 2044;

// The file name of a path, with or without its extension.
std::string FileNamePart(const char* path, bool withExtension) {
    std::string s = path != nullptr ? path : "";
    const std::size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    if (!withExtension) {
        // The folders are cut off before the dot is looked for, so a dot in a folder name does not
        // count, and only the last extension goes: "d.x\a.b.c" gives "a.b".
        const std::size_t dot = s.find_last_of('.');
        if (dot != std::string::npos)
            s.erase(dot);
    }
    return s;
}

}  // namespace

CRenderScene::CRenderScene() {
    // The loader's progress lines are for tools; a scene shown in play keeps none.
    scene_.SetLogSink([](int, const char*, int, int) {});
}

CRenderScene::~CRenderScene() {
    CloseFile();
    ReleaseScene();
}

// Head and body are formatted into fixed buffers, where snprintf cuts and terminates them, and the
// joined text is then limited to 2044 bytes. After a head of 100 bytes at most 1944 bytes of the
// body remain.
void CRenderScene::SetMessage(const char* file, int line, const char* function, const char* format,
                              ...) {
    char head[512];
    std::snprintf(head, sizeof(head), "File : %s (%d) - %s() : ", file, line, function);
    char body[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(body, sizeof(body), format, args);
    va_end(args);
    message_ = std::string(head) + body;
    if (message_.size() > kMaxMessage)
        message_.resize(kMaxMessage);
}

HRESULT CRenderScene::OpenFile(const char* archive, const char* content) {
    // The earlier scene goes before the new member is looked up, so a failed open leaves no scene
    // loaded instead of the old one.
    ReleaseScene();
    CloseFile();
    // Archive "d\pack.x" with content "room.y" gives "pack\room.y". LoadTexture later derives the
    // name of the texture container from this path.
    path1_ = FileNamePart(archive, false) + "\\" + (content != nullptr ? content : "");
    auto reader = std::make_unique<lib::CArchiveReader>();
    int fromArchive = 0;
    const HRESULT hr = lib::OpenArchiveMember(reader.get(), archive, content, &fromArchive);
    if (Failed(hr)) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::OpenFile",
                   text::Cp932("アーカイブファイル [%s] が見つからなかったか、コンテンツ [%s] "
                               "が見つからなかった。"),
                   archive != nullptr ? archive : "", content != nullptr ? content : "");
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        lastError_ = hr;
        return hr;
    }
    std::uint32_t size = 0;
    (void)reader->GetSize(&size);  // a window always knows its size
    hasPath0_ = archive != nullptr;
    if (hasPath0_)
        path0_ = archive;
    hasPath1_ = true;
    // The reader becomes a member because scene_ is opened on its handle, which has to stay valid
    // after this function returns, for the chunk loads that follow.
    reader_ = std::move(reader);
    // HasChecksums is asked only after Open has succeeded. A scene without checksums is refused
    // here because the single-chunk readers compare each chunk with its stored digest.
    const char* damage = !scene_.Open(reader_->GetHandle(), size)
                             ? text::Cp932("シーンファイルのオープンに失敗しました。")
                         : !scene_.HasChecksums()
                             ? text::Cp932("シーンファイルに MD5 が保存されていません。")
                             : nullptr;
    if (damage == nullptr)
        return S_OK;
    // Damaged installed data: named by its archive and member, the run's
    // fatal cause.
    SetMessage(kSourceFile, __LINE__, "CRenderScene::OpenFile", "%s", damage);
    Report(SRCLOC, ReportLevel::Error, "%s archive=\"%s\", member=\"%s\"", damage,
           archive != nullptr ? archive : "", content != nullptr ? content : "");
    TaskAppHooks().ReportFatalHr(SRCLOC, HR_DAMAGED_DATA);
    lastError_ = HR_DAMAGED_DATA;
    return HR_DAMAGED_DATA;
}

bool CRenderScene::LoadChunk(CMMChankCheck& check, std::uint32_t tag) {
    return scene_.LoadNamedChunk(check, tag);
}

// Hashes the data of the chunk's first node and compares the 32 hexadecimal digits with the stored
// entry. An entry that is not there counts as a mismatch, and since the comparison is by bytes,
// upper and lower case digits differ.
bool CRenderScene::DigestMatches(const CMMChankCheck& check, int digest) const {
    char stored[33];
    if (!scene_.GetChecksum(digest, stored))
        return false;
    const SChunkNode& node = check.Nodes().front();
    lib::CMD5 md5;
    md5.Init();
    md5.Update(check.DataOf(&node), node.DataSize());
    const char* computed = md5.GetHexDigest();
    return computed != nullptr && std::memcmp(computed, stored, 32) == 0;
}

HRESULT CRenderScene::ReadScene() {
    if (!scene_.IsOpen())
        return E_FAIL;
    ReleaseScene();
    // A chunk that LoadChunk does not deliver counts as success and leaves its table empty, as
    // ReleaseScene has just made it. Only a parser that returns false breaks the chains below.
    const auto load = [this](std::uint32_t tag, auto&& parse) {
        CMMChankCheck check;
        if (!LoadChunk(check, tag))
            return true;
        const SChunkNode& node = check.Nodes().front();
        return parse(check.DataOf(&node), node.DataSize());
    };
    // The chain fixes the order and stops at the first failure: materials, textures, meshes, then
    // objects and the draw list. With no meshes the object chunk is passed over and no draw list
    // is built, and that too is success.
    const bool objects =
        load(ChunkTag("SURF"), [this](const std::uint8_t* d,
                                      std::uint32_t n) { return scene_.LoadMaterial(d, n); }) &&
        load(ChunkTag("TXTR"),
             [this](const std::uint8_t* d, std::uint32_t n) { return scene_.LoadTexture(d, n); }) &&
        load(ChunkTag("ELEM"),
             [this](const std::uint8_t* d, std::uint32_t n) { return scene_.LoadElement(d, n); }) &&
        (scene_.Meshes().empty() ||
         (load(ChunkTag("OBJ "), [this](const std::uint8_t* d,
                                        std::uint32_t n) { return scene_.LoadObject(d, n); }) &&
          scene_.BuildDrawList()));
    if (!objects) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::ReadScene",
                   text::Cp932("シーンファイルのオブジェクトのロードに失敗しました。"));
        lastError_ = HR_DAMAGED_DATA;
        return HR_DAMAGED_DATA;
    }
    const std::uint32_t reserved = scene_.Version() <= kLastReservedVersion ? kReservedBytes : 0;
    const bool places =
        load(ChunkTag("MAP "),
             [this, reserved](const std::uint8_t* d, std::uint32_t n) {
                 // The length is tested before the subtraction because both numbers are unsigned:
                 // a chunk one byte shorter than the reserved part would otherwise give a size of
                 // 4294967295. Places and nodes are both parsed from the same start.
                 return n >= reserved && scene_.LoadPlaces(d + reserved, n - reserved) &&
                        scene_.LoadNodes(d + reserved, n - reserved);
             }) &&
        load(ChunkTag("INFO"),
             [this](const std::uint8_t* d, std::uint32_t n) { return scene_.ReadCameras(d, n); });
    if (!places) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::ReadScene",
                   text::Cp932("シーンファイルの拠点データのロードに失敗しました。"));
        lastError_ = HR_DAMAGED_DATA;
        return HR_DAMAGED_DATA;
    }
    return S_OK;
}

// Reloads materials, meshes and objects and leaves textures, places and cameras alone. A digest
// mismatch gives E_FAIL, while a chunk that matches but cannot be parsed gives HR_DAMAGED_DATA; in
// both cases the tables filled by earlier steps stay filled.
HRESULT CRenderScene::ReadSurfaceChunk() {
    if (!scene_.IsOpen())
        return E_FAIL;
    // Users go before what they use: objects point to meshes, and the subsets of meshes point to
    // materials.
    scene_.ReleaseObjects();
    scene_.ReleaseMeshes();
    scene_.Materials().Clear();
    struct Step {
        std::uint32_t tag;
        int digest;
    };
    for (const Step step :
         {Step{ChunkTag("SURF"), kDigestSurfaces}, Step{ChunkTag("ELEM"), kDigestElements},
          Step{ChunkTag("OBJ "), kDigestObjects}}) {
        CMMChankCheck check;
        if (!LoadChunk(check, step.tag))
            continue;
        if (!DigestMatches(check, step.digest))
            return E_FAIL;
        const SChunkNode& node = check.Nodes().front();
        const std::uint8_t* data = check.DataOf(&node);
        bool ok = false;
        switch (step.digest) {
            case kDigestSurfaces:
                ok = scene_.LoadMaterial(data, node.DataSize());
                break;
            case kDigestElements:
                ok = scene_.LoadElement(data, node.DataSize());
                break;
            default:
                ok = scene_.LoadObject(data, node.DataSize());
                break;
        }
        if (!ok)
            return HR_DAMAGED_DATA;
        // Without meshes the object step and the draw list are skipped, as in ReadScene.
        if (step.digest == kDigestElements && scene_.Meshes().empty())
            return S_OK;
    }
    return scene_.BuildDrawList() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CRenderScene::ReadTextureChunk() {
    if (!scene_.IsOpen())
        return E_FAIL;
    ReleaseTextures();
    CMMChankCheck check;
    // A scene without this chunk is valid: the call succeeds with the texture table already
    // emptied.
    if (!LoadChunk(check, ChunkTag("TXTR")))
        return S_OK;
    if (!DigestMatches(check, kDigestTextures))
        return E_FAIL;
    const SChunkNode& node = check.Nodes().front();
    return scene_.LoadTexture(check.DataOf(&node), node.DataSize()) ? S_OK : HR_DAMAGED_DATA;
}

// Unlike ReadScene, this also applies the projection and the fog, but only after the chunk has
// been read. When the chunk is absent the function succeeds earlier, and camera and fog keep the
// settings they had.
HRESULT CRenderScene::ReadInfoChunk() {
    if (!scene_.IsOpen())
        return E_FAIL;
    scene_.ReleaseCameras();
    CMMChankCheck check;
    if (!LoadChunk(check, ChunkTag("INFO")))
        return S_OK;
    if (!DigestMatches(check, kDigestInfo))
        return E_FAIL;
    const SChunkNode& node = check.Nodes().front();
    if (!scene_.ReadCameras(check.DataOf(&node), node.DataSize())) {
        // Drops whatever ReadCameras stored before it failed, so no partial camera list remains.
        scene_.ReleaseCameras();
        return E_FAIL;
    }
    (void)ApplyProjection();   // always 0
    (void)ApplyFogSettings();  // always 0
    return S_OK;
}

HRESULT CRenderScene::ReadMapChunk() {
    if (!scene_.IsOpen())
        return E_FAIL;
    scene_.ReleasePlaces();
    scene_.ReleaseNodes();
    CMMChankCheck check;
    if (!LoadChunk(check, ChunkTag("MAP ")))
        return S_OK;
    if (!DigestMatches(check, kDigestMap))
        return E_FAIL;
    const SChunkNode& node = check.Nodes().front();
    // Places or nodes that cannot be stored leave the map empty, not failed.
    if (!scene_.LoadPlaces(check.DataOf(&node), node.DataSize()) ||
        !scene_.LoadNodes(check.DataOf(&node), node.DataSize())) {
        scene_.ReleasePlaces();
        scene_.ReleaseNodes();
    }
    return S_OK;
}

HRESULT CRenderScene::GetViewSettings(SSceneViewSettings* out) const {
    *out = SSceneViewSettings{};
    // A missing block is no error; the caller gets the defaults of SSceneViewSettings.
    if (!scene_.HasProj())
        return S_OK;
    const SProjBlock p = scene_.Proj();
    out->maxPitch = p.maxPitch;
    out->minPitch = p.minPitch;
    out->minDistance = p.minDistance;
    out->maxDistance = p.maxDistance;
    out->fogEnabled = p.fogEnabled;
    out->fogColour = p.fogColour;
    out->fogEnd = p.fogEnd;
    out->fogStart = p.fogStart;
    out->bloomEnabled = p.bloomEnabled;
    out->bloomRadius = p.bloomRadius;
    out->bloomAddAlpha = p.bloomAddAlpha;
    out->bloomBaseAlpha = p.bloomBaseAlpha;
    out->colour = p.colour;
    return S_OK;
}

HRESULT CRenderScene::ApplyProjection() {
    // The block supplies the field of view and the two planes; the aspect is kSceneAspect either
    // way.
    if (scene_.HasProj()) {
        const SProjBlock p = scene_.Proj();
        SetCameraProjection(p.fieldOfView, kSceneAspect, p.nearPlane, p.farPlane);
    } else {
        SetCameraProjection(kDefaultFieldOfView, kSceneAspect, kDefaultNearPlane, kDefaultFarPlane);
    }
    return S_OK;
}

HRESULT CRenderScene::ApplyFogSettings() {
    if (!scene_.HasProj()) {
        // Only the switch is cleared. Mode, colour and range stay in fog_ as they were, and
        // DrawList passes the switch on at the next draw.
        fogEnabled_ = false;
        return S_OK;
    }
    const SProjBlock p = scene_.Proj();
    fog_.SetMode(gpu::rsv::FogLinear);
    fog_.SetColour(p.fogColour);
    fog_.SetRange(p.fogStart, p.fogEnd);
    fogEnabled_ = p.fogEnabled != 0;
    return S_OK;
}

void CRenderScene::SetCameraProjection(float fieldOfView, float aspect, float nearPlane,
                                       float farPlane) {
    projection_ = {fieldOfView, aspect, nearPlane, farPlane};
    camera_.SetProjection(fieldOfView, aspect, nearPlane, farPlane);
}

void CRenderScene::AdvanceAnimations(float milliseconds) {
    // Scripts count in seconds: 16 milliseconds become 0.016.
    const float seconds = static_cast<float>(milliseconds / 1000.0);
    // The loop runs over meshes, not objects, so a texture script advances once per call even when
    // several objects share its mesh.
    for (CRenderElementEx& mesh : scene_.Meshes()) {
        const std::uint32_t subsets = static_cast<std::uint32_t>(mesh.Subsets().size());
        // One counter covers both slots of each subset: i = 5 is subset 2, slot 1.
        for (std::uint32_t i = 0; i < 2 * subsets; ++i) {
            CRenderScript& script = mesh.Script(i / 2, i % 2);
            if (!script.IsActive())
                continue;
            SScriptTarget target;
            target.mesh = &mesh;
            target.subset = i / 2;
            target.slot = i % 2;
            script.Advance(seconds, target);
        }
    }
    // Here the target names an object instead of a mesh and subset, and the same target serves all
    // of the object's scripts.
    for (CRenderObject& object : scene_.Objects()) {
        SScriptTarget target;
        target.object = &object;
        for (CRenderScript& script : object.scripts) {
            if (!script.IsActive())
                continue;
            // Set for any object with an active script, whatever that script changes, and not
            // cleared in this function.
            object.moved = true;
            script.Advance(seconds, target);
        }
    }
}

HRESULT CRenderScene::AdvanceCamera(float milliseconds) {
    camera_.AdvanceScripts(static_cast<float>(milliseconds / 1000.0));
    return camera_.SetCamera();
}

// Returns 1 on success and 0 for an unknown index or a refused eye script. Eye and angle keys are
// handled apart: an empty key list leaves its slot and default as they were. When the eye script
// is refused, the angles are not touched, but stopAtEnd has already changed.
int CRenderScene::StartCamera(std::uint32_t index, bool loop) {
    auto& cameras = scene_.Cameras();
    if (index >= cameras.size())
        return 0;
    const SRenderCameraEntry& entry = cameras[index];
    camera_.stopAtEnd = !loop;
    if (!entry.eyeKeys.empty()) {
        if (!camera_.StartScript(0, static_cast<std::uint32_t>(entry.eyeKeys.size()),
                                 entry.eyeKeys.data()))
            return 0;
        camera_.SetDefaultEye(entry.eye);
    }
    if (!entry.angleKeys.empty()) {
        (void)camera_.StartScript(1, static_cast<std::uint32_t>(entry.angleKeys.size()),
                                  entry.angleKeys.data());  // slot 1 always exists
        camera_.SetDefaultAngles(entry.angles);
    }
    return 1;
}

int CRenderScene::StopCamera() {
    camera_.StopScripts();
    return 1;
}

void CRenderScene::ResetCamera() {
    camera_.ResetEye();
    camera_.SetOffset(0, 0, 0);
    // SetCamera follows the resets and the cleared offset, so that it works from all the new
    // values at once.
    camera_.ResetAngles();
    (void)camera_.SetCamera();  // the software device's transforms cannot fail
}

// Gives up only the file. The loaded tables and textures stay until ReleaseScene.
void CRenderScene::CloseFile() {
    reader_.reset();
    scene_.Detach();
}

// Leaves the file attached, which lets ReadScene call this first and still read its chunks.
// Objects, meshes and materials go in the same order as in ReadSurfaceChunk.
void CRenderScene::ReleaseScene() {
    scene_.ReleaseObjects();
    scene_.ReleaseMeshes();
    scene_.Materials().Clear();
    scene_.ReleasePlaces();
    scene_.ReleaseNodes();
    scene_.ReleaseCameras();
    ReleaseTextures();
}

void CRenderScene::ReleaseTextures() {
    // The materials drop their references first, so none still holds a texture when the table and
    // the store are emptied.
    UnbindMaterialTextures();
    scene_.Textures().Clear();
    textures_.ReleaseAll();
}

void CRenderScene::UnbindMaterialTextures() {
    for (std::size_t i = 0; i < scene_.Materials().Count(); ++i) {
        SRenderMaterial* m = scene_.Materials().SelectIndex(i);
        m->texture1.reset();
        m->texture2.reset();
    }
    // RestorTexture sets this again once the materials have their textures back.
    texturesBound_ = false;
}

// Prepares the texture store and loads into it, or queues the load. Nothing reaches the materials
// yet: UpdateTexture does that when loading has finished.
HRESULT CRenderScene::LoadTexture(bool synchronous) {
    // A scene without textures is not a failure: the message is recorded, but the result is S_OK.
    if (scene_.Textures().Count() == 0) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::LoadTexture",
                   text::Cp932("テクスチャ情報がありません。処理はスキップされます。"));
        lastError_ = S_OK;
        return S_OK;
    }
    if (!hasPath1_) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::LoadTexture",
                   text::Cp932("ファイルがまだオープンされていません。"));
        lastError_ = E_INVALIDARG;
        return E_INVALIDARG;
    }
    // "<data folder><folder>\<name>0000.4ag" from path 1 (folder\name.ext).
    const std::size_t slash = path1_.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? "" : path1_.substr(0, slash + 1);
    const std::string name = FileNamePart(path1_.c_str(), false);
    // For "pack\room.y" this is the data folder followed by "pack\room0000.4ag". Nothing is put
    // between the data folder and the rest, so HdDataFolder has to end in its separator. A path
    // without a backslash gives an empty folder part.
    const std::string container = std::string(lib::HdDataFolder()) + folder + name + "0000.4ag";
    // Of the archive's path only the file name is kept, with its extension, and looked for in the
    // data folder.
    const std::string archive =
        hasPath0_ ? std::string(lib::HdDataFolder()) + FileNamePart(path0_.c_str(), true) : "";
    HRESULT hr = textures_.SetupFromTable(&scene_.Textures());
    if (Failed(hr)) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::LoadTexture",
                   text::Cp932("テクスチャリストのセットアップに失敗しました。"));
        lastError_ = hr;
        return hr;
    }
    const char* archivePath = hasPath0_ ? archive.c_str() : nullptr;
    // In the asynchronous form S_OK means only that the work was registered; the outcome of the
    // load comes later, through IsTextureLoadingFinished.
    hr = synchronous ? textures_.LoadTexture(archivePath, container.c_str(), 0)
                     : textures_.LoadTextureAS(archivePath, container.c_str());
    if (Failed(hr)) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::LoadTexture",
                   synchronous
                       ? text::Cp932("テクスチャの同期ロードに失敗しました。")
                       : text::Cp932("テクスチャの非同期ロードのワーカー登録に失敗しました。"));
        lastError_ = hr;
        return hr;
    }
    return S_OK;
}

bool CRenderScene::IsTextureLoadingFinished(HRESULT* error) {
    return textures_.IsLoadingFinished(error);
}

// Meant to be called again until loading is done: HR_NOT_READY means still loading, while an error
// of the load itself is returned as it is. After a successful update the textures are bound
// through RestorTexture.
HRESULT CRenderScene::UpdateTexture() {
    HRESULT error = S_OK;
    if (!textures_.IsLoadingFinished(&error))
        return Failed(error) ? error : HR_NOT_READY;
    const HRESULT hr = textures_.UpdateAll();
    if (Failed(hr)) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::UpdateTexture",
                   text::Cp932("テクスチャの Update 更新に失敗しました。"));
        return hr;
    }
    return RestorTexture();
}

HRESULT CRenderScene::RestorTexture() {
    HRESULT error = S_OK;
    if (!textures_.IsLoadingFinished(&error))
        return Failed(error) ? error : HR_NOT_READY;
    // The binding has two links: the store's textures go into the scene's table, and the materials
    // then take them from the table. The order cannot be swapped, and texturesBound_ is set only
    // after both.
    const HRESULT hr = textures_.BindToTable();
    if (Failed(hr)) {
        SetMessage(kSourceFile, __LINE__, "CRenderScene::RestorTexture",
                   text::Cp932("テクスチャの関連づけに失敗しました。"));
        return hr;
    }
    scene_.Materials().BindTextures(scene_.Textures());
    texturesBound_ = true;
    return S_OK;
}

// The materials let go of their textures before the store gives them up. RestorTexture is what
// binds materials again afterwards.
std::uint32_t CRenderScene::SurrenderTextures() {
    UnbindMaterialTextures();
    return textures_.SurrenderAll();
}

std::uint32_t CRenderScene::RequestSurrenderTextures() {
    UnbindMaterialTextures();
    return textures_.RequestSurrenderAll();
}

const char* CRenderScene::GetCameraName(std::uint32_t index) const {
    const auto& cameras = scene_.Cameras();
    return index < cameras.size() ? cameras[index].name.c_str() : nullptr;
}

// Counts the eye keys alone. A camera with only angle keys gives 0, the same as an unknown index.
std::uint32_t CRenderScene::GetCameraKeyCount(std::uint32_t index) const {
    const auto& cameras = scene_.Cameras();
    return index < cameras.size() ? static_cast<std::uint32_t>(cameras[index].eyeKeys.size()) : 0;
}

// The index follows the scene's object table, not the priority order of the draw list, so objects
// left out of the list for a negative priority can be reached too. Without a draw list the result
// is null even if objects were loaded.
CRenderObject* CRenderScene::GetObject(std::uint32_t index) {
    if (scene_.DrawList() == nullptr || index >= scene_.Objects().size())
        return nullptr;
    return &scene_.Objects()[index];
}

}  // namespace talvenia::engine

namespace talvenia::engine {

HRESULT CRenderScene::SetupDeviceStates(const gpu::Caps* caps, gpu::Device* device) {
    if (device == nullptr)
        return E_FAIL;
    // The program's device has no depth buffer of its own: the 3D scenes
    // bring one of the render target's size, which the 2D drawing ignores.
    gpu::SurfacePtr depth;
    // An existing depth surface is used as it stands. A new one has no defined contents, so it is
    // cleared to 1.0, the far end of the depth range, where the first pixels drawn pass the
    // less-or-equal test.
    if (Failed(device->GetDepthStencilSurface(&depth)) || depth == nullptr) {
        gpu::SurfacePtr target;
        if (Failed(device->GetRenderTarget(0, &target)) || target == nullptr ||
            Failed(device->CreateDepthStencilSurface(target->Width(), target->Height(),
                                                     gpu::fmt::D24X8, &depth)) ||
            Failed(device->SetDepthStencilSurface(depth)) ||
            Failed(device->Clear(0, nullptr, gpu::clearflag::ZBuffer, 0, 1.0f, 0)))
            return E_FAIL;
    }
    device->SetRenderState(gpu::rs::Lighting, 0);
    device->SetRenderState(gpu::rs::ZEnable, 1);
    device->SetRenderState(gpu::rs::ZFunc, gpu::rsv::CmpLessEqual);
    if (Failed(InitRenderStateCache(caps, device)))
        return E_FAIL;
    // Set only after the steps that can fail, so a first setup that fails leaves no device and the
    // draw functions return early.
    device_ = device;
    camera_.SetDevice(device);
    fog_.SetDevice(device);
    return S_OK;
}

void CRenderScene::ReleaseStateBlock() {
    ReleaseSharedStateBlock();
}

// Draws the objects in list order, either all of them or, when tagged, those whose mesh tag equals
// the given one. An error ends the walk; it keeps its code for a tagged draw and becomes E_FAIL
// otherwise.
HRESULT CRenderScene::DrawList(const char* tag, bool tagged, bool cull, bool forceCull,
                               const gpu::Matrix* parent) {
    if (Failed(camera_.SetCamera()))
        return E_FAIL;
    (void)SetRenderStateCached(gpu::rs::FogEnable, fogEnabled_ ? 1 : 0);  // a cached number
    if (Failed(fog_.SetFogEnable(fogEnabled_, true)))
        return E_FAIL;
    // A null tag becomes the empty one, which selects the meshes whose names have no angle
    // brackets. A mesh named "box<glass>01" is selected by "glass".
    const std::string wanted = tag != nullptr ? tag : "";
    for (CRenderObject* object : scene_.DrawList()->Objects()) {
        if (tagged && (object->mesh == nullptr || MeshTag(object->mesh->Name()) != wanted))
            continue;
        const HRESULT hr = DrawRenderObject(device_, *object, parent, cull, forceCull, nullptr);
        // The callers return on failure before their own capture, so the states set so far are
        // captured here.
        if (Failed(hr)) {
            (void)CaptureStateBlock();  // the block exists: SetupDeviceStates made it
            return tagged ? hr : E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CRenderScene::Draw(float milliseconds, const gpu::Matrix* parent) {
    // This return comes before AdvanceAnimations, so the scripts stand still while the scene
    // cannot be drawn.
    if (scene_.DrawList() == nullptr || device_ == nullptr || !Drawable())
        return S_OK;
    (void)ApplyStateBlock();  // none after a release: the device keeps its states
    if (hardwareVertexProcessing_)
        (void)device_->SetSoftwareVertexProcessing(false);  // one path here: only the state
    AdvanceAnimations(milliseconds);
    const HRESULT hr = DrawList(nullptr, false, false, false, parent);
    if (Failed(hr))
        return hr;
    (void)CaptureStateBlock();
    return S_OK;
}

// Does not advance the animations, so several tags can be drawn one after another for the same
// moment of the scene.
HRESULT CRenderScene::DrawObject(const char* tag, bool cull, bool forceCull,
                                 const gpu::Matrix* parent) {
    if (scene_.DrawList() == nullptr || device_ == nullptr || !Drawable())
        return S_OK;
    (void)ApplyStateBlock();  // as in Draw
    const HRESULT hr = DrawList(tag, true, cull, forceCull, parent);
    if (Failed(hr))
        return hr;
    (void)CaptureStateBlock();
    return S_OK;
}

HRESULT CRenderScene::DrawCulled(bool forceCull, float milliseconds, const gpu::Matrix* parent) {
    if (scene_.DrawList() == nullptr || device_ == nullptr || !Drawable())
        return S_OK;
    (void)ApplyStateBlock();  // as in Draw
    // The scripts move the objects before the culling, so the visible triangles are chosen for the
    // positions this frame shows.
    AdvanceAnimations(milliseconds);
    const HRESULT hr = DrawList(nullptr, false, true, forceCull, parent);
    if (Failed(hr))
        return hr;
    (void)CaptureStateBlock();
    return S_OK;
}

}  // namespace talvenia::engine
