#pragma once
// The sound scene: every loaded or playing sound as a CSndObject, and the
// three registries that give it meaning - sound types (channels) with a
// state callback that answers volume and mute from the settings, sound
// banks with an opener that turns an index into a pack entry, and module
// creators by type id. A manager not attached to the task controller holds
// its scene only as snapshot bytes (the sound stack's entries, the story's
// saved scene); CopyState moves a scene between a live and such a manager.
//
// Snapshot bytes (little-endian; CRC-16 values high byte first, each
// record's CRC runs from 0 over the record and checks to 0 with it):
//   "AdPr" u32 presets CRC | preset entries | "AdvO" u32 objects CRC |
//   object entries | unfilled rest (zero; readers ignore it)
// An entry: "OBJC" (66 bytes: tag, id, flags, number, chara index, volume,
// pan, 32-byte name, module count, CRC), then per module in key order
// "OMod" (tag, type id byte, CRC) and "Modl" (tag, key, order, parameters,
// CRC). The buffer is sized 20 + per entry 66 + per module 25 + GetParamSize.
// "AdvM" chunk: "AdvM" u32 L CRC(8 bytes) | L snapshot bytes |
// CRC over "AdvM" and the snapshot.
#include <cstdint>
#include <vector>

#include "engine/sound/SndModule.h"
#include "engine/sound/SndObject.h"
#include "lib/base/HResult.h"
#include "lib/container/LinkList.h"
#include "platform/os/File.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::engine {
class CTaskController;
}  // namespace talvenia::engine

namespace talvenia::engine::AdvSound {

// Opens the pack entry of a 24-bit index into voice; writes what it opened
// into the description buffer (368 characters) when one is given.
using SoundBankOpener = HRESULT (*)(std::uint32_t index, lib::COV* voice, char* description);
// Query 0: volume 0..255 (argument: chara index); 1: muted; 2: set mute.
using SoundStateCallback = std::int32_t (*)(std::uint32_t query, std::uint32_t argument);
// Kind 1 sound objects, 0 preset sets; returns the item to keep or null.
using SoundMergeCallback = CSndObject* (*)(class CSndManager* manager, std::uint32_t kind,
                                           CSndObject* live, CSndObject* restored, void* user);

struct SImageBankInfo {
    char name[16] = {};
    SoundBankOpener open = nullptr;
};

struct SSysStateInterfaceInfo {
    char name[16] = {};
    SoundStateCallback state = nullptr;
};

constexpr std::uint32_t kSoundStateVolume = 0;
constexpr std::uint32_t kSoundStateMuted = 1;
constexpr std::uint32_t kSoundStateSetMute = 2;

constexpr std::uint32_t kNullModuleType = 0;
constexpr std::uint32_t kFadeModuleType = 100;
// Saved module type ids are below this.
constexpr std::uint32_t kModuleTypeLimit = 101;
constexpr std::uint32_t kSceneHeaderSize = 10;
constexpr std::uint32_t kObjcSize = 66;
constexpr std::uint32_t kOmodSize = 7;
constexpr std::uint32_t kModlFixedSize = 14;
constexpr std::uint32_t kModlEstimate = 18;
constexpr std::uint32_t kSavedNameBytes = 32;
constexpr std::uint32_t kChunkHeaderSize = 10;

class CSndManager {
public:
    CSndManager();
    virtual ~CSndManager();
    CSndManager(const CSndManager&) = delete;
    CSndManager& operator=(const CSndManager&) = delete;

    // attach: registers the Null and fade creators and keeps the owner
    // (E_INVALIDARG for null). Detach: no owner, the empty scene.
    HRESULT Attach(CTaskController* owner, bool attach);
    bool IsAttached() const { return owner_ != nullptr; }

