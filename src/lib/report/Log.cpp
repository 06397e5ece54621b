/*
 * Builds a header or record completely in memory, closes it with its CRC and puts it on disk with
 * a single write. The shared state is a path and an open flag behind one lock; no file handle is
 * kept between reports. LogOpen sets the flag and makes the file, LogWrite formats and passes on
 * to LogWriteText, and LogWriteText drops its report while the flag is clear.
 */
#include "lib/report/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "lib/base/FormatConstants.h"
#include "lib/hash/Crc16.h"
#include "platform/os/Clock.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"

namespace talvenia::lib {

namespace {

// The lock is recursive because a report raised during a write comes back into LogWriteText on the
// same thread. It has to get past the lock to reach the t_writing test; a plain mutex would
// deadlock there.
struct LogState {
    std::recursive_mutex lock;
    std::string path;
    bool open = false;
};

LogState& State() {
    static LogState state;
    return state;
}

// A report made while this thread is writing a record (a failing write that
// reports) is dropped instead of recursing.
thread_local bool t_writing = false;

// Builds a unit in memory; the CRC runs over everything appended.
class RecordBuilder {
public:
    // Input beyond the remaining room is cut without notice. size_ never exceeds the buffer, so
    // the subtraction cannot wrap.
    void Bytes(const void* p, std::size_t n) {
        if (n > sizeof buf_ - size_)
            n = sizeof buf_ - size_;
        std::memcpy(buf_ + size_, p, n);
        size_ += n;
    }
    void U32(std::uint32_t v) {
        std::uint8_t b[4];
        WriteU32LE(b, v);
        Bytes(b, 4);
    }
    // Appends 16 bytes: eight words, each split by hand into low byte then high byte, so the
    // layout does not depend on the machine's byte order or on the struct's padding.
    void Time(const os::SystemTime& t) {
        const std::uint16_t words[8] = {t.year, t.month,  t.dayOfWeek, t.day,
                                        t.hour, t.minute, t.second,    t.milliseconds};
        for (std::uint16_t w : words) {
            const std::uint8_t b[2] = {static_cast<std::uint8_t>(w),
                                       static_cast<std::uint8_t>(w >> 8)};
            Bytes(b, 2);
        }
    }
    // Null is stored as length 0. The length is the one after the cut and is written plain; the
    // XOR covers the text bytes alone.
    void String(const char* s) {
        std::size_t n = s ? std::strlen(s) : 0;
        if (n > kLogStringLimit)
            n = kLogStringLimit;
        U32(static_cast<std::uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t b = static_cast<std::uint8_t>(s[i]) ^ format::kLogStringXor;
            Bytes(&b, 1);
        }
    }
    // Must be the last append: the CRC covers what the buffer holds at this moment, and its own
    // two bytes follow.
    void CloseWithCrc() {
        const std::uint16_t crc = Crc16Update(buf_, size_, nullptr);
        std::uint8_t b[2];
        StoreBigEndian16(b, crc);
        Bytes(b, 2);
    }
    const std::uint8_t* data() const { return buf_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(size_); }

private:
    // Tag, level, time, two strings at their limit, line, thread id, CRC.
    std::uint8_t buf_[4 + 4 + 16 + 2 * (4 + kLogStringLimit) + 4 + 4 + 2];
    // Bytes used so far. A record with both strings at 1024 bytes takes 4 + 4 + 16 + 2056 + 4 + 4
    // + 2 = 2090, exactly the buffer's size, so the CRC still fits.
    std::size_t size_ = 0;
};

}  // namespace

void LogInit() {
    std::lock_guard guard(State().lock);
    State().path.clear();
    State().open = false;
}

bool LogOpen(const char* path) {
    const os::LastErrorKeeper keepLastError;
    std::lock_guard guard(State().lock);
    State().path.clear();
    State().open = false;
    // A null path leaves the log closed, since the old state has already been cleared.
    if (path == nullptr)
        return false;
    State().path = path;
    State().open = true;

    // Made anew: an old file, or a link left at the name, is removed, never followed.
    const os::ScopedHandle h(os::CreateFileNoLink(path, os::kAccessReadWrite, os::kShareNone,
                                                  os::FileDisposition::CreateAlways));
    if (!h.Valid())
        return false;
    RecordBuilder header;
    header.Bytes("LOG ", 4);
    header.U32(0);
    header.Time(os::GetLocalTime());
    header.CloseWithCrc();
    std::uint32_t done = 0;
    // A short write counts as failure too; the header must be there with all its 26 bytes.
    return os::WriteFile(h.Get(), header.data(), header.size(), &done) && done == header.size();
}

void LogWriteText(const char* file, std::uint32_t line, ReportLevel level, const char* message) {
    const os::LastErrorKeeper keepLastError;
    std::lock_guard guard(State().lock);
    if (!State().open || t_writing)
        return;
    t_writing = true;

    RecordBuilder record;
    record.Bytes("DATA", 4);
    // The level goes into the upper 16 bits: Warning (2) is stored as 0x00020000. The mask drops
    // anything above 16 bits, so Cancel would be stored as 0, like Error; FormatReportLine keeps
    // it away from here.
    record.U32((static_cast<std::uint32_t>(level) & 0xFFFF) << 16);
    record.Time(os::GetLocalTime());
    record.String(file);
    record.U32(line);
    record.U32(os::GetCurrentThreadId());
    record.String(message);
    record.CloseWithCrc();

    // Failures from here on fall through instead of returning, because t_writing has to be cleared
    // below; left set, it would silence this thread's log for good.
    if (const os::ScopedHandle h(os::CreateFileNoLink(State().path.c_str(), os::kAccessReadWrite,
                                                      os::kShareNone,
                                                      os::FileDisposition::OpenAlways));
        h.Valid()) {
        std::uint64_t size = 0;
        // The size is tested before the append, so a file one byte under the limit still takes a
        // whole record and ends slightly above it.
        if (os::GetFileSize(h.Get(), &size) && size < kLogSizeLimit &&
            os::SetFilePointer(h.Get(), 0, os::kSeekEnd, nullptr)) {
            std::uint32_t done = 0;
            os::WriteFile(h.Get(), record.data(), record.size(), &done);
        }
    }
    t_writing = false;
}

// The text is cut twice: to 2047 bytes by the buffer here, then to 1024 by RecordBuilder::String.
// A null format logs an empty message.
void LogWrite(const char* file, std::uint32_t line, ReportLevel level, const char* format, ...) {
    char message[kReportLineLimit];
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    LogWriteText(file, line, level, message);
}

void LogTerm() {
    std::lock_guard guard(State().lock);
    State().path.clear();
    State().open = false;
}

}  // namespace talvenia::lib
