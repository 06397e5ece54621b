#pragma once
// The eso player: interprets the selected composition of a loaded file
// frame by frame at 30 frames a second, creating and steering objects of
// the shared pool under its own root, and draws every eso object through
// the shared camera. Players share the pool, the texture table (2048
// pictures, found by name) and the sound table (256 sound effects).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/eso/EsoCamera.h"
#include "engine/eso/EsoFile.h"
#include "engine/eso/EsoObject.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"

namespace talvenia::lib {
class COVlist;
}  // namespace talvenia::lib

namespace talvenia::engine {

class CSTexture;
class CVTexture;

constexpr int kEsoFramesPerSecond = 30;
constexpr int kEsoMaxTracks = 5;
constexpr int kEsoSlotsPerBlock = 256;
constexpr int kEsoBlocksPerTrack = 101;
constexpr int kEsoSlotsPerTrack = kEsoSlotsPerBlock * kEsoBlocksPerTrack;  // 25856
constexpr int kEsoSlotCount = kEsoMaxTracks * kEsoSlotsPerTrack + 100;
constexpr int kEsoMaxInstances = 100;
constexpr int kEsoTextureCount = 2048;
constexpr int kEsoSoundCount = 256;
// Times from files become frames (seconds × 30 + bias, truncated) held
// within ±kEsoFrameLimit, so frame differences never overflow; NaN is
// the lower limit.
constexpr int kEsoFrameLimit = 1 << 29;
int EsoFrame(float seconds, float bias = 0);
// A curve longer than this (frames) is refused.
constexpr int kEsoMaxCurveFrames = 65535;
constexpr const char* kEsoTextureArchive = "EG\\EsoGraph.vosk";
constexpr const char* kEsoFolder = "Info10\\";

// One picture of the texture table.
class CTestTexture {
public:
    CTestTexture();
    ~CTestTexture();
    CTestTexture(const CTestTexture&) = delete;
    CTestTexture& operator=(const CTestTexture&) = delete;

    // From the open handle, else the loose file below "EsoGraph\" (the
    // placeholder "!.png" when that fails).
    HRESULT LoadFile(const char* name, os::FileHandle handle);
    HRESULT CreateVideoTexture(CVTexture** slot);
    HRESULT CopyToVideoTexture(CVTexture* slot);
    void Release();

    std::unique_ptr<CSTexture> image;
    SPictureSize picture{0, 0};
    std::string name;
    std::uint32_t size = 0;
    CVTexture* lastSlot = nullptr;
    CVTexture* ownSlot = nullptr;
    bool created = false;
    int tag = -1;
    bool inUse = false;
};

// The voices of one sound effect: a list that plays its voices in turn.
class IEsoVoices {
public:
    virtual ~IEsoVoices() = default;
    virtual bool Create(int count) = 0;
    // size bytes from the handle's position; the handle stays the caller's.
    virtual bool Load(os::FileHandle handle, std::uint32_t size) = 0;
    virtual bool LoadFile(const char* path) = 0;
    virtual bool PlayNext(std::int32_t attenuation) = 0;
};
using EsoVoicesFactory = std::unique_ptr<IEsoVoices> (*)();
// The program's voices are COVlists; tests put their own (null: the default).
void SetEsoVoicesFactory(EsoVoicesFactory factory);

struct EsoSound {
    std::unique_ptr<IEsoVoices> voices;
    std::string name;
};

struct EsoInstance {
    int frame = 0;
    int start = 0, end = 0, hold = 0;
    int reference = -1;  // pool index
    int composition = 0;
    int number = 0;
};

struct EsoTrackPlay {
    EsoVector3 basePosition;
    EsoVector3 baseScale{1, 1, 1};
    int firstBase = -1;   // under the player's root
    int secondBase = -1;  // under the global root
    bool loop = false, looping = false, keep = false, done = false, hiddenAfterEnd = false;
    std::vector<EsoInstance> instances;
};

// The shadow picture "影１.png" (shared, tag -1) and its video texture.
int LoadEsoShadowTexture();
int EsoShadowTexture();
CVTexture* EsoShadowVideoTexture();

// One entry of a sequence (its window is [start, start + length]).
struct EsoSequenceEntry {
    int kind = 0;  // 4 track, 5 sound, 8 colour fade, 9 shake, 10 loop, 11 keep, 12 done, 14 step
    int start = 0;
    int length = 0;
    int soundSlot = 0;  // kind 5: 0..99
    std::string soundName;
    int layer = 0;                                      // kind 8: 0 or 1
    std::uint8_t colour[4] = {};                        // kind 8: red, green, blue, alpha
    int amplitudeXY = 0, amplitudeZ = 0, interval = 1;  // kind 9
    int track = 0;                                      // kinds 10 to 12
    int End() const { return start + length; }
};

// The battle's own pool and tables instead of the set-up's (null pool: the
// set-up's own); after ResetEsoGlobals, before InitEsoPool. The tables hold
// kEsoTextureCount and kEsoSoundCount entries and outlive every player.
void SetEsoTables(CEsoObjectPool* pool, CTestTexture* textures, EsoSound* sounds, bool loadShadow);
// The set-up's own tables (created when missing) installed; freed by the
// last counted player.
void InstallOwnEsoTables();
void FreeOwnEsoTables();

// Puts the area back as before the first player: the set-up's own tables
// and pool freed, none installed, the player count and the folders at their
// defaults, the camera at home, the voice factory the real one. Called with
// no counted player alive; main thread only, like every player.
void ResetEsoState();

class CTestESOPlay {
public:
    CTestESOPlay();
    ~CTestESOPlay();
    // A player outside the count (the battle's, over its own tables): its
    // end never frees the shared tables.
    static std::unique_ptr<CTestESOPlay> ConstructBody();
    CTestESOPlay(const CTestESOPlay&) = delete;
    CTestESOPlay& operator=(const CTestESOPlay&) = delete;

