/*
 * Decodes one pack entry into a sound buffer, either whole or through a ring that a thread keeps
 * filled, and can also write the decoded data to a WAVE file. COV::Open chooses the mode, creates
 * the buffer and prefills it; Play sets up the notification events, then starts the thread, then
 * the sound. In ring mode StreamThread refills the buffer on each position event until the stop
 * event makes it release the voice. The write position and segment counters pass from Open to that
 * thread, so Open and Play refuse while it runs. ExportWave works on a stream of its own.
 */
#include "lib/sound/OV.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

#include "lib/report/Report.h"
#include "lib/sound/OggStream.h"
#include "platform/audio/WaveHeader.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"
#include "platform/os/Thread.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {
namespace {

// The export's header carries the 18-byte format record.
constexpr std::uint32_t kWaveHeaderBytes = audio::WaveHeaderBytes(audio::kWaveFormatChunk18);

// Opens the pack, reads the entry and starts the decoder on it, which owns
// the pack from then on; -1 (all reported, the pack closed) when any of it
// fails.
int OpenPackStream(const char* path, std::uint32_t index, SOggStream* stream,
                   audio::WaveFormat* format) {
    if (path == nullptr)
        return -1;
    os::ScopedHandle file(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (!file.Valid()) {
        Report(SRCLOC, ReportLevel::Error, "sound pack \"%s\" cannot be opened", path);
        return -1;
    }
    SFileWindow window;
    if (ReadSoundPackEntry(file.Get(), path, index, &window) != 0)
        return -1;
    if (const int r = stream->Open(window, std::move(file)); r != 0) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("ov_open_callbacks でエラー。 result = %08X\r\n"),
               static_cast<unsigned>(r));
        return -1;
    }
    // The stream owns the pack by now, so on this path closing the stream is what closes the file.
    if (!stream->Format(format)) {
        stream->Close();
        return -1;
    }
    return 0;
}

// While nonzero, WriteAll fails with this code, even for zero bytes. It holds for later exports
// too, until SetWaveExportWriteFailure sets it back to 0.
std::uint32_t g_writeFailure = 0;

bool WriteAll(os::FileHandle file, const std::uint8_t* bytes, std::uint32_t n) {
    if (g_writeFailure != 0) {
        os::SetLastError(g_writeFailure);
        return false;
    }
    std::uint32_t done = 0;
    if (n == 0)
        return true;
    if (!os::WriteFile(file, bytes, n, &done))
        return false;
    if (done != n)
        os::SetLastError(os::ERROR_DISK_FULL);  // a short write: no room left
    return done == n;
}

}  // namespace

// Dividing before multiplying keeps the result a whole number of frames. At 44100 Hz with 4-byte
// frames: 44100 / 5 = 8820 frames, or 35280 bytes.
std::uint32_t SegmentBytesOf(const audio::WaveFormat& format) {
    return format.samplesPerSec / 5 * format.blockAlign;
}

COV::COV() : stream_(std::make_unique<SOggStream>()) {}

COV::~COV() {
    // Called here rather than left to the base class, because the play thread uses stream_ and
    // m_DecodeBuffer_Ptr, which are destroyed right after this body.
    EndThread();
}

// Runs on the owner's thread and also on the play thread after a stop event, hence the voice lock
// around the pointers. The stream_ object is closed but stays allocated, so Open can use it again.
void COV::Release() {
    {
        CVoiceLock guard(*this);
        m_DecodeBuffer_Ptr.reset();
        stream_->Close();
        m_lpdsn.reset();
        m_lpdsb.reset();
    }
    CloseNotifyEvents();
}

