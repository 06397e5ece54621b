/*
 * Keeps the live scene objects and the presets in two rings and the module creators in a sorted
 * table. Initialize prepares the scratch storage and the creators and makes the manager active,
 * which creating and registering objects requires. CreateObject builds or reuses an object, and
 * RegisterObject gives it storage and a task before it enters the ring. Reset undoes all of this,
 * after which Initialize can run again.
 */
#include "engine/advobject/Manager.h"

#include <cstdio>
#include <new>

#include "engine/advobject/ImageBuffer.h"
#include "engine/advobject/MotionModules.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine::AdvObject {

namespace {

// The factory table, in registration order.
struct SFactoryRow {
    std::uint32_t typeId;
    ModuleCreator creator;
};
constexpr SFactoryRow kFactories[] = {
    {CModule_Null::kTypeId, &CModule_Null::Creator},
    {CModule_Preset::kTypeId, &CModule_Preset::Creator},
    {CModule_Filter_Color::kTypeId, &CModule_Filter_Color::Creator},
    {CModule_Animation_KeyFrameMotion::kTypeId, &CModule_Animation_KeyFrameMotion::Creator},
    {CModule_TempMotion_Vibrate::kTypeId, &CModule_TempMotion_Vibrate::Creator},
    {CModule_TempMotion_Shake::kTypeId, &CModule_TempMotion_Shake::Creator},
};

// Id 7 with the name door gives AdvObject-7["door"]. A name too long for the buffer is cut, and
// the text still ends in a null.
void FormatTaskName(char (&buffer)[1024], std::uint32_t id, const std::string& name) {
    std::snprintf(buffer, sizeof buffer, "AdvObject-%u[\"%s\"]", id, name.c_str());
}

// The next node is read before f runs, so f may destroy the node it is given. It must not destroy
// the following one, which the loop visits next.
template <class F>
void ForEachNode(ObjectNode& head, F f) {
    for (ObjectNode* n = head.Next(); n != &head;) {
        ObjectNode* next = n->Next();
        f(n->value);
        n = next;
    }
}

}  // namespace

// Expects a priority within 24 bits, as CreateObject stores it, so the added bits cannot collide
// with it. Priority 0x100 becomes 0x4000100 for layer 0x10 and 0x6000100 for 0x20; for 0x30 the
// unsigned subtraction wraps to 0xFE000100.
std::uint32_t MakeDrawPriority(std::uint32_t flags, std::uint32_t priority) {
    switch (flags & kFlagLayerMask) {
        case 0x10:
            return priority | 0x4000000u;
        case 0x20:
            return priority | 0x6000000u;
        case 0x30:
            return priority - 0x2000000u;
        default:
            return priority;
    }
}

CManager::~CManager() {
    Reset();
}

