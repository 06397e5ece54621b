#pragma once
// One picture of a story scene with its own task node: its saved parameter
// block, its modules in three orders (id, update, filter) and its place in
// the manager's object list, of which it is itself the node.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/advobject/Module.h"
#include "engine/advobject/RectArrangement.h"
#include "engine/graphics/Texture.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/container/LinkList.h"
#include "lib/image/Gaf4Contents.h"
#include "lib/util/DirtyArea.h"
#include "lib/util/MosaicArea.h"

namespace talvenia::engine::AdvObject {

class CManager;

// The saved byte layout of an object's parameters.
#pragma pack(push, 1)
struct SObjectParam {
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t anchorX = 0, anchorY = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    std::uint32_t priority = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    std::int32_t imageId = -1;
    std::int32_t frame = 0;
    std::uint16_t cellId = 0xFFFF;
    std::uint32_t cellPage = 0;
    std::uint16_t cellColumn = 0, cellRow = 0;
    std::int32_t scaleX = 100, scaleY = 100;
    std::int16_t rotation = 0;
    std::int16_t opacity = 255;
    std::uint8_t blend = 0;
    std::uint32_t colour = 0xFFFFFF;
};
#pragma pack(pop)
static_assert(sizeof(SObjectParam) == 95, "the saved parameter block is 95 bytes");

// Parameter flag bits.
constexpr std::uint32_t kFlagAnchorMask = 0x0F;
constexpr std::uint32_t kFlagLayerMask = 0x30;
constexpr std::uint32_t kFlagVisible = 0x100;
constexpr std::uint32_t kFlagReuse = 0x200;  // CreateObject only, never stored
constexpr std::uint32_t kFlagNeverSaved = 0x400;
constexpr std::uint32_t kFlagClip = 0x800;
constexpr std::uint32_t kFlagTrimX = 0x1000;
constexpr std::uint32_t kFlagTrimY = 0x2000;
constexpr std::uint32_t kFlagVariantMask = 0x1C000;

// State bits (never saved).
constexpr std::uint32_t kStateDirty = 0x01;
constexpr std::uint32_t kStateRecordBuilt = 0x02;
constexpr std::uint32_t kStateReload = 0x08;
constexpr std::uint32_t kStateReplaced = 0x10;
constexpr std::uint32_t kStateSamePlace = 0x20;
constexpr std::uint32_t kStateHold = 0x40;
constexpr std::uint32_t kStateLoaded = 0x80;
constexpr std::uint32_t kStateRestoring = 0x100;

constexpr std::uint16_t kNoCell = 0xFFFF;
// Worker job ids are never this.
constexpr std::uint32_t kNoJob = 0xFFFFFFFFu;
// Bound of the mosaic lists: the atlas page.
constexpr std::int32_t kMosaicBound = 1024;
// Bank of an image id, the id taken as unsigned so that -1 is in no bank.
constexpr std::uint32_t ImageBank(std::int32_t imageId) {
    return static_cast<std::uint32_t>(imageId) / 10'000'000u;
}

// Per-frame contributions of the motion modules.
struct SObjectDeltas {
    std::int32_t dx = 0, dy = 0;
    std::int32_t sx = 100, sy = 100;
    std::int16_t rotation = 0;
};

using ObjectNode = CLinkListNode<std::uint32_t, class CObject*>;

class CObject : public ObjectNode, public ITaskWork {
public:
    // The saved name keeps at most this many bytes and a terminator.
    static constexpr std::size_t kSavedNameBytes = 32;
    // "OBJC": tag, parameters, name, module count, CRC.
    static constexpr std::uint32_t kObjcSize = 4 + sizeof(SObjectParam) + kSavedNameBytes + 4 + 2;
    // "OMod": tag, type id, CRC.
    static constexpr std::uint32_t kOmodSize = 7;

    CObject();
    ~CObject() override;
    const char* GetClassName() const override { return "CObject"; }