int COV::Open(const char* packPath, std::uint32_t index) {
    if (thread_.IsRunning()) {
        // Its thread still decodes: the owner stops it and waits first.
        Report(SRCLOC, ReportLevel::Error, "COV::Open : the voice still plays\n");
        return -1;
    }
    Release();
    if (OpenPackStream(packPath, index, stream_.get(), &format_) != 0)
        return -1;
    loop_ = loopRequest_;
    segmentsPlayed_ = 0;
    segmentsWithSound_ = 0;
    writePosition_ = 0;
    silence_ = 0;

    // The entry's own sample count wins; 0 there means the decoder is asked instead. A negative
    // total is refused before any size is computed from it.
    const std::int64_t total =
        stream_->window.sampleCount != 0 ? stream_->window.sampleCount : stream_->TotalFrames();
    if (total < 0) {
        Release();
        return -1;
    }
    const std::uint32_t rate = format_.samplesPerSec;
    segmentSize_ = SegmentBytesOf(format_);
    // At 44100 Hz the limit is 88200 frames: 88199 are held whole, 88200 already stream.
    wholeSound_ = total < static_cast<std::int64_t>(kStreamSeconds) * rate;
    if (wholeSound_) {
        bufferSize_ = static_cast<std::uint32_t>(total) * format_.blockAlign;
        segmentCount_ = 0;
    } else {
        bufferSize_ = kRingSegments * segmentSize_;
        segmentCount_ = kRingSegments;
    }
    m_DecodeBuffer_Ptr.reset(new (std::nothrow) std::uint8_t[segmentSize_ + kDecodeStep]);
    if (m_DecodeBuffer_Ptr == nullptr || !CreateBuffer(format_)) {
        Release();
        return -1;
    }

    // The prefill: the ring's ten segments, or the whole sound, which never
    // writes past its buffer (the entry's sample count may be short).
    std::uint8_t* segment = m_DecodeBuffer_Ptr.get();
    endReached_ = false;
    std::uint32_t written = 0;
    // In ring mode the loop runs exactly ten times. For a whole sound it has no count and ends
    // through last, set either by the end of the stream or by a full buffer.
    for (std::uint32_t i = 0; wholeSound_ || i < kRingSegments; ++i) {
        std::uint32_t n = segmentSize_;
        bool last = false;
        if (endReached_) {
            // A true result means the stream has ended. A whole sound is decoded without looping
            // even when loop_ is set, since Play repeats its buffer with the looping flag.
            std::memset(segment, silence_, segmentSize_);
        } else if (!DecodeSegment(*stream_, segment, segmentSize_, loop_ && !wholeSound_,
                                  &filled_)) {
            ++segmentsWithSound_;
        } else {
            endReached_ = true;
            if (filled_ > 0)
                ++segmentsWithSound_;
            if (wholeSound_) {
                n = filled_;
                last = true;
            }
        }
        if (wholeSound_) {
            // With 50000 frames of 4 bytes the buffer is 200000 bytes: five segments of 35280 make
            // 176400, and the sixth is cut to the remaining 23600.
            n = std::min(n, bufferSize_ - written);
            written += n;
            last = last || written == bufferSize_;
        }
        if (WriteToBuffer(segment, n) != 0) {
            Release();
            return -1;
        }
        if (last)
            break;
    }
    return 0;
}

// Copies n bytes in at writePosition_ and moves it on, wrapping at the buffer's end. Zero bytes
// succeed without touching the buffer. On failure the position stays, so the next write goes to
// the same place. n must not exceed bufferSize_.
int COV::WriteToBuffer(const std::uint8_t* bytes, std::uint32_t n) {
    if (n == 0)
        return 0;
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return -1;
    void* first = nullptr;
    void* second = nullptr;
    std::uint32_t firstBytes = 0, secondBytes = 0;
    if (Failed(CheckResult(
            m_lpdsb->Lock(writePosition_, n, &first, &firstBytes, &second, &secondBytes, 0))))
        return -1;
    // Lock splits a range that runs over the buffer's end into two parts; the second holds what
    // continues at offset 0.
    std::memcpy(first, bytes, firstBytes);
    if (secondBytes != 0)
        std::memcpy(second, bytes + firstBytes, secondBytes);
    if (Failed(CheckResult(m_lpdsb->Unlock(first, firstBytes, second, secondBytes))))
        return -1;
    writePosition_ += n;
    // One subtraction is enough because n is at most the buffer size. In a ring of 352800 bytes,
    // writing 35280 at 317520 reaches 352800 and becomes 0.
    if (writePosition_ >= bufferSize_)
        writePosition_ -= bufferSize_;
    return 0;
}

