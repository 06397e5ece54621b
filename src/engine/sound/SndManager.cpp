/*
 * Holds the game's sound objects and presets, together with the registered sound types, banks and
 * module creators, each in a linked list. Attach comes first: it stores the task controller,
 * without which CreateObject refuses, and registers the null and fade creators. A new object gets
 * a task linked to that controller and joins the list that the volume, play and restart passes go
 * through. Objects and presets are their own list nodes, so deleting one also unlinks it. One
 * shared cursor serves GetFirstObject and GetNextObject, and adding or deleting objects ends that
 * walk.
 */
#include "engine/sound/SndManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/sound/SoundSystem.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvSound {

namespace {

// The result points into the list entry, so it is good only while the type stays registered;
// DeleteAll ends that.
template <class Info>
const char* NameOf(lib::CLinkList<std::uint32_t, Info>& list, std::uint32_t type) {
    auto* n = list.Find(type);
    return n != nullptr ? n->value.name : "not registered";
}

template <class Info, class Callback>
bool Insert(lib::CLinkList<std::uint32_t, Info>& list, std::uint32_t type, const char* name,
            const char* fallback, Callback callback) {
    // The limit of 256 fits the 8 bits OpenSound takes from a sound id for the bank. A name may
    // have up to 15 characters, and a type already present is refused, not replaced.
    if (type >= 256 || callback == nullptr || (name != nullptr && std::strlen(name) >= 16) ||
        list.Find(type) != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    Info info;
    if (name != nullptr)
        std::snprintf(info.name, sizeof info.name, "%s", name);
    else
        std::snprintf(info.name, sizeof info.name, fallback, type);
    // Decided at compile time because the two callback types differ; with a plain if, both
    // assignments would have to compile for either Info.
    if constexpr (std::is_same_v<Info, SImageBankInfo>)
        info.open = callback;
    else
        info.state = callback;
    if (list.Insert(type, info) == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call and destroyed at program exit, where the destructor deletes whatever is
// still held.
CSndManager& GetSoundManager() {
    static CSndManager manager;
    return manager;
}

CSndManager::CSndManager() = default;

CSndManager::~CSndManager() {
    DeleteAll();
}

// Detaching drops the controller and the snapshot but leaves objects and registrations alone.
// Attaching with a null owner fails and keeps the previous controller.
HRESULT CSndManager::Attach(CTaskController* owner, bool attach) {
    EndWalk();
    if (!attach) {
        owner_ = nullptr;
        return ResetSnapshot();
    }
    if (owner == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // Already registered on a second attach: the refusal is harmless.
    if (creators_.Find(kNullModuleType) == nullptr)
        (void)RegisterModuleCreator(kNullModuleType, &CreateNullModule);  // see above
    if (creators_.Find(kFadeModuleType) == nullptr)
        (void)RegisterModuleCreator(kFadeModuleType, &CreateFadeModule);  // as above
    owner_ = owner;
    return S_OK;
}

bool CSndManager::RegisterType(std::uint32_t type, const char* name, SoundStateCallback state) {
    return Insert(types_, type, name, "Type%u", state);
}

bool CSndManager::RegisterBank(std::uint32_t type, const char* name, SoundBankOpener open) {
    return Insert(banks_, type, name, "Bank%u", open);
}

SSysStateInterfaceInfo* CSndManager::FindType(std::uint32_t type) {
    auto* n = types_.Find(type);
    return n != nullptr ? &n->value : nullptr;
}

std::int32_t CSndManager::GetTypeVolume(std::uint32_t type, std::uint32_t chara) {
    SSysStateInterfaceInfo* info = FindType(type);
    return info != nullptr ? info->state(kSoundStateVolume, chara) : 0;
}

// The order matters: an unregistered type is never muted, even without sound output, while a
// registered one then counts as muted without its callback being asked.
bool CSndManager::IsTypeMuted(std::uint32_t type) {
    SSysStateInterfaceInfo* info = FindType(type);
    if (info == nullptr)
        return false;
    if (!SoundOutputAvailable)
        return true;
    return info->state(kSoundStateMuted, 0) != 0;
}

bool CSndManager::SetTypeMute(std::uint32_t type, bool mute) {
    SSysStateInterfaceInfo* info = FindType(type);
    if (info == nullptr)
        return false;
    (void)info->state(kSoundStateSetMute, mute ? 1u : 0u);  // always 0
    return true;
}

const char* CSndManager::GetTypeName(std::uint32_t type) {
    return NameOf(types_, type);
}

const char* CSndManager::GetBankName(std::uint32_t type) {
    return NameOf(banks_, type);
}

HRESULT CSndManager::OpenSound(std::uint32_t id, lib::COV* voice, bool loop, char* description) {
    // Filled in before any check, so the caller has a text to show on every failure. The buffer
    // must hold kDescriptionSize characters.
    if (description != nullptr)
        std::snprintf(description, CSndObject::kDescriptionSize, "???");
    if (voice == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The voice's old thread must have ended before the opener works on the voice again. This
    // happens ahead of the bank lookup, so the voice is stopped even when the bank turns out to be
    // unknown.
    if (voice->IsThreadRunning()) {
        (void)voice->Stop();  // reported inside; the wait below ends the thread
        // Without a time-out it only returns once ended.
        (void)voice->WaitThread(lib::kWaitForever);
    }
    // The top 8 bits name the bank and the lower 24 the sound in it: 0x02000010 is sound 0x10 of
    // bank 2.
    auto* bank = banks_.Find(id >> 24);
    if (bank == nullptr)
        return ReportHr(HR_NOT_FOUND, SRCLOC, ReportLevel::Error, "error");
    voice->SetLoop(loop);
    const HRESULT hr = bank->value.open(id & 0xFFFFFFu, voice, description);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

bool CSndManager::RegisterModuleCreator(std::uint32_t type, SndModuleCreator creator) {
    if (creator == nullptr || creators_.Find(type) != nullptr ||
        creators_.Insert(type, creator) == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

CSndModule* CSndManager::CreateModule(std::uint32_t type) {
    auto* n = creators_.Find(type);
    if (n == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // Null asks the creator for a new module. The same function is then stored as the module's
    // release function, so a creator has to serve both purposes.
    CSndModule* module = n->value(nullptr);
    if (module == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    module->SetReleaseFunction(n->value);
    return module;
}

// Goes through the whole list because it is sorted by order of adding, not by id. It leaves the
// shared cursor alone and can be called during a walk.
CSndObject* CSndManager::FindObject(std::uint32_t id) {
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        if (n->value->GetId() == id)
            return n->value;
    }
    return nullptr;
}

// Starts the one walk the manager can keep; a second walk started inside the first moves the same
// cursor. A null cursor means no walk is running, and GetNextObject then returns null.
CSndObject* CSndManager::GetFirstObject() {
    cursor_ = objects_.First();
    if (cursor_ == objects_.End()) {
        cursor_ = nullptr;
        return nullptr;
    }
    return cursor_->value;
}

CSndObject* CSndManager::GetNextObject() {
    if (cursor_ == nullptr)
        return nullptr;
    cursor_ = cursor_->Next();
    if (cursor_ == objects_.End()) {
        cursor_ = nullptr;
        return nullptr;
    }
    return cursor_->value;
}

std::uint32_t CSndManager::ObjectCount() {
    return static_cast<std::uint32_t>(objects_.Count());
}

CSndObject* CSndManager::CreateObject(std::uint32_t id, const char* name) {
    if (!IsAttached() || FindObject(id) != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    auto* object = new (std::nothrow) CSndObject();
    if (object == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    object->SetId(id);
    object->SetName(name);
    // AddObject can fail only before the object enters the list, and it leaves ownership with the
    // caller, so the object is deleted here.
    if (const HRESULT hr = AddObject(object); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        RemoveObject(object);
        return nullptr;
    }
    return object;
}

HRESULT CSndManager::AddObject(CSndObject* object) {
    if (object == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    EndWalk();
    object->SetManager(this);
    char name[1024];
    std::snprintf(name, sizeof name, "AdvSound-%u[\"%s\"]", object->GetId(),
                  object->GetName().c_str());
    if (const HRESULT hr = object->CreateTask(name); Failed(hr))
        return hr;
    // The rising sequence number as key keeps the objects in the order they were added, which is
    // also the order of the passes below.
    objects_.InsertSorted(++sequence_, object);
    // The node's value points back at the object itself; loops over the list get the object from
    // it.
    object->value = object;
    CTaskInfo* task = object->GetTask();
    (void)task->Enable();       // a node always enables
    (void)task->DisableDraw();  // a node always disables
    task->SetResident();
    if (owner_ != nullptr)
        (void)owner_->LinkTask(nullptr, task);  // a new node always links
    return S_OK;
}

void CSndManager::RemoveObject(CSndObject* object) {
    object->ForgetTask();
    delete object;  // stops it and takes it out of its list
}

// The pointer is compared with the list before it is used, so a preset or an object already
// deleted just gives false.
bool CSndManager::DeleteObject(CSndObject* object) {
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        if (n->value == object) {
            EndWalk();
            RemoveObject(object);
            return true;
        }
    }
    return false;
}

void CSndManager::DeleteAllObjects() {
    EndWalk();
    // Deleting an object takes its node out of the list: the next node is
    // read first.
    for (auto* n = objects_.First(); n != objects_.End();) {
        auto* next = n->Next();
        RemoveObject(n->value);
        n = next;
    }
}

// Takes ownership of the preset, which gets no task. Its id is the sort key and is read here, so
// it must be set beforehand.
HRESULT CSndManager::AddPreset(CPresetModuleSet* preset) {
    if (preset == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    preset->SetManager(this);
    preset->value = preset;
    presets_.InsertSorted(preset->GetId(), preset);
    return S_OK;
}

CSndObject* CSndManager::FindPreset(std::uint32_t id) {
    auto* n = presets_.Find(id);
    return n != nullptr ? n->value : nullptr;
}

bool CSndManager::DeletePreset(std::uint32_t id) {
    CSndObject* preset = FindPreset(id);
    if (preset == nullptr)
        return false;
    delete preset;
    return true;
}

void CSndManager::DeleteAllPresets() {
    for (auto* n = presets_.First(); n != presets_.End();) {
        auto* next = n->Next();
        delete n->value;  // takes its node out of the list
        n = next;
    }
}

std::uint32_t CSndManager::PresetCount() {
    return static_cast<std::uint32_t>(presets_.Count());
}

// Registrations and the controller stay, so new objects can be created straight away.
void CSndManager::ClearScene() {
    DeleteAllPresets();
    DeleteAllObjects();
    snapshot_.clear();
}

// Also forgets the null and fade creators; they return with the next Attach, while types, banks
// and other creators must be registered again.
void CSndManager::DeleteAll() {
    ClearScene();
    types_.Clear();
    banks_.Clear();
    creators_.Clear();
}

// Stops at the first object that fails, so the ones after it keep their old volume.
bool CSndManager::ApplyVolumeToAll() {
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        if (!n->value->ApplyVolume()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    return true;
}

bool CSndManager::PlayAllPending() {
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        if (!n->value->IsPlayRequested())
            continue;
        // A failure ends the pass: objects started earlier go on playing, and later ones are not
        // tried.
        if (const HRESULT hr = n->value->Play(); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

HRESULT CSndManager::RestartAll() {
    EndWalk();
    for (auto* n = objects_.First(); n != objects_.End(); n = n->Next()) {
        CSndObject* object = n->value;
        // Each object is restarted before its task is resumed. On a failure, this object and those
        // after it stay held.
        if (const HRESULT hr = object->Restart(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        // ClearFlagBit2: the hold a merging restore put on the object's task.
        if (object->GetTask() != nullptr)
            object->GetTask()->Resume();
    }
    return S_OK;
}

}  // namespace talvenia::engine::AdvSound
