/*
 * Turns an image id into a sprite on screen. A worker load or a blank fills the object's own
 * texture, which is copied into a cell of the manager's shared atlas page, run through the
 * attached filter modules there and drawn from that page. The move callback runs Update, which
 * requests and polls the image, updates the modules and gathers dirty rectangles; the draw
 * callback runs Draw, which composes only when a state bit asks for it. The bits in state_ carry
 * this between the two passes. Dirty storage has to be allocated before rectangles can be recorded
 * or mosaic areas kept.
 */
#include "engine/advobject/Object.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/Manager.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/draw2d/WidePicture.h"
#include "engine/picture/DataPictures.h"
#include "platform/text/Cp932.h"
#include "lib/report/ReportBox.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GsCopy.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine::AdvObject {

namespace {

// Inserts after every module whose key does not order after key, so equal
// keys keep the order of attachment.
void InsertByKey(std::vector<CModule*>& list, CModule* module,
                 std::uint32_t (CModule::*key)() const) {
    // The search compares against the keys as they are now, so a module whose key changes while it
    // is attached leaves the list out of order for later inserts.
    const std::uint32_t k = (module->*key)();
    auto at = std::upper_bound(list.begin(), list.end(), k,
                               [key](std::uint32_t v, CModule* m) { return v < (m->*key)(); });
    list.insert(at, module);
}

// Drops the pointer only; the module itself is not destroyed, and a pointer that is not listed
// changes nothing.
void Erase(std::vector<CModule*>& list, const CModule* module) {
    std::erase(list, module);
}

// The point of the picture drawn at the object's position: across by flag
// bits 0-1 and down by bits 2-3 (start, middle, end, anchor), then moved by
// the offset.
void DrawOrigin(const SObjectParam& p, std::int32_t* originX, std::int32_t* originY) {
    // Flags of 6 (binary 0110) pick across[2], the full width, and down[1], half the height.
    // Halves are whole numbers, so a width of 101 gives 50. Draw subtracts the result from the
    // position, so a positive offset moves the sprite left or up.
    const std::int32_t across[4] = {0, p.width / 2, p.width, p.anchorX};
    const std::int32_t down[4] = {0, p.height / 2, p.height, p.anchorY};
    *originX = across[p.flags & 0x3] + p.offsetX;
    *originY = down[(p.flags >> 2) & 0x3] + p.offsetY;
}

using SpriteRoutine = HRESULT (*)(gpu::Device*, const gpu::Rect*, std::int32_t, std::int32_t,
                                  const gpu::TexturePtr&, const gpu::Rect*, std::uint32_t, float,
                                  float, float, float, float, std::uint32_t, std::uint16_t,
                                  std::uint32_t);

// The draw of the picture's variant flag; the first set flag wins.
SpriteRoutine RoutineFor(std::uint32_t flags) {
    static constexpr struct {
        std::uint32_t flag;
        SpriteRoutine routine;
    } kVariants[] = {
        {0x4000, &draw2d::DrawWidePairOnDevice},
        {0x8000, &draw2d::DrawTallPairOnDevice},
        {0x10000, &draw2d::DrawPanoramaOnDevice},
    };
    for (const auto& v : kVariants)
        if ((flags & v.flag) != 0)
            return v.routine;
    // With no variant flag set the picture is drawn as a plain sprite.
    return &draw2d::DrawSpriteOnDevice;
}

// The cell's picture less the trimmed edge columns and rows; (*dx, *dy) is
// the trim, which moves the origin with it.
gpu::Rect TrimmedSource(const SDirtyRect& cell, const SObjectParam& p, std::int32_t* dx,
                        std::int32_t* dy) {
    // Right and bottom are exclusive. A 100 by 50 picture in a cell at (64, 32) gives 64..164
    // across; with the horizontal trim it is 65..163 and dx is 1, which the draw uses to keep the
    // remaining pixels where they were.
    gpu::Rect source{cell.left, cell.top, cell.left + p.width, cell.top + p.height};
    *dx = *dy = 0;
    if ((p.flags & kFlagTrimX) != 0) {
        ++source.left;
        --source.right;
        *dx = 1;
    }
    if ((p.flags & kFlagTrimY) != 0) {
        ++source.top;
        --source.bottom;
        *dy = 1;
    }
    return source;
}

// A rectangle the area cannot take (no work room left) is never lost: the
// whole image is composed again instead.
void AddToArea(CDirtyArea& area, const SDirtyRect& rect) {
    if (!area.AddRect(&rect))
        (void)area.AddRect(nullptr);  // marking the whole area always works
}

}  // namespace

CObject::CObject() {
    value = this;
}

// The image goes first because a running load job writes into members of this object; cancelling
// waits for it before those members are destroyed.
CObject::~CObject() {
    ReleaseImage();
    DeleteAllModules();
    DetachTask();
}