// Without graphics this succeeds and leaves the manager inactive. With graphics, a manager already
// set up needs Reset first, because RegisterModuleCreator refuses a type id it already holds.
HRESULT CManager::Initialize(std::uint32_t width, std::uint32_t height, CTaskController* controller,
                             CGraphics* graphics, std::uint32_t poolSize) {
    if (graphics == nullptr) {
        controller_ = nullptr;
        graphics_ = nullptr;
        return S_OK;
    }
    if (controller == nullptr || width == 0 || height == 0 || poolSize == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (!workDirtyRects_.Create(poolSize)) {
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("作業用 dirty rects を作成できませんでした。"));
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    const SDirtySize workSize{static_cast<std::int32_t>(poolSize),
                              static_cast<std::int32_t>(poolSize)};
    if (!workDirtyArea_.Create(poolSize, poolSize) || !workDirtyArea_.SetSize(&workSize)) {
        workDirtyRects_.Destroy();
        ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                  text::Cp932("作業用 dirty area を作成できませんでした。"));
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    for (const SFactoryRow& row : kFactories) {
        if (const HRESULT hr = RegisterModuleCreator(row.typeId, row.creator); Failed(hr))
            return hr;
    }
    // These members are set after every step that can fail. IsActive tests controller_, so a
    // failed first call leaves the manager inactive.
    poolSize_ = poolSize;
    controller_ = controller;
    graphics_ = graphics;
    return S_OK;
}

// Objects are deleted while the image buffer is still attached, so a FreeImageCells call made
// during their destruction still reaches it. The buffer itself is only detached, not deleted: it
// belongs to someone else.
void CManager::Reset() {
    creators_.clear();
    DeleteAllPresets();
    DeleteAllObjects();
    storedScene_.clear();
    workDirtyRects_.Destroy();
    workDirtyArea_.Release();
    imageBuffer_ = nullptr;
    controller_ = nullptr;
    graphics_ = nullptr;
    poolSize_ = 0;
}

// An id already in use is an error unless kFlagReuse is given and the object still has a task.
// Reuse keeps the object's name, ignoring the name argument, and replaces its layer bits and
// priority. The returned object stays owned by the manager.
CObject* CManager::CreateObject(std::uint32_t id, std::uint32_t priority, std::uint32_t flags,
                                const char* name) {
    if (!IsActive()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    CObject* object = FindObject(id);
    if (object != nullptr) {
        if ((flags & kFlagReuse) == 0 || object->GetTask() == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return nullptr;
        }
        char taskName[1024];
        FormatTaskName(taskName, id, object->GetName());
        object->GetTask()->SetName(taskName);
        SObjectParam& p = object->MutableParam();
        p.flags = (p.flags & ~kFlagLayerMask) | (flags & kFlagLayerMask);
        p.priority = priority & 0xFFFFFFu;
        // A live task: it takes the new priority.
        (void)ChangeDrawPriority(object->GetTask(), MakeDrawPriority(p.flags, p.priority));
    } else {
        object = new (std::nothrow) CObject();
        if (object == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return nullptr;
        }
        object->SetName(name != nullptr ? name : "unknown");
        SObjectParam& p = object->MutableParam();
        p.id = id;
        // Other bits, kFlagReuse among them, concern this call and are not stored in the object.
        p.flags = flags & (kFlagLayerMask | kFlagNeverSaved);
        p.priority = priority & 0xFFFFFFu;
        object->SetVisible(false);
        // RegisterObject puts the object into the ring as its last fallible step is past, so after
        // a failure no ring holds it and it must be destroyed here.
        if (Failed(RegisterObject(object))) {
            DestroyObject(object);
            return nullptr;
        }
    }
    object->SetVisible(true);
    return object;
}

// On success the manager owns the object and will delete it; on failure it is not in the ring and
// the caller must dispose of it. Ids are not compared here, so a direct caller has to make sure
// the id is free.
HRESULT CManager::RegisterObject(CObject* object) {
    if (object == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (!IsActive())
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    object->SetManager(this);
    char taskName[1024];
    FormatTaskName(taskName, object->GetId(), object->GetName());
    const SObjectParam& p = object->Param();
    if (const HRESULT hr = object->AllocateDirtyStorage(poolSize_); Failed(hr))
        return hr;
    if (const HRESULT hr = object->CreateTaskNode(MakeDrawPriority(p.flags, p.priority),
                                                  kObjectMovePriority, taskName);
        Failed(hr))
        return hr;
    if (!object->SetSize(p.width, p.height))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // Inserting before the sentinel appends, so list order is the order of registration.
    objects_.InsertBefore(object);
    (void)object->GetTask()->Enable();  // a node always enables
    LinkTask(GetRootTask(), object->GetTask());
    return S_OK;
}

CObject* CManager::FindObject(std::uint32_t id) {
    for (ObjectNode* n = objects_.Next(); n != &objects_; n = n->Next()) {
        if (n->value->GetId() == id)
            return n->value;
    }
    return nullptr;
}

bool CManager::DeleteObjectById(std::uint32_t id) {
    CObject* object = FindObject(id);
    if (object == nullptr)
        return false;
    DestroyObject(object);
    return true;
}

// The pointer is only compared until it is found in the ring, so one that is not registered gives
// false without being dereferenced.
bool CManager::DeleteObject(CObject* object) {
    for (ObjectNode* n = objects_.Next(); n != &objects_; n = n->Next()) {
        if (n->value == object) {
            DestroyObject(object);
            return true;
        }
    }
    return false;
}

void CManager::DeleteAllObjects() {
    ForEachNode(objects_, [this](CObject* o) { DestroyObject(o); });
}

// The list is a snapshot: it does not follow later changes, and its pointers dangle once their
// objects are deleted.
std::vector<CObject*> CManager::Objects() {
    std::vector<CObject*> out;
    ForEachNode(objects_, [&out](CObject* o) { out.push_back(o); });
    return out;
}

void CManager::DestroyObject(CObject* object) {
    object->DetachTask();
    delete object;  // the node leaves its ring
}

// Keeps the table ascending, which ModuleTypes relies on. With 1 and 3 present, 2 goes in front of
// 3. A type id that is already present is refused, not replaced.
HRESULT CManager::RegisterModuleCreator(std::uint32_t typeId, ModuleCreator creator) {
    if (creator == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    if (FindModuleCreator(typeId) != nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    auto at = creators_.begin();
    while (at != creators_.end() && at->typeId <= typeId)
        ++at;
    creators_.insert(at, Creator{typeId, creator});
    return S_OK;
}

ModuleCreator CManager::FindModuleCreator(std::uint32_t typeId) {
    for (const Creator& c : creators_) {
        if (c.typeId == typeId)
            return c.creator;
    }
    return nullptr;
}

std::vector<std::uint32_t> CManager::ModuleTypes() {
    std::vector<std::uint32_t> out;
    for (const Creator& c : creators_)
        out.push_back(c.typeId);
    return out;
}

// A creator called with null makes a module. It is also recorded in the module, because
// DestroyViaFactory needs the same function to destroy it.
CModule* CManager::CreateModule(std::uint32_t typeId) {
    ModuleCreator creator = FindModuleCreator(typeId);
    if (creator == nullptr) {
        ReportBox(SRCLOC, nullptr, 0, nullptr,
                  text::Cp932("指定されたモジュールは登録されていません。: Type=%u"), typeId);
        return nullptr;
    }
    CModule* module = creator(nullptr);
    if (module == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    module->SetFactory(creator);
    return module;
}

// Null detaches the buffer and is accepted in any state. The manager does not take ownership, so
// the buffer must stay alive while attached.
bool CManager::SetImageBuffer(CImageBuffer* buffer) {
    if ((buffer != nullptr && !buffer->IsSetUp()) || (!IsActive() && buffer != nullptr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    imageBuffer_ = buffer;
    ForEachNode(objects_, [](CObject* o) {
        o->SetStateBits(kStateReplaced);
        o->AddDirtyRect(nullptr);
    });
    return true;
}

HRESULT CManager::AllocImageCells(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                  std::uint16_t* cellId) {
    if (imageBuffer_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    return imageBuffer_->AllocCells(width, height, place, cellId);
}

HRESULT CManager::AllocImageCellsAt(std::uint32_t width, std::uint32_t height, SCellPlace* place,
                                    std::uint16_t* cellId) {
    if (imageBuffer_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    return imageBuffer_->AllocCellsAt(width, height, place, cellId);
}

HRESULT CManager::FreeImageCells(std::uint16_t cellId) {
    if (imageBuffer_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    return imageBuffer_->FreeCells(cellId);
}

// The key is the low byte of top moved into the high byte, so tops 256 apart share a key: 300
// (0x12C) and 44 (0x2C) both give 0x2C00.
bool CManager::AddWorkDirtyRect(const SDirtyRect& rect) {
    auto* node = workDirtyRects_.Insert(static_cast<std::uint16_t>((rect.top & 0xFF) << 8), rect);
    return node != nullptr;
}

void CManager::ReleaseWorkDirtyRects() {
    workDirtyRects_.Clear();
}

// Takes ownership; DeleteAllPresets deletes the preset. The key is copied from the id at this
// moment and keeps the ring ascending. Presets with equal ids stay in the order they were added,
// and FindPreset returns the first.
HRESULT CManager::AddPreset(CPresetModuleSet* preset) {
    if (preset == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    preset->SetManager(this);
    preset->key = preset->GetId();
    ObjectNode* at = presets_.Next();
    while (at != &presets_ && at->key <= preset->key)
        at = at->Next();
    at->InsertBefore(preset);
    return S_OK;
}

CPresetModuleSet* CManager::FindPreset(std::uint32_t id) {
    for (ObjectNode* n = presets_.Next(); n != &presets_; n = n->Next()) {
        if (n->value->GetId() == id)
            return static_cast<CPresetModuleSet*>(n->value);
    }
    return nullptr;
}

void CManager::DeleteAllPresets() {
    ForEachNode(presets_, [](CObject* o) { delete o; });
}

// Built on the first call, which C++ makes safe between threads, and destroyed at program exit,
// where the destructor runs Reset.
CManager& GetObjectManager() {
    static CManager manager;
    return manager;
}

void ResetSceneObjectState() {
    GetObjectManager().Reset();
}

}  // namespace talvenia::engine::AdvObject
