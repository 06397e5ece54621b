/*
 * Holds the buffer, notification events and play thread of one voice and guards the buffer with
 * the voice's recursive lock. CreateBuffer or Duplicate supplies the buffer, Play, Stop, SetVolume
 * and SetPan act on it, and Release drops it, perhaps from the play thread while the owner still
 * calls in. Each buffer operation therefore checks for null after taking the lock. Waits for
 * events or for the thread are made without this lock.
 */
#include "lib/sound/Wave2.h"

#include <atomic>
#include <new>

#include "lib/report/Report.h"

namespace talvenia::lib {
namespace {

std::atomic<std::uint32_t> g_serial{0};

}  // namespace

// Counted up before use, so the first voice gets 1.
CWave2::CWave2() : serial_(++g_serial) {}

CWave2::~CWave2() {
    EndThread();
    lockEnabled_ = false;
}

// Stop has given back the voice lock before the wait begins; holding it here would block a play
// thread that needs it to release the voice. Close also joins a thread that had already ended by
// itself.
void CWave2::EndThread() {
    if (thread_.IsRunning()) {
        Stop();
        (void)thread_.Wait(kWaitForever);  // the stop ends it
    }
    thread_.Close();
}

// The flag must have the same value here and in the matching Unlock, or the mutex would stay
// locked or be unlocked without being held.
void CWave2::Lock() {
    if (lockEnabled_)
        lock_.lock();
}

void CWave2::Unlock() {
    if (lockEnabled_)
        lock_.unlock();
}

void CWave2::Release() {
    CVoiceLock guard(*this);
    m_lpdsn.reset();
    m_lpdsb.reset();
}

int CWave2::CreateBuffer(const audio::WaveFormat& format) {
    // The device lock first, as everywhere: buffer creation needs it.
    std::lock_guard device(DeviceLock());
    CVoiceLock guard(*this);
    if (!CreateSoundBuffer(&m_lpdsb, bufferSize_, &format, kVoiceBufferFlags))
        return 0;
    if (Failed(CheckResult(m_lpdsb->QueryNotify(&m_lpdsn)))) {
        // A buffer without its notification interface is dropped again, so a failed create leaves
        // the voice without a buffer.
        m_lpdsb.reset();
        return 0;
    }
    return 1;
}

int CWave2::Duplicate(CWave2* source) {
    if (source == nullptr)
        return 0;
    std::lock_guard device(DeviceLock());
    CVoiceLock from(*source);
    CVoiceLock own(*this);
    if (source->m_lpdsb == nullptr || CDS2::Device() == nullptr)
        return 0;
    // Duplicated into a local first: on failure the voice keeps the buffer it had.
    audio::BufferPtr copy;
    if (Failed(CheckResult(CDS2::Device()->DuplicateSoundBuffer(source->m_lpdsb, &copy))))
        return 0;
    m_lpdsb = std::move(copy);
    // The old interface belonged to the replaced buffer.
    m_lpdsn.reset();
    return 1;
}

int CWave2::Play() {
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return 0;
    return Failed(CheckResult(m_lpdsb->Play(0, 0, 0))) ? 0 : 1;
}

int CWave2::Stop() {
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return 1;
    return Failed(CheckResult(m_lpdsb->Stop())) ? 0 : 1;
}

void CWave2::StopAndRewind() {
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return;
    (void)CheckResult(m_lpdsb->Stop());                 // reported; the rewind goes on
    (void)CheckResult(m_lpdsb->SetCurrentPosition(0));  // reported
}

bool CWave2::IsPlaying() {
    CVoiceLock guard(*this);
    std::uint32_t status = 0;
    return m_lpdsb != nullptr && Succeeded(m_lpdsb->GetStatus(&status)) &&
           (status & audio::kStatusPlaying) != 0;
}

int CWave2::SetVolume(std::int32_t attenuation) {
    // The range is checked before the buffer, so a value outside it gives 0 even for a voice
    // without a buffer.
    if (attenuation < audio::kVolumeMin || attenuation > audio::kVolumeMax)
        return 0;
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return 1;
    const HRESULT hr = m_lpdsb->SetVolume(attenuation);
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "CWave2::SetVolume()\n");
        return 0;
    }
    return 1;
}

int CWave2::SetPan(std::int32_t pan) {
    if (pan < audio::kPanLeft || pan > audio::kPanRight)
        return 0;
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return 1;
    const HRESULT hr = m_lpdsb->SetPan(pan);
    if (Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "CWave2::SetPan()\n");
        return 0;
    }
    return 1;
}

audio::BufferPtr CWave2::Buffer() {
    CVoiceLock guard(*this);
    return m_lpdsb;
}

audio::EventPtr CWave2::NotifyEvent(int i) {
    CVoiceLock guard(*this);
    return i == 0 || i == 1 ? events_[static_cast<std::size_t>(i)] : nullptr;
}

void CWave2::CreateNotifyEvent(int i) {
    if (i != 0 && i != 1)
        return;
    CVoiceLock guard(*this);
    auto& e = events_[static_cast<std::size_t>(i)];
    // An event that already exists is kept. If the allocation fails the slot stays null, and a
    // wait on it returns -1.
    if (e == nullptr)
        e.reset(new (std::nothrow) audio::Event);
}

void CWave2::CloseNotifyEvent(int i) {
    if (i != 0 && i != 1)
        return;
    CVoiceLock guard(*this);
    events_[static_cast<std::size_t>(i)].reset();
}

void CWave2::CloseNotifyEvents() {
    CloseNotifyEvent(0);
    CloseNotifyEvent(1);
}

int CWave2::WaitNotify() {
    // The pointers are fetched under the lock, which is free again during the wait, so another
    // thread can still stop the voice.
    const audio::EventPtr e0 = NotifyEvent(0), e1 = NotifyEvent(1);
    if (e0 == nullptr || e1 == nullptr)
        return -1;
    audio::Event* both[2] = {e0.get(), e1.get()};
    const int i = audio::WaitForEvents(both, 2, audio::kInfinite);
    return i == 0 || i == 1 ? i : -1;
}

int CWave2::WaitEvent(int i) {
    const audio::EventPtr e = NotifyEvent(i);
    if (e == nullptr)
        return -1;
    return e->Wait(audio::kInfinite) ? 0 : -1;
}

void CWave2::WaitStopThenRelease() {
    (void)WaitEvent(0);  // signalled or failed: either way the voice is done
    // The buffer goes before the event is closed; from here on IsPlaying answers false and Play
    // returns 0.
    Release();
    CloseNotifyEvent(0);
}

}  // namespace talvenia::lib
