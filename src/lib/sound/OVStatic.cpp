/*
 * Decodes a complete stream into memory and copies it into a sound buffer that can then be played
 * repeatedly without a refill thread. Open does all the work in one call: it releases the old
 * sound, checks the decoded size, allocates, decodes, copies and closes the stream. OpenFile only
 * supplies it with a handle and a size. Play needs the buffer that Open made and afterwards just
 * starts it.
 */
#include "lib/sound/OVStatic.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lib/report/Report.h"
#include "lib/sound/OggStream.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

COVStatic::COVStatic() : stream_(std::make_unique<SOggStream>()) {}

COVStatic::~COVStatic() {
    EndThread();
}

void COVStatic::Release() {
    {
        CVoiceLock guard(*this);
        m_DecodeBuffer_Ptr.reset();
        stream_->Close();
        decodedSize_ = 0;
        decoded_ = 0;
        m_lpdsn.reset();
        m_lpdsb.reset();
    }
    CloseNotifyEvents();
}

// The old sound is released first, so it is gone even when the new handle is refused.
int COVStatic::Open(os::FileHandle handle, std::uint32_t size) {
    Release();
    SFileWindow window;
    if (handle == os::kInvalidFile || OpenHandleWindow(handle, size, &window) != 0)
        return -1;
    if (const int r = stream_->Open(window); r != 0) {
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("ov_open_callbacks でエラー。 result = %08X\r\n"),
               static_cast<unsigned>(r));
        return -1;
    }
    loop_ = loopRequest_;
    const std::int64_t total = stream_->TotalFrames();
    if (!stream_->Format(&format_) || total < 0) {
        Release();
        return -1;
    }
    // Computed in 64 bits, so the limit is checked before the value is narrowed. Exactly 64 MiB
    // passes: 16777216 frames of 4 bytes, about 380 seconds at 44100 Hz.
    const std::uint64_t bytes = static_cast<std::uint64_t>(total) * format_.blockAlign;
    if (bytes > kMaxDecodedBytes) {
        Report(SRCLOC, ReportLevel::Error, "a decoded sound of %llu bytes is too large",
               static_cast<unsigned long long>(bytes));
        Release();
        return -1;
    }
    decodedSize_ = static_cast<std::uint32_t>(bytes);
    bufferSize_ = decodedSize_;
    m_DecodeBuffer_Ptr.reset(new (std::nothrow) std::uint8_t[decodedSize_ + kDecodeStep]);
    if (m_DecodeBuffer_Ptr == nullptr) {
        Release();
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("m_DecodeBuffer_Ptr にメモリが確保できない。\r\n"));
        return -1;
    }
    if (!CreateBuffer(format_)) {
        Release();
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("DirectSoundBuffer または DirectSoundNotify の作成に失敗。\r\n"));
        return -1;
    }

    // A stream that ends early is followed by silence up to the decoded size.
    std::uint8_t* out = m_DecodeBuffer_Ptr.get();
    decoded_ = 0;
    while (decoded_ < decodedSize_) {
        // Each read asks for no more than the space left, and its result moves decoded_ on. Zero
        // or a negative result ends the decoding without failing Open.
        const long r =
            stream_->Read(out + decoded_, std::min(kDecodeStep, decodedSize_ - decoded_));
        if (r <= 0)
            break;
        decoded_ += static_cast<std::uint32_t>(r);
    }
    std::memset(out + decoded_, silence_, decodedSize_ - decoded_);

    {
        CVoiceLock guard(*this);
        void* first = nullptr;
        void* second = nullptr;
        std::uint32_t firstBytes = 0, secondBytes = 0;
        // A failed lock is reported but Open still returns 0.
        const HRESULT hr =
            AudioHr(m_lpdsb->Lock(0, decodedSize_, &first, &firstBytes, &second, &secondBytes, 0));
        if (Failed(hr)) {
            (void)CheckResult(hr);  // reported with the line below; the buffer stays silent
            Report(SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("CopyPlayBuffer : DirectSoundBuffer をロックできません。\r\n"));
        } else {
            std::memcpy(first, out, firstBytes);
            if (secondBytes != 0)
                std::memcpy(second, out + firstBytes, secondBytes);
            // Reported; the voice keeps what reached its buffer.
            (void)CheckResult(AudioHr(m_lpdsb->Unlock(first, firstBytes, second, secondBytes)));
        }
    }
    // The decoder is not needed once the samples are copied, and it must not outlast the caller's
    // handle.
    stream_->Close();
    return 0;
}

int COVStatic::OpenFile(const char* path) {
    if (path == nullptr)
        return -1;
    // Closed on return, which Open allows because it has finished reading by then.
    const os::ScopedHandle file(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    std::uint64_t size = 0;
    // Open takes a 32-bit size, so a file of 4 GiB or more is refused instead of having its size
    // cut.
    if (!file.Valid() || !os::GetFileSize(file.Get(), &size) || size > 0xFFFFFFFFu)
        return -1;
    return Open(file.Get(), static_cast<std::uint32_t>(size));
}

// Starts from the buffer's current position, without rewinding; on a buffer that is already
// playing it only changes the looping flag.
int COVStatic::Play(bool loop) {
    CVoiceLock guard(*this);
    if (m_lpdsb == nullptr)
        return -1;
    loop_ = loop;
    const HRESULT hr = AudioHr(m_lpdsb->Play(0, 0, loop ? audio::kPlayLooping : 0));
    return Failed(CheckResult(hr)) ? -1 : 0;
}

}  // namespace talvenia::lib
