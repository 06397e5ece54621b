/*
 * Runs one sound from opening to removal: Play opens the voice through the manager's bank and
 * starts it, and a per-frame task step updates the modules and notices when the sound is over.
 * Ending is indirect: Stop clears the play flag, the next Update disables the task, and the task's
 * release step has the manager delete the object. The play flag therefore states what is wanted,
 * while the voice thread shows what is happening, and the two may differ while the type is muted.
 */
#include "engine/sound/SndObject.h"

#include <algorithm>
#include <cstdio>

#include "engine/sound/SndManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Log.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine::AdvSound {

CSndObject::CSndObject() = default;

CSndObject::~CSndObject() {
    DeleteAllModules();
    Close();
}

HRESULT CSndObject::Load() {
    if (number_ == kNoNumber)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    if (manager_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    // The last character is forced to zero after the call, so the text is terminated even if the
    // opener fills the whole buffer. It is kept on failure as well, since the message names the
    // file from it.
    char description[kDescriptionSize] = {};
    const HRESULT hr = manager_->OpenSound(number_, &voice_, IsLoop(), description);
    description[kDescriptionSize - 1] = '\0';
    description_ = description;
    if (Failed(hr))
        PrintMessage(text::Cp932("ファイル \"%s\" を開けませんでした。"), description_.c_str());
    return hr;
}

// The play flag is set before the mute check, so a muted looping object stays alive and can be
// played later, while a muted one-shot is ended by the next Update. A voice that is already
// running just takes the new volume and pan and is not restarted.
HRESULT CSndObject::Play() {
    if (number_ == kNoNumber)
        return ReportHr(HR_INVALID_DATA, SRCLOC, ReportLevel::Error, "error");
    flags_ |= kPlayRequested;
    (void)ApplyVolume();  // reports its own failure
    (void)voice_.SetVolume(attenuation_);
    (void)voice_.SetPan(pan_);
    if (IsMuted()) {
        if (voice_.IsThreadRunning())
            (void)voice_.Stop();  // the thread releases the voice
        return S_OK;
    }
    if (voice_.IsThreadRunning())
        return S_OK;
    (void)voice_.WaitThread(lib::kWaitForever);
    if (Succeeded(Load())) {
        (void)voice_.SetVolume(attenuation_);
        (void)voice_.SetPan(pan_);
        if (voice_.Play() == 0)
            return S_OK;
        PrintMessage(text::Cp932("ファイル \"%s\" の再生を開始できませんでした。"),
                     description_.c_str());
        Report(SRCLOC, ReportLevel::Error, "error");
    }
    // A sound that cannot be opened or started mutes its whole type. The result is S_FALSE, which
    // Failed does not count as a failure, so Restart carries on without reporting it.
    const std::uint32_t type = GetType();
    PrintMessage(text::Cp932("%s をミュートにします。"),
                 manager_ != nullptr ? manager_->GetTypeName(type) : "");
    if (manager_ != nullptr)
        (void)manager_->SetTypeMute(type, true);
    return S_FALSE;
}

// The play flag goes first, so the object is due to end at its next Update even when stopping the
// voice fails. Without wait the thread may still be running on return.
HRESULT CSndObject::Stop(bool wait) {
    flags_ &= ~kPlayRequested;
    if (voice_.Stop() == 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (wait)
        (void)voice_.WaitThread(lib::kWaitForever);
    return S_OK;
}

void CSndObject::Close() {
    (void)Stop(true);  // reports its own failure
    voice_.Release();
}

// The loop flag, id, name and modules stay as they are.
void CSndObject::Reset() {
    (void)Stop(true);
    number_ = kNoNumber;
    chara_ = 0;
    volume_ = 0;
    pan_ = 0;
}

void CSndObject::SetNumber(std::uint32_t number) {
    (void)Stop(true);
    number_ = number;
}

void CSndObject::SetCharaIndex(std::uint32_t chara) {
    (void)Stop(true);
    chara_ = chara;
}

// The loop setting is handed over when the voice is opened, so the open voice is closed and the
// new setting counts from the next Load.
void CSndObject::SetLoop(bool loop) {
    Close();
    flags_ = loop ? (flags_ | kLoop) : (flags_ & ~kLoop);
}

bool CSndObject::SetVolume(std::int32_t volume) {
    volume_ = std::clamp(volume, 0, kUnity);
    return ApplyVolume();
}

bool CSndObject::ApplyVolume() {
    if (manager_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The type volume (0..255) scales the object volume (0..256), where 256 leaves it unchanged:
    // 128 and 128 give 16384 >> 8 = 64. The result is stored even when not playing, for Play to
    // use.
    attenuation_ = VolumeToAttenuation((manager_->GetTypeVolume(GetType(), chara_) * volume_) >> 8);
    if (IsPlayRequested())
        (void)voice_.SetVolume(attenuation_);
    return true;
}

bool CSndObject::SetPan(std::int32_t pan) {
    pan_ = pan;
    if (IsPlayRequested())
        (void)voice_.SetPan(pan_);
    return true;
}

// An object without a manager counts as muted, so Play opens nothing for it.
bool CSndObject::IsMuted() const {
    return manager_ == nullptr || manager_->IsTypeMuted(GetType());
}

// Sets the fields directly, without stopping the voice or working out the attenuation; that waits
// for the next ApplyVolume. A restored play flag does not mean that a voice is running.
void CSndObject::SetRecord(const SRecord& r) {
    id_ = r.id;
    flags_ = r.flags;
    number_ = r.number;
    chara_ = r.chara;
    volume_ = r.volume;
    pan_ = r.pan;
}

// The end check comes before the modules, so a fade that stops the object here has it ended one
// frame step later. A looping object is not ended for lack of a running thread, which lets it wait
// while muted.
bool CSndObject::Update(std::uint32_t elapsedMs) {
    if (!IsPlayRequested() || (!voice_.IsThreadRunning() && !IsLoop()))
        (void)EndTask();
    for (auto* n = byOrder_.First(); n != byOrder_.End();) {
        // Taken before the update, because an ended module is detached and its node removed below.
        auto* next = n->Next();
        CSndModule* m = n->value;
        (void)m->Update(elapsedMs);  // a module reports its own trouble
        if (m->IsEnded())
            (void)DetachModule(m);
        n = next;
    }
    return true;
}

// A module that fails to start breaks off the restart, whereas a failed Play is only reported.
// Modules start first, so a fade has already set its begin volume when the voice opens.
HRESULT CSndObject::Restart() {
    for (auto* n = byKey_.First(); n != byKey_.End(); n = n->Next()) {
        if (const HRESULT hr = n->value->Start(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    if (IsLoop() && IsPlayRequested()) {
        if (const HRESULT hr = Play(); Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    return S_OK;
}

bool CSndObject::EndTask() {
    if (task_ == nullptr)
        return false;
    (void)task_->Disable();  // the controller releases it
    return true;
}

// The task gets the address of task_ as its owner slot and this object as its work, which is how
// the two static steps find their way back to the object.
HRESULT CSndObject::CreateTask(const char* name) {
    if (task_ != nullptr) {
        task_->SetName(name);
        return S_OK;
    }
    CTaskInfo* node = engine::CreateTask(&task_, name);
    if (node == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    node->SetWork(this);
    node->SetReleaseCallback(&ReleaseStep);
    node->SetMoveFunc(&FrameStep, nullptr);
    node->SetMovePriority(1);
    node->SetDrawPriority(0);
    node->SetResident();
    return S_OK;
}

void CSndObject::ForgetTask() {
    CTaskInfo* node = task_;
    task_ = nullptr;
    DetachTaskFromOwner(node, SRCLOC);
}

TaskResult CSndObject::FrameStep(CTaskInfo* task) {
    CSndObject* self = nullptr;
    if (Failed(GetTaskWork(task, &self)))
        return TaskResult::Error;
    (void)self->Update(TheFrameTimer().GetFrameDelta());
    return TaskResult::Continue;
}

// Links between task and object are cut in both directions before the manager deletes the object.
// From DeleteObject on, self must be treated as gone.
TaskResult CSndObject::ReleaseStep(CTaskInfo* task) {
    CSndObject* self = nullptr;
    if (Failed(GetTaskWork(task, &self)))
        return TaskResult::Error;
    // The node goes with its task; the object must not free it again.
    task->ClearOwnerSlot();
    task->SetWork(nullptr);
    self->task_ = nullptr;
    if (self->manager_ == nullptr || !self->manager_->DeleteObject(self)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// The module's order must be set beforehand, since it fixes the place in byOrder_ and a later
// SetOrder does not move the node. On failure null is returned, the module is in neither list, and
// it still belongs to the caller.
lib::CLinkListNode<unsigned long, CSndModule*>* CSndObject::AttachModule(std::uint32_t moduleKey,
                                                                         CSndModule* module) {
    if (module == nullptr || FindModule(moduleKey) != nullptr || module->GetOwner() != nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    module->SetKey(moduleKey);
    auto* byKey = byKey_.Insert(moduleKey, module);
    if (byKey == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    if (byOrder_.Insert(module->GetOrder(), module) == nullptr) {
        byKey_.Remove(byKey);
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    module->SetOwner(this);
    return byKey;
}

// Looks the module up by address in both lists and changes nothing unless it is in both. On
// success the module is also released, so the caller's pointer is no longer valid.
bool CSndObject::DetachModule(CSndModule* module) {
    auto* k = byKey_.First();
    while (k != byKey_.End() && k->value != module)
        k = k->Next();
    auto* o = byOrder_.First();
    while (o != byOrder_.End() && o->value != module)
        o = o->Next();
    if (module == nullptr || k == byKey_.End() || o == byOrder_.End())
        return false;
    byKey_.Remove(static_cast<ModuleList::Node*>(k));
    byOrder_.Remove(static_cast<ModuleList::Node*>(o));
    module->SetOwner(nullptr);
    module->Release();
    return true;
}

void CSndObject::DetachModuleByKey(std::uint32_t moduleKey) {
    if (CSndModule* m = FindModule(moduleKey); m != nullptr)
        (void)DetachModule(m);
}

CSndModule* CSndObject::FindModule(std::uint32_t moduleKey) {
    auto* n = byKey_.Find(moduleKey);
    return n != nullptr ? n->value : nullptr;
}

void CSndObject::DeleteAllModules() {
    // Both lists hold the same modules, so the key list is just emptied and each module is
    // released once, through the order list.
    byKey_.Clear();
    for (auto* n = byOrder_.First(); n != byOrder_.End();) {
        auto* next = n->Next();
        CSndModule* m = n->value;
        byOrder_.Remove(static_cast<ModuleList::Node*>(n));
        m->SetOwner(nullptr);
        m->Release();
        n = next;
    }
}

std::uint32_t CSndObject::ModuleCount() const {
    return static_cast<std::uint32_t>(byKey_.Count());
}

std::vector<CSndModule*> CSndObject::ModulesByKey() {
    std::vector<CSndModule*> out;
    for (auto* n = byKey_.First(); n != byKey_.End(); n = n->Next())
        out.push_back(n->value);
    return out;
}

bool CSndObject::EndsWithStop() {
    for (auto* n = byKey_.First(); n != byKey_.End(); n = n->Next()) {
        if ((n->value->GetEndAction() & CSndModule::kStopsObject) != 0)
            return true;
    }
    return false;
}

void CSndObject::PrintMessage(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 2047 characters and the terminating zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogWrite(__FILE__, __LINE__, ReportLevel::Information, "%s\n", text);
    ShowErrorBox(SRCLOC, SoundMainWindow(), 0, nullptr, "%s\n", text);
}

}  // namespace talvenia::engine::AdvSound