    CManager* GetManager() const { return manager_; }
    void SetManager(CManager* manager) { manager_ = manager; }
    const std::string& GetName() const { return name_; }
    void SetName(const char* name) { name_ = name ? name : ""; }
    const SObjectParam& Param() const { return param_; }
    SObjectParam& MutableParam() { return param_; }
    std::uint32_t GetId() const { return param_.id; }
    std::uint32_t GetState() const { return state_; }
    void SetStateBits(std::uint32_t bits) { state_ |= bits; }
    void ClearStateBits(std::uint32_t bits) { state_ &= ~bits; }
    const SObjectDeltas& Deltas() const { return deltas_; }
    SObjectDeltas& MutableDeltas() { return deltas_; }
    CTaskInfo* GetTask() const { return task_; }

    // Setters; the clamps are those of the saved fields.
    void SetPosition(std::int32_t x, std::int32_t y);
    void SetOffset(std::int32_t x, std::int32_t y) {
        param_.offsetX = x;
        param_.offsetY = y;
    }
    void SetScale(std::int32_t x, std::int32_t y) {
        param_.scaleX = x;
        param_.scaleY = y;
    }
    bool SetSize(std::int32_t width, std::int32_t height);
    void SetOpacity(std::int32_t opacity);
    void SetRotation(std::int16_t rotation) { param_.rotation = rotation; }
    void SetColour(std::uint32_t colour) { param_.colour = colour; }
    bool SetBlend(std::uint32_t blend);
    void SetAnchorMode(std::uint32_t bits);
    void SetTrim(bool horizontal, bool vertical);
    // 0 when set now, 1 when already set, E_INVALIDARG for anything but one
    // of the three variant bits.
    HRESULT SetDrawVariant(std::uint32_t variant);
    void SetVisible(bool visible);
    bool DisableTaskNode();
    bool SetFrame(std::int32_t frame);
    // A new id cancels the load in progress; with hold, the finished load of
    // the new image waits for CommitImage and the old image stays drawn.
    void SetImage(std::int32_t imageId, bool hold);
    bool IsLoading() const { return loadJob_ != kNoJob; }
    // Removes the load job and drops what it was filling.
    void CancelImageLoad();
    // Starts the image of imageId when it changed or must be remade; banks
    // 0 and 6 are blanks of the object's size made at once, 1 and 2 are
    // queued on the application's worker.
    HRESULT RequestImage();
    // Asks the worker for the load (waiting for it when asked to) and, unless
    // held, commits a finished one.
    HRESULT PollImageLoad(bool wait);
    // 1 (nothing done) unless a finished load waits.
    HRESULT CommitImage();
    HRESULT UpdateImage();
    // Gives back the held cells and takes new ones: at the saved place when
    // restoring or re-placing, else anywhere.
    HRESULT AllocateCells();
    void ReleaseImage();
    const CSTexture& Image() const { return image_; }
    // The image of a code-drawn picture, composed when marked dirty.
    CSTexture& MutableImage() { return image_; }
    // Copies the image into its atlas cells and runs the filters over it.
    HRESULT Compose();
    // One sprite from the atlas page; S_FALSE when nothing was drawn.
    HRESULT Draw(CGraphics* graphics);
    std::int32_t ImageWidth() const { return imageWidth_; }
    std::int32_t ImageHeight() const { return imageHeight_; }

    // Modules.
    bool AddModule(std::uint32_t moduleId, CModule* module);
    CModule* FindModule(std::uint32_t moduleId) const;
    [[nodiscard]] bool DetachModule(CModule* module);
    [[nodiscard]] bool RemoveModule(CModule* module);
    [[nodiscard]] bool RemoveModuleById(std::uint32_t moduleId);
    void DeleteAllModules();
    const std::vector<CModule*>& ModulesById() const { return byId_; }
    const std::vector<CModule*>& ModulesByUpdateOrder() const { return byUpdate_; }
    const std::vector<CModule*>& ModulesByFilterOrder() const { return byFilter_; }