    void Setup();
    void SetFolders(const char* textureArchive, const char* esoFolder);
    HRESULT FileRead(const char* fileName, const char* composition);
    HRESULT Play(const char* fileName, const char* composition);
    void Update();
    bool Step();
    void Draw(gpu::Device* device);
    void DrawObjects(gpu::Device* device);
    void Reset();
    void Stop();
    // Stop, then the colour layers go.
    void StopAndRelease();
    void Restart();
    void SetBasePosition(float x, float y, float z);
    void SetBaseScale(float x, float y, float z);
    void SetLinkedPositions(float x, float y, float z);
    void SetLinkedRotations(float x, float y, float z);
    // The damage objects: the role leader's holders 1..5, under which what a
    // hit moves is hung (n 0..4); each one's first child follows the leader.
    // -1 before the leader is made or for n outside 0..4.
    int DamageObject(int n) const;
    // The holders stand under a mirrored track base.
    bool IsDamageMirrored() const { return linkMirror_; }
    // The linked position and rotation last applied, applied again: an
    // object hung since takes them at once.
    void ReapplyLinked();
    void TogglePause() { paused_ = !paused_; }
    void SetTrackShown(int track, bool shown);

    // Sequence mode: the caller fills entries and tracks (files read,
    // compositions selected), then begins.
    std::vector<EsoSequenceEntry>& Entries() { return entries_; }
    std::vector<EsoTrack>& Tracks() { return tracks_; }
    void BeginSequence();
    void JumpToStep(int n);
    int StepCounter() const { return step_; }
    const std::uint8_t* LayerColour(int layer) const { return layers_[layer & 1].colour; }

    bool HasHitObjects() const;
    bool WasHitObjectCreated() const { return hitObjectCreated_; }
    bool WasHitMarkerFired() const { return hitMarkerFired_; }
    int GetHitCount() const;
    EsoVector3 GetCapturedPoint() const;
    int GetLastShownObject() const { return lastShown_; }

    bool IsPlaying() const { return playing_; }
    bool IsFinished() const { return finished_; }
    int Frame() const { return frame_; }
    EsoTrack& Embedded() { return embedded_; }
    EsoTrackPlay& TrackPlay(int t) { return trackPlay_[static_cast<std::size_t>(t)]; }
    // The pool index of an object of the play; -1 when unmapped.
    int ObjectAt(int track, int block, int index) const;
    CTest3DObject* Root() { return EsoObjectPool().At(root_); }

    int roleMode = 0;
    int roleFilter = 0;
    int shadowSize = 0;
    int textureTag = -1;

    // Texture and sound tables (shared).
    static int LoadTexture(const char* name, int tag, bool* deferred, bool* created);
    static CTestTexture* GetTexture(int index);
    static int TextureCount();
    void ReleaseTaggedTextures();
    HRESULT LoadCompositionTextures(bool noTag, bool firstTrackOnly, bool useJob,
                                    std::uint32_t* jobId);
    HRESULT WaitTextureJob(std::uint32_t jobId);
    void ReleaseTextureJob(std::uint32_t jobId);
    static int AudioLoad(const char* name);
    static void AudioPlay(int index);
    static void ResetEsoGlobals();
    static const char* TextureArchive();
    static void SetEsoTextureArchive(const char* archive);

