/*
 * Keeps copies of the live sound scene in a fixed array of managers, where count_ is both the
 * depth and the index of the next free entry. Push copies the live manager into that entry, and
 * Pop copies the top one back through a callback that decides, object by object, which side
 * survives. Init has to come first, since Push and Pop work on the live manager it stores. Save
 * and Load carry the used entries through a file behind a checksummed header.
 */
#include "engine/sound/SoundStack.h"

#include <cstring>

#include "engine/sound/SoundFade.h"
#include "lib/file/CrcIo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvSound {

namespace {

constexpr char kStackTag[4] = {'A', 'S', 'S', 'k'};

}  // namespace

// Returns the object that survives, or null for neither. When both exist the live one wins,
// whatever keepLive and the fade time say, so a sound present on both sides goes on without a
// break.
CSndObject* MergeKeptSound(CSndManager* manager, CSndObject* live, CSndObject* restored,
                           bool keepLive, std::uint32_t fadeTimeMs) {
    if (live != nullptr && restored != nullptr)
        return live;
    if (live != nullptr) {
        if (keepLive)
            return live;
        // No time to fade over: it goes now rather than play on beside
        // the restored scene.
        if (fadeTimeMs == 0)
            return nullptr;
        // A fade that cannot start is only reported; the live object is returned all the same.
        if (const HRESULT hr = FadeOutSound(manager, live, fadeTimeMs); Failed(hr))
            ReportHResultError(SRCLOC, hr);
        return live;
    }
    if (restored == nullptr)
        return nullptr;
    if (fadeTimeMs == 0) {
        // The object may have been saved in the middle of a fade; left in its slot, that fade
        // would go on moving the volume.
        restored->DetachModuleByKey(kFadeSlot);
        (void)restored->SetVolume(CSndObject::kUnity);  // stored; applied when it plays
        return restored;
    }
    // The fade is made by the manager the object is read into; it starts
    // from the saved volume when RestartAll starts the modules.
    if (const HRESULT hr = FadeInSound(manager, restored, fadeTimeMs); Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return restored;
}

CSndObject* MergeOnSoundPop(CSndManager* manager, std::uint32_t kind, CSndObject* live,
                            CSndObject* restored, void* user) {
    // This test comes first because the type is read below from whichever object is there.
    if (live == nullptr && restored == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    if (kind == 0 || user == nullptr)
        return nullptr;
    const auto* params = static_cast<const SSoundPopParams*>(user);
    const std::uint32_t type = (live != nullptr ? live : restored)->GetType();
    const std::uint32_t flags = params->flags;
    // A channel that the flags do not select answers null for live and restored objects alike.
    bool selected = false, keepLive = false;
    if (type == 0) {
        // Each mask joins a channel's own bit with the bit for both. Flags 0x14 select both
        // channels and keep only the live BGM: 0x14 & 0x50 is 0x10, while 0x14 & 0x60 is 0, so a
        // live SE without a restored partner fades out.
        selected = (flags & 0x05) != 0;
        keepLive = (flags & 0x50) != 0;
    } else if (type == 1) {
        selected = (flags & 0x06) != 0;
        keepLive = (flags & 0x60) != 0;
    } else if ((flags & 0x04) != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
    }
    if (!selected)
        return nullptr;
    return MergeKeptSound(manager, live, restored, keepLive, params->fadeTimeMs);
}

CSoundStack& GetSoundStack() {
    static CSoundStack stack;
    return stack;
}

HRESULT CSoundStack::Init(CSndManager* live) {
    if (live == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // live_ is stored only after every entry is detached, so a first Init that fails leaves Push
    // and Pop answering HR_NOT_READY.
    for (CSndManager& e : entries_) {
        if (const HRESULT hr = e.Attach(nullptr, false); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    count_ = 0;
    live_ = live;
    return S_OK;
}

HRESULT CSoundStack::Push() {
    if (live_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    if (IsFull())
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (const HRESULT hr = entries_[count_].CopyState(live_, nullptr, nullptr); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Counted only after the copy succeeded, so a failed Push leaves the depth as it was.
    ++count_;
    return S_OK;
}

HRESULT CSoundStack::Pop(std::uint32_t flags, std::uint32_t fadeTimeMs) {
    if (live_ == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    if (IsEmpty())
        return ReportHr(HR_NO_MORE_ITEMS, SRCLOC, ReportLevel::Error, "error");
    SSoundPopParams params{flags, fadeTimeMs};
    const HRESULT hr = live_->CopyState(&entries_[count_ - 1], &MergeOnSoundPop, &params);
    // The entry is used up even when the merge failed; a second Pop goes on to the one below.
    --count_;
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Restarting comes after the merge because it also starts the fade modules the merge attached.
    // Its result becomes the result of the Pop.
    if (live_->IsAttached())
        return live_->RestartAll();
    return S_OK;
}

void CSoundStack::Clear() {
    // Goes over all ten entries, not just the first count_, because Pop lowers the count without
    // clearing the entry it used.
    for (CSndManager& e : entries_)
        e.ClearScene();
    count_ = 0;
}

void CSoundStack::Reset() {
    count_ = 0;
    for (CSndManager& e : entries_)
        e.ClearScene();
}

HRESULT CSoundStack::Save(os::FileHandle file) {
    lib::CRWFile on(file);
    return Save(&on);
}

HRESULT CSoundStack::Load(os::FileHandle file) {
    lib::CRWFile on(file);
    return Load(&on);
}

HRESULT CSoundStack::Save(lib::IRWFile* out) {
    if (out == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Tag, count and CRC. With two entries the first eight bytes are 41 53 53 6B 02 00 00 00. The
    // CRC follows with its high byte first, so that a CRC run over all ten bytes ends at 0, which
    // is what Load tests.
    std::uint8_t head[10];
    std::memcpy(head, kStackTag, 4);
    lib::WriteU32LE(head + 4, count_);
    lib::StoreBigEndian16(head + 8, lib::Crc16Update(head, 8, nullptr));
    if (const HRESULT hr = out->Write(head, sizeof head); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (const HRESULT hr = entries_[i].WriteChunk(out); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

HRESULT CSoundStack::Load(lib::IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t head[10];
    std::uint16_t crc = 0;
    if (const HRESULT hr = file->ReadWithCrc(head, sizeof head, &crc); Failed(hr))
        return hr;
    const std::uint32_t n = lib::ReadU32LE(head + 4);
    // The count is checked before the loop uses it as an index into the ten entries.
    if (std::memcmp(head, kStackTag, 4) != 0 || n > kSoundStackDepth || crc != 0)
        return ReportHr(HR_DAMAGED_DATA, SRCLOC, ReportLevel::Error, "error");
    for (std::uint32_t i = 0; i < n; ++i) {
        if (const HRESULT hr = entries_[i].ReadChunk(file, nullptr, nullptr); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    // Set only when all n chunks have been read.
    count_ = n;
    return S_OK;
}

}  // namespace talvenia::engine::AdvSound
