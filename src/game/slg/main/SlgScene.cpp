/*
 * Wraps one renderer scene in a holder and keeps the map's shared texture lists and child tables
 * behind free functions. A scene is opened as an archive member and its chunks are read; textures
 * that are still loading are picked up by a later UpdateTexture. The shared lists go a similar
 * way: set up, loaded, polled, updated, and surrendered while something covers the map. The state
 * sits in SlgMainState and SlgSharedLists, so the functions act on the same lists and tables
 * whoever calls them.
 */
#include "game/slg/main/SlgScene.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgModel.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

using engine::CTalveniaTextureList;
using engine::TaskAppHooks;

namespace {

// The prefix the renderer gives a scene's textures in "WED.arc": the data
// folder and the archive's name as a folder.
std::string TexturePath(const char* name) {
    // For "SIt.4ag" this gives the data folder followed by "WED\SIt.4ag". No separator is added
    // after the folder, so the folder string has to bring its own.
    return std::string(lib::HdDataFolder()) + "WED\\" + name;
}

std::string ArchivePath() {
    return std::string(lib::HdDataFolder()) + kSlgSceneArchive;
}

HRESULT StartupList(CTalveniaTextureList& list, std::uint32_t count) {
    if (const HRESULT hr = list.Startup(count); Failed(hr))
        return hr;
    // Entry i gets i as its number, and the first failure leaves the later entries unset.
    for (std::uint32_t i = 0; i < count; ++i)
        if (const HRESULT hr = list.SetTextureParam(i, static_cast<std::int32_t>(i), nullptr);
            Failed(hr))
            return hr;
    return S_OK;
}

HRESULT LoadList(CTalveniaTextureList& list, const char* container, bool* started) {
    const std::string path = TexturePath(container);
    // The flag is set only when the load was accepted, and a failure leaves it as it was. It means
    // begun, not finished; the end has to be polled on the list.
    if (const HRESULT hr = list.LoadTextureAS(ArchivePath().c_str(), path.c_str()); Failed(hr))
        return hr;
    *started = true;
    return S_OK;
}

// The destination's size decides how many bytes are copied, so changing a field's type in the
// model changes what is read from the record. The memcpy also makes no demand on the alignment of
// the source.
template <class T, std::size_t N>
void ReadField(T (&to)[N], const std::uint8_t* from) {
    std::memcpy(to, from, sizeof(to));
}

template <class T>
void ReadField(T& to, const std::uint8_t* from) {
    std::memcpy(&to, from, sizeof(to));
}

// The renderer keeps a point's record from byte 8 on in three blocks: the
// fields up to the two value blocks, then each value block.
SScenePoint ToModelPoint(const engine::SScenePoint& from) {
    SScenePoint to;
    to.nameLength = from.nameLength;
    to.name = from.name;
    const auto s = [&from](std::size_t recordOffset) {
        // Offsets are counted from the start of the record while stat begins at its byte 8, so
        // s(12) points at stat byte 4.
        return from.stat.data() + recordOffset - 8;
    };
    ReadField(to.pointNumber, s(8));
    ReadField(to.kindOwner, s(12));
    ReadField(to.valueC, s(16));
    ReadField(to.valueDE, s(20));
    ReadField(to.capacity, s(24));
    ReadField(to.valueV, s(28));
    ReadField(to.ip, s(32));
    ReadField(to.artifactSlots, s(36));
    ReadField(to.pairs, s(38));
    ReadField(to.values, s(72));
    ReadField(to.neighbourIndex, s(104));
    ReadField(to.reserved120, s(120));
    // ReadField copies as many bytes as the destination holds, so a block larger than prm1 would
    // read past its end; the build stops if the two sizes differ.
    static_assert(sizeof(to.blocks[0]) == std::tuple_size_v<decltype(from.prm1)>);
    ReadField(to.blocks[0], from.prm1.data());
    ReadField(to.blocks[1], from.prm2.data());
    std::copy(std::begin(from.position), std::end(from.position), std::begin(to.position));
    return to;
}

SSceneNode ToModelNode(const engine::SSceneNode& from) {
    SSceneNode to;
    to.linkFlags = static_cast<std::int32_t>(from.stat[0]);
    to.endA = static_cast<std::int32_t>(from.stat[1]);
    to.endB = static_cast<std::int32_t>(from.stat[2]);
    to.pathCount = static_cast<std::int32_t>(from.stat[3]);
    // The link slots are copied up to the maximum whatever pathCount says, so slots beyond the
    // count come along too.
    for (std::size_t i = 0; i < engine::kMaxNodeLinks; ++i)
        std::memcpy(to.path[i], from.links[i].data(), sizeof(to.path[i]));
    return to;
}

}  // namespace