    // Pool (shared).
    static int GetNewObject() { return EsoObjectPool().GetNewObject(); }
    static void UnUseObject(CTest3DObject* o) { EsoObjectPool().UnUseObject(o); }
    static void ReleaseObjectTextures() { EsoObjectPool().ReleaseObjectTextures(); }
    static void RestoreObjectTextures() { EsoObjectPool().RestoreObjectTextures(); }

private:
    // The command handlers, one per opcode group (RunCommand's table).
    struct CommandRun;
    void ObjectCommand(const CommandRun& r);
    void TextureCommand(const CommandRun& r);
    void PositionCommand(const CommandRun& r);
    void PositionPathCommand(const CommandRun& r);
    void ScaleCommand(const CommandRun& r);
    void RotationCommand(const CommandRun& r);
    void AlphaCommand(const CommandRun& r);
    void RotationBaseCommand(const CommandRun& r);
    void AnchorCommand(const CommandRun& r);
    void AnchorPathCommand(const CommandRun& r);
    void CameraTargetCommand(const CommandRun& r);
    void CameraPositionCommand(const CommandRun& r);
    void CameraRotationCommand(const CommandRun& r);
    void CameraRotationOffsetsCommand(const CommandRun& r);
    void CameraZoomCommand(const CommandRun& r);
    void CameraShakeCommand(const CommandRun& r);
    void SoundPlayCommand(const CommandRun& r);
    void SoundLoadCommand(const CommandRun& r);
    void HitMarkerCommand(const CommandRun& r);
    void CaptureCommand(const CommandRun& r);
    void VisibilityCommand(const CommandRun& r);
    // The parts of the object command.
    static int ObjectBlend(const EsoCommand& c);
    void FollowInstanceReference(CTest3DObject* o, int t, int instance);
    void SetUpMainObject(const EsoCommand& c, CTest3DObject* o, int index);
    void BecomeRoleLeader(const EsoCommand& c, CTest3DObject* o, int index);
    static void MakeColourQuad(const EsoCommand& c, CTest3DObject* o);
    void StartNestedInstance(int t, const EsoCommand& c, CTest3DObject* o, int index);
    void CurveCommand(EsoCommand& c, CTest3DObject* o, bool anchor, int start, int end, int f);
    // A point of the composition in the object's space (screen or scene).
    gpu::Vector3 Placed(const gpu::Vector3& v, bool screen) const;
    void AddShadow(CTest3DObject* o, int index);
    bool RoleFilterPasses(std::uint32_t flags) const;
    CTest3DObject* InstanceReference(int t, int instance);

    int TrackCount() const;
    EsoTrack& TrackAt(int t);
    void UpdateSequence();
    void RunEntry(const EsoSequenceEntry& e);
    // The sound slot of entries (0..99): the last hundred of the map.
    int& EntrySound(int slot);
    void StepTrack(int t, int f, bool mirror);
    void StepInstance(int t, int i, int f);
    int& Slot(int slot) { return objectSlots_[static_cast<std::size_t>(slot)]; }
    // The pool index mapped to the slot, taken from the pool when unmapped.
    int MapSlot(int slot);
    // The pool index of the command's object, -1 for none, kRefusedObject for
    // an index beyond its block, kNoPoolObject when the pool is exhausted.
    static constexpr int kRefusedObject = -2;
    static constexpr int kNoPoolObject = -3;
    int ResolveMain(int t, const EsoCommand& c, int* slot);
    void RunCommand(int t, EsoCommand& c, int object, int slot, int start, int end, int f,
                    bool nested, int instance);
    void HideTrack(int t);
    // Every object of the play back to the pool, the root included.
    void ReleaseObjects();
    int NewLinkedObject(int parent, bool atFront);

    struct Body {};
    explicit CTestESOPlay(Body);

    bool counted_ = false;
    bool single_ = false, playing_ = false, paused_ = false, finished_ = false,
         endReported_ = false, jump_ = false, mirrorReset_ = false;
    int frame_ = 0;
    EsoTrack embedded_;
    std::array<EsoTrackPlay, kEsoMaxInstances> trackPlay_{};
    std::vector<int> objectSlots_;
    std::vector<int> soundSlots_;
    std::vector<int> mappedSlots_;  // the slots holding an object, in mapping order
    // The current command's context.
    EsoVector3 basePosition_, baseScale_{1, 1, 1};
    float halfWidth_ = 0, halfHeight_ = 0;
    bool mirror_ = false;
    int newBase_ = -1, secondBase_ = -1;
    std::array<int, 6> links_{-1, -1, -1, -1, -1, -1};
    bool linksActive_ = false;
    bool linkMirror_ = false;
    EsoVector3 linkedPosition_, linkedRotation_;
    bool hitObjectCreated_ = false, hitMarkerFired_ = false;
    EsoVector3 captured_;
    int lastShown_ = -1;
    std::vector<int> textures_;
    int root_ = -1;
    EsoVector3 savedPosition_, savedScale_{1, 1, 1};
    std::vector<EsoSequenceEntry> entries_;
    std::vector<EsoTrack> tracks_;
    std::array<bool, kEsoMaxTracks> enabled_{};
    int step_ = 0;
    // Colour layers of the fades: kept, never drawn.
    struct Layer {
        std::uint8_t colour[4] = {};
        std::uint8_t saved[4] = {};
    };
    std::array<Layer, 2> layers_{};
    // Visibility on a nested instance's last frame: the latest start so far.
    float lastVisibilityStart_ = -1e30f;
};

inline void StopEsoPlay(CTestESOPlay* play) {
    if (play)
        play->Stop();
}

}  // namespace talvenia::engine
