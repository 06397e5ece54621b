#pragma once
// One loaded or playing sound of the sound manager: a streaming voice with
// an id (type << 24 | index), the number it opens, flags, volume, pan and
// modules. Each object is also a small top-level task whose move step runs
// its modules and ends the object when its sound has finished.
//
// Course of an object: created (play flag clear; the next frame step ends
// it, so its creator plays it in the same frame); playing; finished (a
// one-shot whose thread ended) or stopped (play flag cleared) - ended at
// the next frame step; waiting while its type is muted (a looping object
// keeps its play flag until PlayAllPending or Restart plays it).
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/SndModule.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/container/LinkList.h"
#include "lib/report/Report.h"
#include "lib/sound/OV.h"

namespace talvenia::engine::AdvSound {

class CSndManager;
class CSndObject;

using SndObjectNode = lib::CLinkListNode<std::uintptr_t, CSndObject*>;

class CSndObject : public SndObjectNode, public ITaskWork {
public:
    static constexpr std::uint32_t kLoop = 0x01;
    static constexpr std::uint32_t kPlayRequested = 0x04;
    static constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;
    static constexpr std::int32_t kUnity = 256;
    // The description buffer handed to a bank's opener.
    static constexpr std::size_t kDescriptionSize = 368;

    CSndObject();
    // Stops the sound: modules released, voice closed.
    ~CSndObject() override;

    const char* GetClassName() const override { return "AdvSound::CSndObject"; }

    // HR_INVALID_DATA without a number, HR_NOT_READY without a manager;
    // else the bank's open result. A failed open shows its message.
    HRESULT Load();
    // 0 playing (or waiting while muted), 1 when the sound could not be
    // opened or started and its type was muted, or a failure code.
    HRESULT Play();
    HRESULT Stop(bool wait);
    void Close();
    void Reset();
    void SetNumber(std::uint32_t number);
    void SetCharaIndex(std::uint32_t chara);
    void SetLoop(bool loop);
    // Clamped to 0..256.
    bool SetVolume(std::int32_t volume);
    bool ApplyVolume();
    bool SetPan(std::int32_t pan);
    bool IsMuted() const;
    bool IsVoiceRunning() const { return voice_.IsThreadRunning(); }

    // The frame step's work: ends a stopped or finished object, runs the
    // modules. Always true.
    bool Update(std::uint32_t elapsedMs);
    // Starts every module (by key) and plays a looping object that has its
    // play flag.
    HRESULT Restart();
    bool EndTask();
    // Makes the task (or renames the one it has).
    HRESULT CreateTask(const char* name);

    // Module slots: by key, and in update order.
    lib::CLinkListNode<unsigned long, CSndModule*>* AttachModule(std::uint32_t moduleKey,
                                                                 CSndModule* module);
    bool DetachModule(CSndModule* module);
    void DetachModuleByKey(std::uint32_t moduleKey);
    CSndModule* FindModule(std::uint32_t moduleKey);
    void DeleteAllModules();
    std::uint32_t ModuleCount() const;
    std::vector<CSndModule*> ModulesByKey();
    // Whether any module stops the object when it ends.
    bool EndsWithStop();

    // Text formatted into 2048 characters, logged and shown in a box.
    void PrintMessage(const char* format, ...) TV_PRINTF(2, 3);

    std::uint32_t GetType() const { return id_ >> 24; }
    std::uint32_t GetId() const { return id_; }
    void SetId(std::uint32_t id) { id_ = id; }
    std::uint32_t GetNumber() const { return number_; }
    std::uint32_t GetCharaIndex() const { return chara_; }
    std::int32_t GetVolume() const { return volume_; }
    std::int32_t GetPan() const { return pan_; }
    std::int32_t GetAttenuation() const { return attenuation_; }
    std::uint32_t GetFlags() const { return flags_; }
    bool IsLoop() const { return (flags_ & kLoop) != 0; }
    bool IsPlayRequested() const { return (flags_ & kPlayRequested) != 0; }
    const std::string& GetName() const { return name_; }
    void SetName(const char* name) { name_ = name != nullptr ? name : "unknown"; }
    const std::string& GetFileDescription() const { return description_; }
    CSndManager* GetManager() const { return manager_; }
    void SetManager(CSndManager* manager) { manager_ = manager; }
    CTaskInfo* GetTask() const { return task_; }
    lib::COV& Voice() { return voice_; }
    bool IsKept() const { return (kept_ & 1u) != 0; }
    void SetKept(bool on) { kept_ = on ? 1u : 0u; }

    // The saved "OBJC" record's fields (the modules come separately).
    struct SRecord {
        std::uint32_t id;
        std::uint32_t flags;
        std::uint32_t number;
        std::uint32_t chara;
        std::int32_t volume;
        std::int32_t pan;
    };
    SRecord GetRecord() const { return {id_, flags_, number_, chara_, volume_, pan_}; }
    void SetRecord(const SRecord& r);

    // Gives up the task without running its release step (the manager's
    // removal of an object).
    void ForgetTask();

private:
    using ModuleList = lib::CLinkList<unsigned long, CSndModule*>;

    static TaskResult FrameStep(CTaskInfo* task);
    static TaskResult ReleaseStep(CTaskInfo* task);

    std::string name_ = "unknown";
    CSndManager* manager_ = nullptr;
    ModuleList byKey_;
    ModuleList byOrder_;
    std::uint32_t kept_ = 0;
    CTaskInfo* task_ = nullptr;
    std::uint32_t id_ = 0;
    std::uint32_t flags_ = 0;
    std::uint32_t number_ = kNoNumber;
    std::uint32_t chara_ = 0;
    std::int32_t volume_ = 0;
    std::int32_t pan_ = 0;
    lib::COV voice_;
    std::int32_t attenuation_ = 0;
    std::string description_;
};

// A set of modules saved with a scene: an object of the preset list, with
// no task, never played.
class CPresetModuleSet final : public CSndObject {};

}  // namespace talvenia::engine::AdvSound