// Position is applied when the sprite is drawn, so a move marks nothing dirty and costs no new
// composition.
void CObject::SetPosition(std::int32_t x, std::int32_t y) {
    param_.x = x;
    param_.y = y;
}

// Zero is accepted; a negative side is refused and leaves everything as it was. For a blank this
// is the size UpdateImage builds the texture from, while a loaded picture overwrites it with its
// own size. The atlas cell is not allocated again here.
bool CObject::SetSize(std::int32_t width, std::int32_t height) {
    if (width < 0 || height < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    param_.width = width;
    param_.height = height;
    const SDirtySize size{width, height};
    (void)dirtyArea_.SetSize(&size);  // checked above; the area turns whole
    state_ |= kStateDirty;
    return true;
}

// Bit 15 is taken as the sign of a 16-bit value, so -1 becomes 0 and so does 40000 (0x9C40), while
// 300 becomes 255.
void CObject::SetOpacity(std::int32_t opacity) {
    if (opacity & 0x8000)
        opacity = 0;
    else if (opacity > 255)
        opacity = 255;
    param_.opacity = static_cast<std::int16_t>(opacity);
}

// Valid modes are 0 to 20; a refused one leaves the previous mode in place.
bool CObject::SetBlend(std::uint32_t blend) {
    if (blend >= 21) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    param_.blend = static_cast<std::uint8_t>(blend);
    return true;
}

// Bits outside the anchor mask are dropped, so a caller cannot disturb the other flags kept in the
// same word.
void CObject::SetAnchorMode(std::uint32_t bits) {
    param_.flags = (param_.flags & ~kFlagAnchorMask) | (bits & kFlagAnchorMask);
}

// Both axes are replaced on each call, so passing false takes an earlier trim away. The trim only
// narrows the source rectangle at draw time and needs no new composition.
void CObject::SetTrim(bool horizontal, bool vertical) {
    param_.flags &= ~(kFlagTrimX | kFlagTrimY);
    if (horizontal)
        param_.flags |= kFlagTrimX;
    if (vertical)
        param_.flags |= kFlagTrimY;
}

// Takes exactly one of the three variant bits and replaces the one set before. S_FALSE means it
// was already chosen. Zero is refused, so this call swaps variants but does not return to the
// plain sprite.
HRESULT CObject::SetDrawVariant(std::uint32_t variant) {
    if (variant != 0x4000 && variant != 0x8000 && variant != 0x10000)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if ((param_.flags & kFlagVariantMask) == variant)
        return S_FALSE;
    param_.flags = (param_.flags & ~kFlagVariantMask) | variant;
    return S_OK;
}

// Hiding stops only the draw pass: loads go on and modules keep updating, so the object is current
// when it is shown again. The flag is stored even when there is no task node.
void CObject::SetVisible(bool visible) {
    if (visible) {
        param_.flags |= kFlagVisible;
        if (task_ != nullptr)
            (void)task_->Enable();  // a node always enables
    } else {
        param_.flags &= ~kFlagVisible;
        if (task_ != nullptr)
            (void)task_->DisableDraw();  // a node always disables; it keeps moving
    }
}

// The object is still alive on return, as deletion waits for the task's release. False means there
// is no node, so no release will follow and the object stays.
bool CObject::DisableTaskNode() {
    if (task_ == nullptr)
        return false;
    (void)task_->Disable();  // the release at the end of the frame deletes the object
    return true;
}

// Asking for the frame already shown changes nothing and avoids a needless composition; a new one
// marks the whole image.
bool CObject::SetFrame(std::int32_t frame) {
    if (param_.frame == frame)
        return false;
    param_.frame = frame;
    AddDirtyRect(nullptr);
    return true;
}

// The load itself starts in the next Update. With hold set, a picture loaded by the worker waits
// until it is committed explicitly. The hold argument is ignored when the id does not change.
void CObject::SetImage(std::int32_t imageId, bool hold) {
    if (imageId != param_.imageId) {
        CancelImageLoad();
        param_.imageId = imageId;
        state_ = hold ? (state_ | kStateHold) : (state_ & ~kStateHold);
        // A picture that was loaded for the old id but not yet committed must not be taken for the
        // new one.
        state_ &= ~kStateLoaded;
        AddDirtyRect(nullptr);
    }
    // Banks 0 and 6 are blanks made from the object's current width and height, so the same id
    // given again may mean another size and is always made anew.
    const std::uint32_t bank = ImageBank(imageId);
    if (bank == 0 || bank == 6)
        state_ |= kStateReload;
}

// On success the object owns the module and destroys it on removal; on refusal the caller still
// owns it. Null, an id already in use and a module already attached are refused.
bool CObject::AddModule(std::uint32_t moduleId, CModule* module) {
    if (module == nullptr || FindModule(moduleId) != nullptr ||
        std::find(byId_.begin(), byId_.end(), module) != byId_.end()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The id has to be set before the inserts, because the first list is sorted by it.
    module->SetId(moduleId);
    module->SetOwner(this);
    InsertByKey(byId_, module, &CModule::GetId);
    InsertByKey(byUpdate_, module, &CModule::GetUpdateOrder);
    InsertByKey(byFilter_, module, &CModule::GetFilterOrder);
    return true;
}

// AddModule refuses an id in use, so the first match is the only one; null means the id is not
// attached.
CModule* CObject::FindModule(std::uint32_t moduleId) const {
    for (CModule* m : byId_) {
        if (m->GetId() == moduleId)
            return m;
    }
    return nullptr;
}

// Hands the module back to the caller without destroying it. False means it was null or not
// attached here.
bool CObject::DetachModule(CModule* module) {
    if (module == nullptr || std::find(byId_.begin(), byId_.end(), module) == byId_.end())
        return false;
    // The module is asked for its area while still attached: what it last covered has to be
    // composed again, or its traces would stay on the page.
    SDirtyRect rect{};
    switch (module->GetDirtyRect(&rect)) {
        case CModule::kDirtyRect:
            AddDirtyRect(&rect);
            break;
        case CModule::kDirtyWhole:
            AddDirtyRect(nullptr);
            break;
        default:
            break;
    }
    Erase(byId_, module);
    Erase(byUpdate_, module);
    Erase(byFilter_, module);
    module->SetOwner(nullptr);
    return true;
}

// The module is destroyed through its own factory, so the caller's pointer is dead once this
// returns true.
bool CObject::RemoveModule(CModule* module) {
    if (!DetachModule(module))
        return false;
    module->DestroyViaFactory();
    return true;
}

bool CObject::RemoveModuleById(std::uint32_t moduleId) {
    return RemoveModule(FindModule(moduleId));
}

void CObject::DeleteAllModules() {
    std::vector<CModule*> all;
    // The lists are emptied before the first module is destroyed, so a call back into the object
    // during destruction finds no half-removed entries. Nothing is marked dirty here, unlike in
    // DetachModule.
    all.swap(byId_);
    byUpdate_.clear();
    byFilter_.clear();
    for (CModule* m : all) {
        m->SetOwner(nullptr);
        m->DestroyViaFactory();
    }
}

// Gives the dirty area and its record room for n rectangles and creates both mosaic lists. The
// current cell and any running load are given up first. A failure can leave part of the storage
// made, so the result has to be checked.
HRESULT CObject::AllocateDirtyStorage(std::uint32_t n) {
    ReleaseImage();
    if (!dirtyArea_.Create(n, n))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    try {
        dirtyRects_.assign(n, SDirtyRect{});
    } catch (const std::bad_alloc&) {
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    // The record keeps a raw pointer into the vector, so it is set after assign, and resizing
    // dirtyRects_ anywhere else would leave it dangling.
    dirtyRecord_ = SDirtyRecord{0, {}, dirtyRects_.data()};
    if (mosaic_.Create(1, kMosaicBound, kMosaicBound) != mosaic::kOk ||
        pendingMosaic_.Create(1, kMosaicBound, kMosaicBound) != mosaic::kOk)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// Null marks the whole image. During Update a rectangle goes to the manager's work list, which
// RebuildDirtyArea collects at the end of that update; if the list cannot take it, it goes into
// the object's own area.
void CObject::AddDirtyRect(const SDirtyRect* rect) {
    state_ |= kStateDirty;
    if (rect == nullptr) {
        (void)dirtyArea_.AddRect(nullptr);  // marking the whole area always works
        return;
    }
    // The work list is emptied at the start of every update: a rectangle
    // given between updates goes straight into the object's own area.
    if (updating_ && manager_ != nullptr && manager_->AddWorkDirtyRect(*rect))
        return;
    AddToArea(dirtyArea_, *rect);
}

// Joins three sources: what the area already holds, the manager's work list and the rectangles of
// the modules that are not filters. Filters are skipped because they work on the composed page
// instead.
void CObject::RebuildDirtyArea() {
    if (manager_ != nullptr)
        manager_->ForEachWorkDirtyRect([this](const SDirtyRect& r) { AddToArea(dirtyArea_, r); });
    for (CModule* m : byUpdate_) {
        if ((m->GetAttributes() & CModule::kFilterModule) != 0)
            continue;
        SDirtyRect rect{};
        switch (m->GetDirtyRect(&rect)) {
            case CModule::kDirtyRect:
                AddToArea(dirtyArea_, rect);
                break;
            case CModule::kDirtyWhole:
                (void)dirtyArea_.AddRect(nullptr);  // marking the whole area always works
                break;
            default:
                break;
        }
    }
    // Bounds and count are taken after the last rectangle is in. The record is a snapshot:
    // rectangles added later reach the area but not the record until the next rebuild.
    dirtyRecord_.bounds = dirtyArea_.Bounds();
    dirtyRecord_.count = dirtyRects_.empty() ? 0 : GetDirtyRects(dirtyRects_.data(), dirtyArea_);
    state_ |= kStateRecordBuilt;
}

// Forgets what was to be composed, including a replaced image. The record-built bit is left alone;
// Draw clears it.
void CObject::ClearDirty() {
    state_ &= ~(kStateDirty | kStateReplaced);
    (void)dirtyArea_.Reset();  // always empties
    dirtyRecord_.count = 0;
}

// The allocation calls work through this pointer straight on param_, so the three fields must stay
// adjacent and in the order of SCellPlace.
SCellPlace* CObject::CellPlace() {
    // Page, column and row lie together in the packed block.
    return reinterpret_cast<SCellPlace*>(reinterpret_cast<std::uint8_t*>(&param_) +
                                         offsetof(SObjectParam, cellPage));
}

// Gives back the atlas cell and drops any pending load, but keeps the object's own texture.
// Without a cell, Compose does nothing until one is allocated again.
void CObject::ReleaseImage() {
    CancelImageLoad();
    if (param_.cellId != kNoCell && manager_ != nullptr && manager_->GetImageBuffer() != nullptr)
        (void)manager_->FreeImageCells(param_.cellId);  // freeing never fails with a buffer
    param_.cellId = kNoCell;
    ClearDirty();
    mosaic_.Clear();
}

// With no job running this only empties the pending members, so it can be called at any time.
void CObject::CancelImageLoad() {
    if (IsLoading()) {
        if (CThreadWorker* worker = GetAppWorker(); worker != nullptr) {
            // A running job is cancelled and awaited, so the pending texture
            // is free to go below; an unknown id has nothing left to stop.
            (void)worker->RemoveJob(loadJob_, WorkerResult::NotListed);
            (void)worker->Resume();  // a worker that is not paused stays as it is
        }
        loadJob_ = kNoJob;
        // The cancelled id may come back before the next update: ask again.
        state_ |= kStateReload;
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
    }
    pending_.Term();
    pendingSize_ = {};
    pendingMosaic_.Clear();
}

// Starts a load only when the id differs from the last one requested or a reload is flagged, so
// calling it each frame costs little.
HRESULT CObject::RequestImage() {
    if (IsLoading())
        return S_OK;
    if (param_.imageId == requestedImageId_ && (state_ & kStateReload) == 0)
        return S_OK;
    // Noted before the load is tried: a failed request is not repeated until the id changes or a
    // reload is flagged.
    requestedImageId_ = param_.imageId;
    state_ &= ~(kStateReload | kStateSamePlace);
    // A negative id means no picture, so the texture is dropped and nothing is loaded.
    if (param_.imageId < 0) {
        image_.Term();
        imageWidth_ = imageHeight_ = 0;
        return S_OK;
    }
    pending_.Term();
    pendingSize_ = {};
    pendingMosaic_.Clear();
    // The index is what remains below ten million: id 20000015 gives 15. Banks 1 and 2 are loaded
    // from data, 0 and 6 are blanks, 3 to 5 are not supported and anything above 6 is invalid.
    const std::uint32_t bank = ImageBank(param_.imageId);
    const std::uint32_t index = static_cast<std::uint32_t>(param_.imageId) % 10'000'000u;
    if (bank > 6)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (bank >= 3 && bank <= 5)
        return ReportHr(E_NOTIMPL, SRCLOC, ReportLevel::Error, "error");
    if (bank == 1 || bank == 2) {
        std::uint32_t job = kNoJob;
        // Without created lists the loader is given null and the picture comes without mosaic
        // areas.
        CEsMosaicArea* areas = pendingMosaic_.IsCreated() ? &pendingMosaic_ : nullptr;
        const HRESULT hr =
            bank == 1 ? LoadBackgroundImage(&pending_, index, true, &pendingSize_, areas, &job)
                      : LoadBustupImage(&pending_, index, true, &pendingSize_, areas, &job);
        if (Failed(hr))
            return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        // A loader that leaves kNoJob has already finished, so the picture is marked loaded and
        // made in this same call.
        loadJob_ = job;
        if (IsLoading())
            return S_OK;
        state_ |= kStateLoaded;
    }
    // No load is pending: the image is made now, even while held.
    return UpdateImage();
}

// Moves a finished load forward; with wait set it blocks until the job ends. Failure of the load
// itself is returned to the caller, while a load that ended in some other way is only reported.
HRESULT CObject::PollImageLoad(bool wait) {
    if (IsLoading()) {
        CThreadWorker* worker = GetAppWorker();
        if (worker == nullptr)
            return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
        if (wait && Failed(WaitJobChecked(loadJob_)))
            return E_FAIL;  // reported by the call
        std::uint32_t result = WorkerResult::Pending;
        HRESULT code = S_OK;
        if (const std::uint32_t r = worker->GetJobResult(loadJob_, &result, &code);
            r != WorkerResult::Done) {
            Report(SRCLOC, ReportLevel::Error, "error : twr=%u", r);
            return E_FAIL;
        }
        switch (result) {
            // Still running: the job id is kept and asked again at the next poll.
            case WorkerResult::Pending:
                break;
            case WorkerResult::Done:
            // Both endings are judged by the job's own result code, so a job that ran to its end
            // with a failed code counts as a failure too.
            case WorkerResult::Failed:
                loadJob_ = kNoJob;
                if (Failed(code))
                    return ReportHr(code, SRCLOC, ReportLevel::Error, "error");
                state_ |= kStateLoaded;
                break;
            default:
                // A load that ended otherwise is dropped; the object keeps its image.
                loadJob_ = kNoJob;
                Report(SRCLOC, ReportLevel::Error, "error : twr=%u", result);
                // The job id is already cleared, so this only empties the pending members. It
                // flags no reload, and the dropped load is not started again every frame.
                CancelImageLoad();
                return S_OK;
        }
    }
    if ((state_ & kStateHold) != 0)
        return S_OK;
    const HRESULT hr = CommitImage();
    return hr == S_FALSE ? S_OK : hr;
}

// Does not look at the hold bit, so calling it directly lets a held picture through. S_FALSE means
// no loaded picture is waiting.
HRESULT CObject::CommitImage() {
    if ((state_ & kStateLoaded) == 0)
        return S_FALSE;
    return UpdateImage();
}

// Makes the object's texture, either as a blank of the object's size or from the pending picture,
// then finds it an atlas cell. If a step fails, the hold and loaded bits stay as they were.
HRESULT CObject::UpdateImage() {
    const std::uint32_t bank = ImageBank(param_.imageId);
    CGraphics* graphics = manager_ != nullptr ? manager_->GetGraphics() : nullptr;
    if (param_.imageId < 0)
        return S_OK;
    if (bank == 0 || bank == 6) {
        pending_.Term();
        pendingSize_ = {};
        pendingMosaic_.Clear();
        // A blank has no mosaic of its own; the last picture's must not stay.
        mosaic_.Clear();
        // The size may come from a saved scene: a blank the atlas cannot hold
        // is refused before its texture is made.
        if (CImageBuffer* atlas = manager_ != nullptr ? manager_->GetImageBuffer() : nullptr;
            atlas != nullptr) {
            if (const HRESULT hr = atlas->CheckImageSize(static_cast<std::uint32_t>(param_.width),
                                                         static_cast<std::uint32_t>(param_.height));
                Failed(hr))
                return hr;
        }
        // The texture is a square with a power-of-two side: 300 by 200 needs 512. The 1 in the
        // maximum keeps the side above zero for an empty size.
        const std::uint32_t side =
            NextPowerOfTwo(static_cast<std::uint32_t>(std::max({param_.width, param_.height, 1})));
        if (const HRESULT hr = image_.CreateSystemTexture(graphics, side, 0); Failed(hr)) {
            ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                      text::Cp932("空のサーフェイスが作成できませんでした。"));
            return hr;
        }
        imageWidth_ = param_.width;
        imageHeight_ = param_.height;
    } else {
        const auto width = static_cast<std::int32_t>(pendingSize_.width);
        const auto height = static_cast<std::int32_t>(pendingSize_.height);
        const std::uint32_t side =
            NextPowerOfTwo(static_cast<std::uint32_t>(std::max({width, height, 1})));
        // A loaded picture of the image's own size and format is taken as it
        // is (only its rectangle is ever composed): no second copy while both
        // are held, no copying.
        if (graphics != nullptr && pending_.GetSize() == side && pending_.GetLevels() == 1 &&
            pending_.GetFormat() == graphics->GetDefaultTextureFormat() &&
            pending_.GetPaired() == nullptr && image_.GetPaired() == nullptr) {
            if (const HRESULT hr = image_.TakePixelsOf(&pending_); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        } else {
            if (const HRESULT hr = image_.CreateSystemTexture(graphics, side, 0); Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
            // Only the picture's own rectangle is copied; the rest of the square texture is never
            // composed.
            const gpu::Rect all{0, 0, width, height};
            if (const HRESULT hr =
                    GsCopyTexture(image_.GetD3DTexture(), 0, 0, pending_.GetD3DTexture(), &all);
                Failed(hr))
                return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
        }
        if (pendingMosaic_.IsCreated() && mosaic_.IsCreated())
            (void)mosaic_.CopyFrom(&pendingMosaic_, nullptr);  // both lists exist: it copies
        imageWidth_ = width;
        imageHeight_ = height;
        pending_.Term();
        pendingSize_ = {};
        pendingMosaic_.Clear();
        (void)SetSize(imageWidth_, imageHeight_);  // a picture's size is never negative
    }
    // AllocateCells reads imageWidth_ and imageHeight_, so both branches set them before this
    // point.
    if (const HRESULT hr = AllocateCells(); Failed(hr))
        return hr;
    // Set only once a cell exists. It makes Update mark the whole area and Draw compose even when
    // the dirty bit is clear, since the new cell does not hold this image yet.
    state_ |= kStateReplaced;
    state_ &= ~(kStateHold | kStateLoaded);
    return S_OK;
}

// The old cell is freed first so that its room can serve the new one. On failure the object is
// left with no cell.
HRESULT CObject::AllocateCells() {
    if (param_.cellId != kNoCell && manager_ != nullptr)
        (void)manager_->FreeImageCells(param_.cellId);  // an unknown id frees nothing
    param_.cellId = kNoCell;
    if (manager_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    const auto w = static_cast<std::uint32_t>(imageWidth_);
    const auto h = static_cast<std::uint32_t>(imageHeight_);
    std::uint16_t id = kNoCell;
    HRESULT hr;
    // RequestImage clears the same-place bit, so the first allocation after a request may go
    // anywhere. A second one with no new request in between, or one during a restore, asks for the
    // place already kept in param_.
    if ((state_ & (kStateRestoring | kStateSamePlace)) != 0) {
        hr = manager_->AllocImageCellsAt(w, h, CellPlace(), &id);
        state_ &= ~kStateSamePlace;
    } else {
        hr = manager_->AllocImageCells(w, h, CellPlace(), &id);
        state_ |= kStateSamePlace;
    }
    // Only a full atlas is shown to the user in a box; other failures are just returned.
    if (hr == HR_NO_MORE_ITEMS)
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("画像バッファに空きがありません。"));
    if (Failed(hr))
        return hr;
    param_.cellId = id;
    return S_OK;
}

// Copies the whole image into its cell and runs the filters over it in filter order. The full copy
// comes first because filters change the page, and they must start from unfiltered pixels each
// time. S_FALSE means there is nothing to compose yet.
HRESULT CObject::Compose() {
    CImageBuffer* atlas = manager_ != nullptr ? manager_->GetImageBuffer() : nullptr;
    if (IsLoading() || atlas == nullptr || param_.cellId == kNoCell)
        return S_FALSE;
    // A null record tells the filters that everything changed. It limits only their work, not the
    // copy below.
    const SDirtyRecord* dirty = dirtyArea_.IsFull() ? nullptr : &dirtyRecord_;
    CVTexture* page = nullptr;
    SDirtyRect cell{};
    if (const HRESULT hr = atlas->GetCell(param_.cellId, &page, &cell); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // The page is managed: composed into directly, with nothing to upload.
    const gpu::Rect all{0, 0, imageWidth_, imageHeight_};
    if (const HRESULT hr =
            GsCopyTexture(page->GetD3DTexture(), cell.left, cell.top, image_.GetD3DTexture(), &all);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    // The area is in page coordinates: a 100 by 50 image in a cell at (64, 32) gives 64, 32, 164,
    // 82. The dirty record stays relative to the image.
    const SDirtyRect area{cell.left, cell.top, cell.left + imageWidth_, cell.top + imageHeight_};
    for (CModule* m : byFilter_)
        (void)m->Filter(page, nullptr, area, dirty);  // a filter reports its own trouble
    // Reached only when the copy worked. After an early return kStateReplaced stays set, so the
    // next Draw composes again.
    ClearDirty();
    return S_OK;
}

// Draws from the atlas page, not from the object's own texture, after bringing the page up to
// date. It needs an open scene, which DrawCallback provides.
HRESULT CObject::Draw(CGraphics* graphics) {
    CImageBuffer* atlas = manager_ != nullptr ? manager_->GetImageBuffer() : nullptr;
    if (atlas == nullptr || graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_FALSE;
    }
    // The deltas of this frame are combined into locals, so the stored parameters stay unchanged.
    const std::int32_t x = param_.x + deltas_.dx;
    const std::int32_t y = param_.y + deltas_.dy;
    // Both scales are percentages, with 100 as neutral: 150 with a delta of 50 gives 75. The
    // division drops fractions.
    const std::int32_t sx = param_.scaleX * deltas_.sx / 100;
    const std::int32_t sy = param_.scaleY * deltas_.sy / 100;
    const std::int32_t rotation = param_.rotation + deltas_.rotation;
    const auto alpha = static_cast<std::uint16_t>(std::clamp<std::int32_t>(param_.opacity, 0, 255));
    std::int32_t originX = 0, originY = 0;
    DrawOrigin(param_, &originX, &originY);
    (void)graphics->SetMipmapEnable(0, true);  // a refusal only changes the look
    const gpu::Rect clipRect{param_.clipLeft, param_.clipTop, param_.clipRight, param_.clipBottom};
    const gpu::Rect* clip = (param_.flags & kFlagClip) != 0 ? &clipRect : nullptr;
    if (param_.imageId < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        state_ &= ~(kStateDirty | kStateRecordBuilt);
        return S_FALSE;
    }
    if (image_.GetD3DTexture() == nullptr) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, text::Cp932("画像がロードされていません。: %s"),
                  name_.c_str());
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_FALSE;
    }
    if ((state_ & (kStateDirty | kStateReplaced)) != 0) {
        // Marks made since the last update have no record yet. Setting the size turns the area
        // whole, so the full image is treated as changed.
        if ((state_ & kStateRecordBuilt) == 0) {
            const SDirtySize size{param_.width, param_.height};
            (void)dirtyArea_.SetSize(&size);  // the size is never negative
            RebuildDirtyArea();
        }
        (void)Compose();  // reports its own failures; the draw below shows what the page has
    }
    CVTexture* page = nullptr;
    SDirtyRect cell{};
    if (const HRESULT hr = atlas->GetCell(param_.cellId, &page, &cell); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::int32_t dx = 0, dy = 0;
    const gpu::Rect source = TrimmedSource(cell, param_, &dx, &dy);
    // An object at 100 percent without rotation takes the plain path, with whole-pixel positions
    // and a scale of exactly 1.
    const bool transformed = sx != 100 || sy != 100 || rotation != 0;
    const SpriteRoutine routine = RoutineFor(param_.flags);
    if (const HRESULT hr = page->CheckDrawable(); Failed(hr))
        return hr;
    // 16.16 fixed point, as the saved scale and angle are integers.
    const std::int32_t fx = static_cast<std::int32_t>(std::int64_t{sx} * 65536 / 100);
    const std::int32_t fy = static_cast<std::int32_t>(std::int64_t{sy} * 65536 / 100);
    // Rotation counts tenths of a degree, 3600 to a full turn: 900 becomes 16384, a quarter of
    // 65536, and then about 1.5708 radians. The 64-bit product is needed because a value of 32768
    // would already overflow 32 bits.
    const std::int32_t a = static_cast<std::int32_t>(std::int64_t{rotation} * 65536 / 3600);
    constexpr double kTwoPi = 6.283185307179586;
    const auto mosaicScaleX = static_cast<float>(fx / 65536.0);
    const auto mosaicScaleY = static_cast<float>(fy / 65536.0);
    const auto mosaicAngle = static_cast<float>(a * kTwoPi / 65536.0);
    HRESULT hr;
    if (transformed) {
        hr = routine(graphics->GetDevicePointer(), clip, x, y, page->GetD3DTexturePtr(), &source,
                     page->GetSize(), static_cast<float>(originX - dx),
                     static_cast<float>(originY - dy), mosaicScaleX, mosaicScaleY, mosaicAngle,
                     param_.colour, alpha, param_.blend);
    } else {
        // Trimming starts the source dx pixels later, so here the position moves right by dx,
        // while the transformed call takes dx off the origin. With x 200, origin 50 and trim 1 the
        // sprite starts at 151.
        hr = routine(graphics->GetDevicePointer(), clip, x - originX + dx, y - originY + dy,
                     page->GetD3DTexturePtr(), &source, page->GetSize(), 0.0f, 0.0f, 1.0f, 1.0f,
                     0.0f, param_.colour, alpha, param_.blend);
    }
    // Cleared even when the draw failed, so the next frame starts with a fresh record.
    state_ &= ~(kStateDirty | kStateRecordBuilt);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Mosaic areas follow only a successful draw. They get the origin without the trim, since
    // their coordinates refer to the full image.
    AddMosaicAreas(x, y, originX, originY, transformed ? mosaicScaleX : 1.0f,
                   transformed ? mosaicScaleY : 1.0f, transformed ? mosaicAngle : 0.0f,
                   transformed);
    return hr;
}

// Adds the picture's mosaic areas to the frame's list at the place where the sprite was drawn.
// With x 200, origin 50 and scale 2, image point 10 lands at 200 + (10 - 50) * 2 = 120; the call
// gets 150 as the corner and 50 as the pivot.
void CObject::AddMosaicAreas(std::int32_t x, std::int32_t y, std::int32_t originX,
                             std::int32_t originY, float scaleX, float scaleY, float angle,
                             bool transformed) const {
    if (mosaic_.Areas().empty())
        return;
    CEsMosaicArea* frame = GetMosaicAreas();
    if (frame == nullptr)
        return;  // reported by the call
    // Image point p lands at (x, y) + the turned and scaled (p - origin), as
    // the sprite's pixels do.
    const bool added =
        transformed ? frame->AddTransformed(&mosaic_, nullptr, x - originX, y - originY,
                                            static_cast<float>(originX),
                                            static_cast<float>(originY), scaleX, scaleY, angle)
                    : frame->AddTranslated(&mosaic_, nullptr, x - originX, y - originY);
    if (!added)
        Report(SRCLOC, ReportLevel::Error, "error");
}

// Runs once per frame from the move callback. The image comes first, so modules see the current
// picture; if it fails, the modules are not updated in that frame.
HRESULT CObject::Update(std::uint32_t frameTime) {
    if (const HRESULT hr = RequestImage(); Failed(hr))
        return hr;
    if (const HRESULT hr = PollImageLoad(false); Failed(hr))
        return hr;
    deltas_ = SObjectDeltas{};
    // The work list belongs to the manager, not to this object, so it has to be emptied before
    // this object's modules add to it.
    if (manager_ != nullptr)
        manager_->ReleaseWorkDirtyRects();
    if ((state_ & kStateReplaced) != 0)
        (void)dirtyArea_.AddRect(nullptr);  // marking the whole area always works
    // A copy: a finished module leaves the list while it is walked.
    const std::vector<CModule*> order = byUpdate_;
    updating_ = true;
    for (CModule* m : order) {
        (void)m->Update(frameTime);  // a module reports its own trouble and ends itself
        // Removal happens while updating_ is still set, so the module's last rectangle goes to the
        // work list and is collected below.
        if (m->IsFinished())
            (void)RemoveModuleById(m->GetId());  // it is attached: this succeeds
    }
    updating_ = false;
    // The work list must be collected before the next ReleaseWorkDirtyRects empties it.
    if ((state_ & (kStateDirty | kStateReplaced)) != 0)
        RebuildDirtyArea();
    return S_OK;
}

// If a node exists already it is only renamed; the priorities passed in are then ignored.
HRESULT CObject::CreateTaskNode(std::uint32_t drawPriority, std::uint32_t movePriority,
                                const char* name) {
    if (task_ != nullptr) {
        task_->SetName(name);
        return S_OK;
    }
    CTaskInfo* node = CreateTask(&task_, name);
    if (node == nullptr)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // The work pointer is how the static callbacks find the object again, and the release callback
    // ties the object's end to that of its task.
    node->SetWork(this);
    node->SetReleaseCallback(&ReleaseCallback);
    node->SetMoveFunc(&MoveCallback, nullptr);
    node->SetDrawFunc(&DrawCallback, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    return S_OK;
}

// The member is cleared before the node is let go, so nothing can reach the node through the
// object in the meantime.
void CObject::DetachTask() {
    CTaskInfo* node = task_;
    task_ = nullptr;
    DetachTaskFromOwner(node, SRCLOC);
}

// A failed update is reported as fatal and returned as an error, unlike a failed draw, which costs
// only that frame.
TaskResult CObject::MoveCallback(CTaskInfo* task) {
    CObject* self = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &self); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (const HRESULT hr = self->Update(TheFrameTimer().GetFrameDelta()); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// Once the object is found, every path returns Continue, so a draw problem never ends the task.
// Draw's result is ignored, which also means that EndScene follows every successful BeginScene.
TaskResult CObject::DrawCallback(CTaskInfo* task) {
    CObject* self = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &self); Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    CGraphics* graphics = self->manager_ != nullptr ? self->manager_->GetGraphics() : nullptr;
    if (graphics == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = graphics->BeginScene(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return TaskResult::Continue;
    }
    graphics->ApplyDefaultStateBlock();
    (void)graphics->ResetViewport();        // the device always takes the 800x600 viewport
    (void)graphics->ApplyTextureFilter(0);  // a filter refusal only changes the look
    (void)self->Draw(graphics);             // reports its own failures
    (void)graphics->EndScene();             // the draw pass runs on the device thread
    return TaskResult::Continue;
}

// Runs when the task is released and has the manager delete the object. Without a manager the
// object is not deleted and an error is returned.
TaskResult CObject::ReleaseCallback(CTaskInfo* task) {
    CObject* self = nullptr;
    if (Failed(GetTaskWork(task, &self)))
        return TaskResult::Error;
    // The node goes with its task; the object must not free it again.
    task->ClearOwnerSlot();
    // Both links are cut before DeleteObject, because the destructor calls DetachTask; after a
    // successful delete, self must not be used again.
    task->SetWork(nullptr);
    if (self->manager_ == nullptr || !self->manager_->DeleteObject(self)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// Runs the filters over a page and rectangle chosen by the caller, without copying an image first
// as Compose does. Only the dirty bit is cleared, and the result is true whatever the filters
// return.
bool CPresetModuleSet::ApplyFilters(CVTexture* page, void* reserved, const SDirtyRect& rect,
                                    const SDirtyRecord* dirty) {
    for (CModule* m : ModulesByFilterOrder())
        (void)m->Filter(page, reserved, rect, dirty);  // a filter's result is not asked for
    ClearStateBits(kStateDirty);
    return true;
}

}  // namespace talvenia::engine::AdvObject