// ---- the scene holder --------------------------------------------------------

CSLGScene::CSLGScene() {
    ++SlgMainState().sceneUsers;
}

CSLGScene::~CSLGScene() {
    // The scene is closed before the count drops. With two holders alive, destroying one leaves 1
    // and the state block stays; destroying the second reaches 0 and releases it.
    Close();
    if (--SlgMainState().sceneUsers == 0)
        scene_.ReleaseStateBlock();
}

std::uint32_t CSLGScene::UserCount() {
    return SlgMainState().sceneUsers;
}

void CSLGScene::Close() {
    scene_.CloseFile();
    scene_.ReleaseScene();
    scene_.ReleaseTextures();
    // The table holds pointers into the scene just released, so it has to go with it.
    objectCount_ = 0;
    objects_.clear();
}

void CSLGScene::Release() {
    scene_.CloseFile();
}

// A chunk that does not read is damaged installed data, named by its
// archive and member.
HRESULT CSLGScene::Fail(const CSourceLocation& where, HRESULT hr) {
    // The caller gets the original code back, and it is logged first, while the member report and
    // the fatal report both carry HR_DAMAGED_DATA.
    Report(hr, where, ReportLevel::Error, "damaged scene");
    (void)lib::ReportMemberFailure(where, HR_DAMAGED_DATA, archive_.c_str(), name_.c_str());
    (void)FatalHr(where, HR_DAMAGED_DATA, nullptr);
    return hr;
}

HRESULT CSLGScene::OpenFile(const char* archive, const char* fileName) {
    // This closes the file of an earlier open only; a scene and textures already read stay until
    // Close.
    Release();
    // Both names are stored before the open because the report below and later ones from Fail take
    // them from here. Null becomes an empty string.
    name_ = fileName != nullptr ? fileName : "";
    archive_ = archive != nullptr ? archive : "";
    if (const HRESULT hr = scene_.OpenFile(archive, fileName); Failed(hr)) {
        (void)lib::ReportMemberFailure(SRCLOC, hr, archive_.c_str(), name_.c_str());
        // A member that is missing keeps its own class; anything else is damage.
        TaskAppHooks().ReportFatalHr(
            SRCLOC, hr == HR_FILE_NOT_FOUND || hr == HR_PATH_NOT_FOUND ? hr : HR_DAMAGED_DATA);
        return hr;
    }
    return S_OK;
}

HRESULT CSLGScene::ReadInfo() {
    if (const HRESULT hr = scene_.ReadInfoChunk(); Failed(hr))
        return Fail(SRCLOC, hr);
    return S_OK;
}

HRESULT CSLGScene::ReadMap() {
    if (const HRESULT hr = scene_.ReadMapChunk(); Failed(hr))
        return Fail(SRCLOC, hr);
    return S_OK;
}