    // Sizes the dirty area and record for n rectangles and sets up both
    // mosaic lists; the image state is released first.
    HRESULT AllocateDirtyStorage(std::uint32_t n);
    // Marks the image dirty: a null rectangle all of it, a rectangle through
    // the manager's work list while the object updates.
    void AddDirtyRect(const SDirtyRect* rect);
    // Merges the work list and the motion modules' rectangles into the dirty
    // area and copies the result into the record filters receive.
    void RebuildDirtyArea();
    void ClearDirty();
    const CDirtyArea& DirtyArea() const { return dirtyArea_; }
    const SDirtyRecord& DirtyRecord() const { return dirtyRecord_; }
    // Mosaic rectangles of the committed image.
    const CEsMosaicArea& Mosaic() const { return mosaic_; }

    // One frame: deltas reset, modules updated in update order, finished
    // ones removed at once.
    HRESULT Update(std::uint32_t frameTime);

    // Creates the task node (or renames the one it has) with the object as
    // its work and the move, draw and release callbacks.
    HRESULT CreateTaskNode(std::uint32_t drawPriority, std::uint32_t movePriority,
                           const char* name);
    // Cuts the task loose before the object is destroyed by its manager.
    void DetachTask();

    // After a scene load: re-applies visibility, remakes the image (cells at
    // the saved place) and starts the modules in id order.
    HRESULT Restart();
    HRESULT RestartFromSave();

    // Scene records.
    bool ShouldSave() const;
    std::uint32_t GetSaveSize() const;
    HRESULT WriteObjcChunk(std::uint8_t** cursor, std::uint32_t* remaining) const;
    HRESULT ReadObjcChunk(const std::uint8_t** cursor, std::uint32_t* remaining,
                          std::uint32_t* moduleCount);
    HRESULT WriteModuleChunks(std::uint8_t** cursor, std::uint32_t* remaining) const;
    HRESULT ReadModuleChunks(const std::uint8_t** cursor, std::uint32_t* remaining,
                             std::uint32_t count);

private:
    SCellPlace* CellPlace();
    // Hands the committed image's mosaic rectangles to the frame's list,
    // placed as the sprite was drawn.
    void AddMosaicAreas(std::int32_t x, std::int32_t y, std::int32_t originX, std::int32_t originY,
                        float scaleX, float scaleY, float angle, bool transformed) const;
    static TaskResult MoveCallback(CTaskInfo* task);
    static TaskResult DrawCallback(CTaskInfo* task);
    static TaskResult ReleaseCallback(CTaskInfo* task);

    CManager* manager_ = nullptr;
    std::string name_;
    std::vector<CModule*> byId_;
    std::vector<CModule*> byUpdate_;
    std::vector<CModule*> byFilter_;
    std::uint32_t state_ = kStateReload;
    std::int32_t requestedImageId_ = -1;
    CTaskInfo* task_ = nullptr;
    // Aligned so that only the block's own odd offsets are unaligned.
    alignas(8) SObjectParam param_;
    SObjectDeltas deltas_;
    CSTexture image_;
    std::int32_t imageWidth_ = 0, imageHeight_ = 0;
    // Filled by the worker while loadJob_ is pending; touched only after.
    CSTexture pending_;
    SPictureSize pendingSize_{};
    std::uint32_t loadJob_ = kNoJob;
    CDirtyArea dirtyArea_;
    SDirtyRecord dirtyRecord_;
    std::vector<SDirtyRect> dirtyRects_;
    bool updating_ = false;
    CEsMosaicArea mosaic_;
    CEsMosaicArea pendingMosaic_;
};

// A named container of modules, saved with the scene; never given a task.
class CPresetModuleSet : public CObject {
public:
    // Filters every module in filter order, then clears the image-dirty bit.
    bool ApplyFilters(CVTexture* page, void* reserved, const SDirtyRect& rect,
                      const SDirtyRecord* dirty);
};

}  // namespace talvenia::engine::AdvObject
