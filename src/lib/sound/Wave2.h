#pragma once
// A voice: one secondary buffer with its notification interface, two
// notification events, an optional play thread and a lock of its own. The
// streaming and decoded voices (COV, COVStatic) derive from it and fill its
// buffer; the voice lists play duplicates of one voice's buffer.
//
// Every use of the buffer and its notification interface happens under the
// voice lock, so a voice its play thread has released answers IsPlaying
// with false, SetVolume and Stop with success and Play with 0. Lock order:
// the device lock (CDS2), then a source voice's lock, then one's own.
//
// Operations return 1 for success and 0 for failure unless said otherwise.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "lib/sound/DS2.h"
#include "lib/sound/PlayThread.h"
#include "platform/audio/Buffer.h"
#include "platform/audio/Event.h"

namespace talvenia::lib {

// The flags of every voice buffer; CDS2 adds kBufferGlobalFocus and
// kBufferLocSoftware.
constexpr std::uint32_t kVoiceBufferFlags =
    audio::kBufferCtrlFrequency | audio::kBufferCtrlPan | audio::kBufferCtrlVolume |
    audio::kBufferCtrlPositionNotify | audio::kBufferGetCurrentPosition2;

class CWave2 : public CDS2 {
public:
    CWave2();
    CWave2(const CWave2&) = delete;
    CWave2& operator=(const CWave2&) = delete;
    // Does not release the buffer (owners call Release first); a play
    // thread that still runs is stopped and joined, so it never outlives
    // its voice.
    virtual ~CWave2();

    // Under the voice lock: drops the notification interface and the
    // buffer. Overrides free their decoders too.
    virtual void Release();

    // Creates the buffer of BufferSize() bytes in format, and its
    // notification interface.
    int CreateBuffer(const audio::WaveFormat& format);
    // Duplicates source's buffer: shared frames, no notifications. 0 when
    // the source has no buffer.
    int Duplicate(CWave2* source);
    // Once from the current position; 0 without a buffer.
    int Play();
    // No buffer counts as success. With a play thread, stopping is final:
    // the thread releases the voice.
    int Stop();
    void StopAndRewind();
    bool IsPlaying();
    // Hundredths of a decibel, -10000..0; outside: 0 and nothing changes.
    int SetVolume(std::int32_t attenuation);
    // -10000 (left)..10000 (right); outside: 0 and nothing changes.
    int SetPan(std::int32_t pan);
    // Taken over when the next sound is opened.
    void SetLoop(bool loop) { loopRequest_ = loop; }

    bool IsThreadRunning() const { return thread_.IsRunning(); }
    // The wait result; kWaitObject0 when no thread was started.
    std::uint32_t WaitThread(std::uint32_t milliseconds) { return thread_.Wait(milliseconds); }

    void Lock();
    void Unlock();

    void CreateNotifyEvent(int i);
    void CloseNotifyEvent(int i);
    void CloseNotifyEvents();
    // Waits without time-out for either event: 0 or 1, or -1 on failure.
    int WaitNotify();
    // Waits without time-out for one event: 0, or -1 on failure.
    int WaitEvent(int i);
    // The play thread of a voice whose whole sound sits in its buffer.
    void WaitStopThenRelease();

    std::uint32_t SerialNumber() const { return serial_; }
    std::uint32_t BufferSize() const { return bufferSize_; }
    std::uint32_t SegmentSize() const { return segmentSize_; }
    std::uint32_t SegmentCount() const { return segmentCount_; }
    bool Loop() const { return loop_; }
    // The buffer, for status questions (null when the voice holds no sound).
    audio::BufferPtr Buffer();

protected:
    audio::EventPtr NotifyEvent(int i);
    // Stops a play thread that still runs and joins it; the most derived
    // destructor calls it while the whole voice is alive.
    void EndThread();

    std::uint32_t serial_;
    CPlayThread thread_;
    audio::BufferPtr m_lpdsb;
    std::shared_ptr<audio::Notify> m_lpdsn;
    std::array<audio::EventPtr, 2> events_;
    bool lockEnabled_ = true;
    std::recursive_mutex lock_;
    std::uint32_t segmentCount_ = 0;
    bool loopRequest_ = false;
    bool loop_ = false;
    std::uint32_t bufferSize_ = 0;
    std::uint32_t segmentSize_ = 0;
    std::uint32_t segmentsPlayed_ = 0;
    std::uint32_t segmentsWithSound_ = 0;
    std::uint32_t writePosition_ = 0;
    std::uint8_t silence_ = 0;
};

// The voice lock for a scope.
class CVoiceLock {
public:
    explicit CVoiceLock(CWave2& voice) : voice_(voice) { voice_.Lock(); }
    ~CVoiceLock() { voice_.Unlock(); }
    CVoiceLock(const CVoiceLock&) = delete;
    CVoiceLock& operator=(const CVoiceLock&) = delete;

private:
    CWave2& voice_;
};

}  // namespace talvenia::lib