    bool RegisterType(std::uint32_t type, const char* name, SoundStateCallback state);
    bool RegisterBank(std::uint32_t type, const char* name, SoundBankOpener open);
    std::int32_t GetTypeVolume(std::uint32_t type, std::uint32_t chara);
    bool IsTypeMuted(std::uint32_t type);
    [[nodiscard]] bool SetTypeMute(std::uint32_t type, bool mute);
    const char* GetTypeName(std::uint32_t type);
    const char* GetBankName(std::uint32_t type);
    HRESULT OpenSound(std::uint32_t id, lib::COV* voice, bool loop, char* description);

    [[nodiscard]] bool RegisterModuleCreator(std::uint32_t type, SndModuleCreator creator);
    CSndModule* CreateModule(std::uint32_t type);

    CSndObject* FindObject(std::uint32_t id);
    CSndObject* GetFirstObject();
    CSndObject* GetNextObject();
    std::uint32_t ObjectCount();

    CSndObject* CreateObject(std::uint32_t id, const char* name);
    HRESULT AddObject(CSndObject* object);
    void RemoveObject(CSndObject* object);
    [[nodiscard]] bool DeleteObject(CSndObject* object);
    void DeleteAllObjects();

    HRESULT AddPreset(CPresetModuleSet* preset);
    CSndObject* FindPreset(std::uint32_t id);
    [[nodiscard]] bool DeletePreset(std::uint32_t id);
    void DeleteAllPresets();
    std::uint32_t PresetCount();

    void ClearScene();
    void DeleteAll();

    bool ApplyVolumeToAll();
    bool PlayAllPending();
    HRESULT RestartAll();

    // Scene bytes (SndScene.cpp).
    HRESULT SerializeInto(std::vector<std::uint8_t>* buffer);
    HRESULT RestoreFrom(const std::vector<std::uint8_t>* buffer, SoundMergeCallback merge,
                        void* user);
    HRESULT CopyState(CSndManager* source, SoundMergeCallback merge, void* user);
    HRESULT ResetSnapshot();
    // At the file's position; a local save is written in memory, so the
    // chunk goes through the file interface. The handle forms work on the
    // handle's own file pointer.
    HRESULT WriteChunk(lib::IRWFile* file);
    HRESULT WriteChunk(os::FileHandle file);
    // A length past the file's end is refused with HR_DAMAGED_DATA before
    // anything is sized by it.
    HRESULT ReadChunk(lib::IRFile* file, SoundMergeCallback merge, void* user);
    HRESULT ReadChunk(os::FileHandle file, SoundMergeCallback merge, void* user);
    const std::vector<std::uint8_t>& Snapshot() const { return snapshot_; }

private:
    using ObjectList = lib::CLinkList<std::uintptr_t, CSndObject*>;

    SSysStateInterfaceInfo* FindType(std::uint32_t type);
    void EndWalk() { cursor_ = nullptr; }
    HRESULT WriteScene(std::vector<std::uint8_t>* buffer);
    HRESULT ReadScene(const std::uint8_t* data, std::uint32_t size, SoundMergeCallback merge,
                      void* user);
    HRESULT ReadSection(const std::uint8_t** cursor, std::uint32_t* remaining, bool presets,
                        SoundMergeCallback merge, void* user);
    HRESULT ReadEntry(const std::uint8_t** cursor, std::uint32_t* remaining, CSndObject* object);

    CTaskController* owner_ = nullptr;
    ObjectList objects_;
    lib::CLinkList<std::uint32_t, SndModuleCreator> creators_;
    lib::CLinkList<std::uint32_t, SImageBankInfo> banks_;
    lib::CLinkList<std::uint32_t, SSysStateInterfaceInfo> types_;
    std::vector<std::uint8_t> snapshot_;
    ObjectList presets_;
    SndObjectNode* cursor_ = nullptr;
    // Objects are held in the order they were added.
    std::uintptr_t sequence_ = 0;
};

// The program's live manager.
CSndManager& GetSoundManager();

}  // namespace talvenia::engine::AdvSound