HRESULT CSLGScene::LoadTexture(bool synchronous) {
    // A chunk that does not read is reported as damage, but a load that fails after it keeps its
    // own code in the fatal report.
    if (const HRESULT hr = scene_.ReadTextureChunk(); Failed(hr))
        return Fail(SRCLOC, hr);
    if (const HRESULT hr = scene_.LoadTexture(synchronous); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", name_.c_str());
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CSLGScene::LoadObject() {
    if (const HRESULT hr = scene_.ReadSurfaceChunk(); Failed(hr))
        return Fail(SRCLOC, hr);
    // The table keeps addresses inside the scene's own vector, so they hold only while that vector
    // neither grows nor is released. A further call builds the table anew.
    std::vector<engine::CRenderObject>& objects = scene_.Scene().Objects();
    objectCount_ = static_cast<std::int32_t>(objects.size());
    objects_.clear();
    objects_.reserve(objects.size());
    for (engine::CRenderObject& object : objects)
        objects_.push_back(&object);
    return S_OK;
}

bool CSLGScene::IsLoadTextureFinish(HRESULT* error) {
    return scene_.IsTextureLoadingFinished(error);
}

HRESULT CSLGScene::Startup() {
    return engine::SLGSetDefaultFilter();
}

HRESULT CSLGScene::UpdateTexture() {
    HRESULT error = S_OK;
    // Still loading is no failure: the call returns S_OK without updating anything, so S_OK alone
    // does not show that the textures are ready.
    if (!scene_.IsTextureLoadingFinished(&error))
        return Failed(error) ? Fail(SRCLOC, error) : S_OK;
    if (const HRESULT hr = scene_.UpdateTexture(); Failed(hr))
        return Fail(SRCLOC, hr);
    return S_OK;
}

HRESULT CSLGScene::Draw(float milliseconds) {
    if (const HRESULT hr = scene_.Draw(milliseconds, nullptr); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", name_.c_str());
        return hr;
    }
    return S_OK;
}

HRESULT CSLGScene::SurrenderTextures() {
    (void)scene_.SurrenderTextures();
    return S_OK;
}

HRESULT CSLGScene::RequestSurrenderTextures() {
    (void)scene_.RequestSurrenderTextures();
    return S_OK;
}

HRESULT CSLGScene::RestoreTextures() {
    return scene_.RestorTexture();
}

std::uint32_t CSLGScene::GetCameraCount() const {
    return static_cast<std::uint32_t>(
        const_cast<engine::CRenderScene&>(scene_).Scene().Cameras().size());
}

const engine::SRenderCameraEntry* CSLGScene::GetCamera(std::uint32_t index) {
    const auto& cameras = scene_.Scene().Cameras();
    return index < cameras.size() ? &cameras[index] : nullptr;
}

engine::CRenderObject* CSLGScene::GetObject(std::int32_t index) {
    // Before LoadObject and after Close the count is 0, so each index gives null.
    return index >= 0 && index < objectCount_ ? objects_[static_cast<std::size_t>(index)] : nullptr;
}

HRESULT CSLGScene::GetMapScene(SMapScene* out) const {
    if (out == nullptr)
        return E_INVALIDARG;
    auto& objects = const_cast<engine::CRenderScene&>(scene_).Scene();
    out->name = name_;
    // Emptied first, so that a target used before does not keep points or nodes of another scene.
    out->points.clear();
    out->nodes.clear();
    for (const engine::SScenePoint& point : objects.Places())
        out->points.push_back(ToModelPoint(point));
    for (const engine::SSceneNode& node : objects.Nodes())
        out->nodes.push_back(ToModelNode(node));
    return S_OK;
}

HRESULT LoadMapSceneData(const char* sceneFile, SMapScene* out) {
    // While it lives the holder counts as a scene user; if it is the only one, its end also
    // releases the state block.
    CSLGScene scene;  // released on every path
    if (const HRESULT hr = scene.OpenFile(kSlgSceneArchive, sceneFile); Failed(hr))
        return hr;
    if (const HRESULT hr = scene.ReadMap(); Failed(hr))
        return hr;
    return scene.GetMapScene(out);
}

void InstallSlgMapScenes() {
    SetMapSceneSource(&LoadMapSceneData);
}

// ---- the child tables --------------------------------------------------------

CTaskInfo** SlgChildSlots() {
    // Gives the raw table without a range check, so that callers can pass a slot's address to a
    // task maker; the index has to be below kSlgChildSlots.
    return SlgMainState().childTasks.data();
}

CTaskInfo* GetChildTask(std::int32_t slot) {
    return slot >= 0 && slot < kSlgChildSlots
               ? SlgMainState().childTasks[static_cast<std::size_t>(slot)]
               : nullptr;
}

void SetSLGChildValue(std::int32_t index, std::uint32_t value) {
    // An index out of range is dropped here and reads as 0 in GetSLGChildValue, which a stored 0
    // also does.
    if (index >= 0 && index < kSlgChildSlots)
        SlgMainState().childValues[static_cast<std::size_t>(index)] = value;
}

std::uint32_t GetSLGChildValue(std::int32_t index) {
    return index >= 0 && index < kSlgChildSlots
               ? SlgMainState().childValues[static_cast<std::size_t>(index)]
               : 0;
}

// ---- the shared lists ----------------------------------------------------------

HRESULT LoadCommonTexture() {
    if (const HRESULT hr = StartupList(SlgSharedLists().common, kCommonTextureCount); Failed(hr))
        return hr;
    bool started = false;
    return LoadList(SlgSharedLists().common, "SIt.4ag", &started);
}

bool IsLoadCommonTextureFinish(HRESULT* error) {
    return SlgSharedLists().common.IsLoadingFinished(error);
}

CVTexture* GetCommonTexture(std::uint32_t index) {
    HRESULT error = S_OK;
    // A failed load looks the same as an unfinished one here, since the error stays local;
    // IsLoadCommonTextureFinish passes it on.
    if (index >= kCommonTextureCount || !SlgSharedLists().common.IsLoadingFinished(&error))
        return nullptr;
    return SlgSharedLists().common.GetTexture(index);
}

HRESULT UpdateCommonTexture(bool keepMarks) {
    if (!keepMarks)
        if (const HRESULT hr = SlgDisplays().SetupPlaceInfoTextures(); Failed(hr))
            return hr;
    CTalveniaTextureList& list = SlgSharedLists().common;
    HRESULT error = S_OK;
    // Unlike CSLGScene::UpdateTexture, a list still loading is a failure here, HR_NOT_READY.
    // Without keepMarks the place window's textures have already been set up by then.
    if (!list.IsLoadingFinished(&error))
        return Failed(error) ? error : HR_NOT_READY;
    // With keepMarks entries 0 to 3 are made again, otherwise 0 to 12.
    const std::uint32_t count = keepMarks ? kCommonMarkTextures : kCommonTextureCount;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const HRESULT hr = list.UpdateTexture(i); Failed(hr))
            return hr;
    return S_OK;
}

void RequestSurrenderCommonTexture() {
    (void)SlgSharedLists().common.RequestSurrenderAll();
}

void SurrenderCommonTexture() {
    (void)SlgSharedLists().common.SurrenderAll();
}

HRESULT SLGSurrenderCommonForEvent() {
    // Entries 4 to 12 are released; 0 to 3 stay usable for the map under the scene.
    for (std::uint32_t i = kCommonMarkTextures; i < kCommonTextureCount; ++i)
        SlgSharedLists().common.SurrenderOne(i);
    return SlgDisplays().ReleasePlaceInfoTextures();
}

HRESULT StartupArtifactEffects() {
    // Cleared first, so that the flag reads false even if the startup fails.
    SlgSharedLists().artifactStarted = false;
    return StartupList(SlgSharedLists().artifactEffects, kArtifactEffectCount);
}

HRESULT StartupMoveEffects() {
    SlgSharedLists().moveStarted = false;
    return StartupList(SlgSharedLists().moveEffects, kMoveEffectCount);
}

HRESULT LoadArtifactEFTexture() {
    return LoadList(SlgSharedLists().artifactEffects, "ArtifactEF0000.4ag",
                    &SlgSharedLists().artifactStarted);
}

HRESULT LoadMoveEFTexture() {
    return LoadList(SlgSharedLists().moveEffects, "MoveEF0000.4ag", &SlgSharedLists().moveStarted);
}

bool IsArtifactEFLoadStarted() {
    return SlgSharedLists().artifactStarted;
}

bool IsMoveEFLoadStarted() {
    return SlgSharedLists().moveStarted;
}

engine::CTalveniaTextureList& MoveEffectTextures() {
    return SlgSharedLists().moveEffects;
}

engine::CTalveniaTextureList& ArtifactEffectTextures() {
    return SlgSharedLists().artifactEffects;
}

engine::CMMD3DCamera& SlgMapCamera() {
    return SlgMainState().mapCamera;
}

void SLGResetGlobals() {
    // Only the pointers are forgotten; no task is ended here. The effect lists are left to
    // SLGReleaseEffectTextures.
    SlgMainState().childTasks.fill(nullptr);
    SlgMainState().childValues.fill(0);
    SlgSharedLists().common.ReleaseAll();
}

void SLGReleaseEffectTextures() {
    SlgSharedLists().artifactEffects.ReleaseAll();
    SlgSharedLists().moveEffects.ReleaseAll();
    // The flags fall with the lists, or a later query would take a released list for one whose
    // load has begun.
    SlgSharedLists().artifactStarted = false;
    SlgSharedLists().moveStarted = false;
}

}  // namespace talvenia::game::slg