int COV::Play() {
    if (thread_.IsRunning()) {
        Report(SRCLOC, ReportLevel::Error, "COV::Play : the voice already plays\n");
        return -1;
    }
    // This shared reference keeps the notification object alive after the lock is dropped, even if
    // the voice is released meanwhile.
    std::shared_ptr<audio::Notify> notify;
    {
        CVoiceLock guard(*this);
        notify = m_lpdsn;
        if (m_lpdsb == nullptr || notify == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "COV::Play( m_lpdsb == NULL || m_lpdsn == NULL )\n");
            return -1;
        }
    }
    // Room for the ring's ten position events and the stop event; a whole sound uses one entry.
    std::array<audio::NotifyPosition, kRingSegments + 1> positions;
    std::uint32_t count = 0;
    std::uint32_t flags = audio::kPlayLooping;
    CreateNotifyEvent(0);
    if (wholeSound_) {
        positions[count++] = {audio::kNotifyOffsetStop, NotifyEvent(0)};
        flags = loop_ ? audio::kPlayLooping : 0;
    } else {
        CreateNotifyEvent(1);
        // Event 0 marks a segment boundary. With 35280-byte segments these are offsets 35280 to
        // 317520, nine in all.
        for (std::uint32_t k = 1; k < kRingSegments; ++k)
            positions[count++] = {k * segmentSize_, NotifyEvent(0)};
        // The tenth boundary would be offset 352800, just outside the buffer, so the last byte
        // stands in for it.
        positions[count++] = {bufferSize_ - 1, NotifyEvent(0)};
        positions[count++] = {audio::kNotifyOffsetStop, NotifyEvent(1)};
    }
    // The stop position's event: it ends the thread.
    const audio::EventPtr stop = positions[count - 1].event;
    if (stop == nullptr || positions[0].event == nullptr) {
        CloseNotifyEvents();
        Report(SRCLOC, ReportLevel::Error, "COV::Play : no notification events\n");
        return -1;
    }

    thread_.Close();
    HRESULT hr = S_OK;
    {
        CVoiceLock guard(*this);
        // Must come before the buffer plays: DirectSound accepts notification positions only while
        // the buffer is stopped.
        hr = notify->SetNotificationPositions(count, positions.data());
    }
    if (Failed(hr)) {
        CloseNotifyEvents();
        (void)CheckResult(hr);  // reported; the failure is the result
        return -1;
    }
    // The thread starts before the sound so that it is already there to answer the first event.
    if (!thread_.Start([this] {
            os::SetThreadPriority(os::GetCurrentThreadId(), os::ThreadPriority::AboveNormal);
            if (wholeSound_)
                WaitStopThenRelease();
            else
                StreamThread();
        })) {
        // A ring that no thread refills would loop for ever.
        Report(SRCLOC, ReportLevel::Error, "COV::Play : the play thread cannot be started\n");
        Release();
        return -1;
    }
    {
        CVoiceLock guard(*this);
        // The buffer is checked again because the lock was released after the first check and
        // Release may have cleared it.
        hr = m_lpdsb != nullptr ? m_lpdsb->Play(0, 0, flags) : audio::kInvalidCall;
    }
    if (Failed(hr)) {
        (void)CheckResult(hr);  // reported; the failure is the result
        stop->Set();            // the thread releases the voice
        return -1;
    }
    return 0;
}

