#pragma once
// Owns the objects of a story scene and the module factories, and turns the
// scene into bytes and back. A manager without graphics (never initialised,
// or initialised with none) is inactive: it holds no live objects and keeps
// its scene as stored bytes instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/advobject/Module.h"
#include "engine/advobject/Object.h"
#include "lib/base/HResult.h"
#include "lib/container/LinkList.h"
#include "lib/util/DirtyArea.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::engine {
class CTaskController;
class CGraphics;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvObject {

// Draw priority of an object task from its layer bits and 24-bit priority.
std::uint32_t MakeDrawPriority(std::uint32_t flags, std::uint32_t priority);

constexpr std::uint32_t kObjectMovePriority = 10;
// The empty scene: both headers with count 0.
constexpr std::uint32_t kSceneHeaderSize = 10;

class CManager {
public:
    CManager() = default;
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    HRESULT Initialize(std::uint32_t width, std::uint32_t height, CTaskController* controller,
                       CGraphics* graphics, std::uint32_t poolSize);
    void Reset();
    bool IsActive() const { return controller_ != nullptr; }
    CGraphics* GetGraphics() const { return graphics_; }

    CObject* CreateObject(std::uint32_t id, std::uint32_t priority, std::uint32_t flags,
                          const char* name);
    HRESULT RegisterObject(CObject* object);
    CObject* FindObject(std::uint32_t id);
    [[nodiscard]] bool DeleteObjectById(std::uint32_t id);
    [[nodiscard]] bool DeleteObject(CObject* object);
    void DeleteAllObjects();
    // Live objects in list order.
    std::vector<CObject*> Objects();

    HRESULT RegisterModuleCreator(std::uint32_t typeId, ModuleCreator creator);
    ModuleCreator FindModuleCreator(std::uint32_t typeId);
    CModule* CreateModule(std::uint32_t typeId);
    // Registered type ids, ascending.
    std::vector<std::uint32_t> ModuleTypes();

    // A buffer must be set up; an inactive manager takes only null. Every
    // object's image is composed again into a new buffer.
    bool SetImageBuffer(class CImageBuffer* buffer);
    CImageBuffer* GetImageBuffer() const { return imageBuffer_; }
    // Forwarded to the attached buffer; HR_NOT_READY without one.
    HRESULT AllocImageCells(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                            std::uint16_t* cellId);
    HRESULT AllocImageCellsAt(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                              std::uint16_t* cellId);
    HRESULT FreeImageCells(std::uint16_t cellId);

    // The scratch list of rectangles objects collect while they update, from
    // a pool of the pool size; false when no node can be had.
    bool AddWorkDirtyRect(const SDirtyRect& rect);
    void ReleaseWorkDirtyRects();
    template <class F>
    void ForEachWorkDirtyRect(F f) {
        for (auto* n = workDirtyRects_.First(); n != workDirtyRects_.End(); n = n->Next())
            f(static_cast<const SDirtyRect&>(n->value));
    }
    std::size_t WorkDirtyRectCount() const { return workDirtyRects_.Count(); }
    std::size_t PooledWorkDirtyRects() const { return workDirtyRects_.PooledCount(); }
    std::uint32_t GetPoolSize() const { return poolSize_; }

    HRESULT AddPreset(CPresetModuleSet* preset);
    CPresetModuleSet* FindPreset(std::uint32_t id);
    void DeleteAllPresets();

    // Scene bytes and the "AdvM" chunk.
    HRESULT SaveScene(std::vector<std::uint8_t>* bytes);
    HRESULT LoadScene(const std::vector<std::uint8_t>* bytes);
    HRESULT WriteSaveChunk(IRWFile* file);
    HRESULT ReadSaveChunk(IRFile* file);
    HRESULT CopySceneFrom(CManager* other);
    // RestartFromSave of every object in list order; the first failure.
    HRESULT RestartAllObjects();
    HRESULT ResetStoredObjectScene();
    const std::vector<std::uint8_t>& StoredScene() const { return storedScene_; }

private:
    void DestroyObject(CObject* object);
    HRESULT LoadSceneBytes(const std::uint8_t* data, std::uint32_t size);
    HRESULT ReadHeader(const std::uint8_t** cursor, std::uint32_t* remaining, const char tag[4],
                       std::uint32_t* count);
    HRESULT ReadPresets(const std::uint8_t** cursor, std::uint32_t* remaining);
    HRESULT ReadObjects(const std::uint8_t** cursor, std::uint32_t* remaining);

    CTaskController* controller_ = nullptr;
    CGraphics* graphics_ = nullptr;
    std::uint32_t poolSize_ = 0;
    CImageBuffer* imageBuffer_ = nullptr;
    // Sentinels of the rings whose nodes are the objects and presets.
    ObjectNode objects_;
    ObjectNode presets_;
    struct Creator {
        std::uint32_t typeId;
        ModuleCreator creator;
    };
    std::vector<Creator> creators_;  // ascending type id
    std::vector<std::uint8_t> storedScene_;
    CLinkList<std::uint16_t, SDirtyRect> workDirtyRects_;
    CDirtyArea workDirtyArea_;
};

// The one live manager of the program. Threads: the initial load job sets
// it up on the worker while the main thread waits (see CThreadJob_Initial);
// the main thread only after that.
CManager& GetObjectManager();
// The area's reset: the live manager emptied and inactive, no factories.
void ResetSceneObjectState();

}  // namespace talvenia::engine::AdvObject
