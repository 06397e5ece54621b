#pragma once
// The sound stack: scripts push the scene that plays now (up to 10 deep)
// and pop it later, merged into the live scene by channel with fades. Each
// entry is a detached manager holding its scene as bytes.
//
// "ASSk" chunk: "ASSk" u32 n (0..10) CRC(8 bytes), then n "AdvM" chunks,
// the bottom of the stack first.
#include <cstdint>

#include "engine/sound/SndManager.h"
#include "lib/base/HResult.h"
#include "platform/os/File.h"

namespace talvenia::engine::AdvSound {

constexpr std::uint32_t kSoundStackDepth = 10;

// Pop flags: bit 0 merges BGM, bit 1 SE, bit 2 both (any other channel is
// an error); bit 4 keeps the live BGM playing, bit 5 the live SE, bit 6 both.
struct SSoundPopParams {
    std::uint32_t flags = 0;
    std::uint32_t fadeTimeMs = 0;
};

// The merge callback of a pop (user: an SSoundPopParams).
CSndObject* MergeOnSoundPop(CSndManager* manager, std::uint32_t kind, CSndObject* live,
                            CSndObject* restored, void* user);
// One selected channel's rule. A live object that is not kept fades out
// and stops; a restored one without a live one fades in from its saved
// volume. A time of 0 switches at once: the live one is deleted now,
// the restored one comes at volume 256.
CSndObject* MergeKeptSound(CSndManager* manager, CSndObject* live, CSndObject* restored,
                           bool keepLive, std::uint32_t fadeTimeMs);

class CSoundStack {
public:
    CSoundStack() = default;
    virtual ~CSoundStack() = default;
    CSoundStack(const CSoundStack&) = delete;
    CSoundStack& operator=(const CSoundStack&) = delete;

    HRESULT Init(CSndManager* live);
    // E_FAIL when full.
    HRESULT Push();
    // HR_NO_MORE_ITEMS when empty.
    HRESULT Pop(std::uint32_t flags, std::uint32_t fadeTimeMs);
    void Clear();
    void Reset();
    HRESULT Save(lib::IRWFile* file);
    HRESULT Save(os::FileHandle file);
    // A wrong tag, a count above 10 or a bad CRC: HR_DAMAGED_DATA.
    HRESULT Load(lib::IRFile* file);
    HRESULT Load(os::FileHandle file);
    bool IsFull() const { return count_ > kSoundStackDepth - 1; }
    bool IsEmpty() const { return count_ == 0; }
    std::uint32_t Count() const { return count_; }
    CSndManager& Entry(std::uint32_t i) { return entries_[i]; }

private:
    CSndManager entries_[kSoundStackDepth];
    std::uint32_t count_ = 0;
    CSndManager* live_ = nullptr;
};

CSoundStack& GetSoundStack();

}  // namespace talvenia::engine::AdvSound