// Runs on the play thread. Event 0 means a segment has been played and its space can be refilled;
// event 1 means the buffer has stopped, which releases the voice. A negative wait result ends the
// thread without releasing anything.
void COV::StreamThread() {
    std::uint8_t* segment = m_DecodeBuffer_Ptr.get();
    for (;;) {
        const int signalled = WaitNotify();
        if (signalled < 0)
            return;
        if (signalled == 1) {
            Release();
            return;
        }
        ++segmentsPlayed_;
        // Stopping raises the stop position's event, so the release happens on a later pass. A
        // 2.5-second sound fills 13 segments: ten in the prefill and three here, and the
        // thirteenth boundary stops it.
        if (segmentsPlayed_ == segmentsWithSound_ && !loop_)
            Stop();
        std::uint32_t n = segmentSize_;
        if (endReached_) {
            std::memset(segment, silence_, segmentSize_);
        } else {
            endReached_ = DecodeSegment(*stream_, segment, segmentSize_, loop_, &filled_);
            ++segmentsWithSound_;
            n = filled_;
        }
        (void)WriteToBuffer(segment, n);  // a failed write is reported; the next one tries again
    }
}

int COV::ExportWave(const char* outputPath, const char* packPath, std::uint32_t index) {
    SOggStream stream;
    audio::WaveFormat format;
    if (OpenPackStream(packPath, index, &stream, &format) != 0)
        return -1;
    const std::uint32_t segmentBytes = SegmentBytesOf(format);
    std::unique_ptr<std::uint8_t[]> segment(new (std::nothrow)
                                                std::uint8_t[segmentBytes + kDecodeStep]);
    if (segment == nullptr || outputPath == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return -1;
    }
    os::ScopedHandle file(os::CreateFileNoLink(outputPath, os::kAccessWrite, os::kShareNone,
                                               os::FileDisposition::CreateAlways));
    const os::FileHandle out = file.Get();
    if (!file.Valid()) {
        const os::LastErrorKeeper keep;
        Report(SRCLOC, ReportLevel::Error, "\"%s\" cannot be created", outputPath);
        return -1;
    }
    std::uint32_t error = 0;  // the first failure's
    // Passes each step's result through and saves the error code of the first failure, which later
    // calls could overwrite.
    const auto kept = [&error](bool step) {
        if (!step && error == 0)
            error = os::GetLastError();
        return step;
    };
    // Leaves room for the header, which is written last because it needs the data size.
    bool ok = kept(os::SetFilePointer(out, kWaveHeaderBytes, os::kSeekBegin, nullptr));
    for (bool end = false; ok && !end;) {
        std::uint32_t filled = 0;
        end = DecodeSegment(stream, segment.get(), segmentBytes, false, &filled);
        ok = kept(WriteAll(out, segment.get(), filled));
    }
    std::uint64_t size = 0;
    ok = ok && kept(os::GetFileSize(out, &size));
    std::uint8_t header[kWaveHeaderBytes];
    // The data size comes from the file itself, less the header, and is capped so that header and
    // data together fit in 32 bits.
    const std::uint64_t data = size > kWaveHeaderBytes ? size - kWaveHeaderBytes : 0;
    audio::WriteWaveHeader(
        header, format, audio::kWaveFormatChunk18,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(data, 0xFFFFFFFFu - kWaveHeaderBytes)));
    ok = ok && kept(os::SetFilePointer(out, 0, os::kSeekBegin, nullptr)) &&
         kept(WriteAll(out, header, kWaveHeaderBytes));
    ok = kept(file.Close()) && ok;  // a failed close can lose the last bytes
    if (!ok) {
        Report(SRCLOC, ReportLevel::Error, "\"%s\" cannot be written", outputPath);
        // Set after the close and the report, either of which could have changed the last error.
        os::SetLastError(error);
        return -1;
    }
    return 0;
}

void SetWaveExportWriteFailure(std::uint32_t win32Error) {
    g_writeFailure = win32Error;
}

}  // namespace talvenia::lib
