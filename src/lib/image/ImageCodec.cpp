/*
 * Supplies what the codecs and their callers share: version check, code translation, creation and
 * release of codec objects, file callbacks and small reporting helpers. A caller creates an object
 * through a versioned function, gets back an interface pointer it owns, and hands it to the
 * matching release function. The file callbacks take their state from the SFileWindow passed as
 * user value and answer with the same codes as the codecs.
 */
#include "lib/image/ImageCodec.h"

#include <new>

#include "lib/image/CodecSupport.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/PngWriter.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

// The lowest byte is ignored: 0x000B0001 and 0x000B00FF both pass, while 0x000B0100 gives 25 and
// 0x000C0000 gives 3.
GrCode CheckCodecApiVersion(std::uint32_t version) {
    if ((version >> 16) != 0x000B)
        return kGrBadApiVersion;
    if ((version & 0xFF00) != 0)
        return kGrApiVersionLowBits;
    return kGrOk;
}

HRESULT GrCodeToHResult(std::uint32_t code) {
    // Indexed by the code itself, so the rows must stay in order and unused numbers need a row
    // too. If kGrLastCode grows without a new row, the gap is filled with 0, which is S_OK, and a
    // failure would pass as success.
    static constexpr HRESULT kTable[kGrLastCode + 1] = {
        S_OK,                  // 0 kGrOk
        E_FAIL,                // 1
        E_OUTOFMEMORY,         // 2 kGrOutOfMemory
        E_FAIL,                // 3 kGrBadApiVersion
        E_INVALIDARG,          // 4 kGrInvalidArg
        HR_INVALID_DATA,       // 5 kGrInvalidTarget
        HR_OPEN_FAILED,        // 6
        HR_DAMAGED_DATA,       // 7 kGrNotGaf4
        HR_DAMAGED_DATA,       // 8 kGrUnsupported
        HR_DAMAGED_DATA,       // 9 kGrDamaged
        HR_READ_FAULT,         // 10 kGrReadFailed
        HR_WRITE_FAULT,        // 11 kGrWriteFailed
        E_FAIL,                // 12 kGrBufferTooSmall
        E_FAIL,                // 13 kGrPngReadStruct
        E_FAIL,                // 14 kGrPngWriteStruct
        E_FAIL,                // 15 kGrPngInfoStruct
        HR_NOT_READY,          // 16 kGrNoCallbacks
        HR_DAMAGED_DATA,       // 17 kGrEmptyRect
        E_FAIL,                // 18 kGrPngError
        HR_DAMAGED_DATA,       // 19
        HR_CANCELLED,          // 20 kGrCancelled
        HR_SEEK,               // 21 kGrSeekFailed
        E_FAIL,                // 22 kGrBadRecordSize
        E_FAIL,                // 23 kGrNotOpen
        HR_DAMAGED_DATA,       // 24 kGrIndexRange
        E_FAIL,                // 25 kGrApiVersionLowBits
        HR_DAMAGED_DATA,       // 26 kGrGaf4Version
        E_FAIL,                // 27
        E_FAIL,                // 28 kGrNoKey
        E_FAIL,                // 29
        HR_DAMAGED_DATA,       // 30
        HR_DAMAGED_DATA,       // 31 kGrColourSpace
        HR_DAMAGED_DATA,       // 32
        E_FAIL,                // 33 kGrJpegError
        HR_DAMAGED_DATA,       // 34 kGrAbsent
        HR_DAMAGED_DATA,       // 35
        HR_DAMAGED_DATA,       // 36
        E_FAIL,                // 37
        E_NOTIMPL,             // 38
        E_ACCESSDENIED,        // 39
        HR_SHARING_VIOLATION,  // 40
        HR_FILE_NOT_FOUND,     // 41
        HR_PATH_NOT_FOUND,     // 42 kGrLastCode
    };
    return code <= kGrLastCode ? kTable[code] : E_FAIL;
}

// Stands in where no cancelling is wanted, since AskCodecCancel calls its function without testing
// for null.
int NeverCancel(void*) {
    return 0;
}

namespace {

// The version is checked first, and a mismatch leaves *out untouched. When memory runs out, *out
// is set to null.
template <class Concrete, class Interface>
GrCode Create(std::uint32_t version, Interface** out) {
    if (const GrCode gr = CheckCodecApiVersion(version); gr != kGrOk)
        return gr;
    if (!out)
        return kGrInvalidTarget;
    *out = new (std::nothrow) Concrete();
    return *out ? kGrOk : kGrOutOfMemory;
}

}  // namespace

GrCode CreatePngWriter(std::uint32_t version, IPngWriter** out) {
    return Create<CPngWriter>(version, out);
}

GrCode CreateGaf004Loader(std::uint32_t version, IGaf004Loader** out) {
    return Create<CGaf004Loader>(version, out);
}

// Deletes through the interface, whose virtual destructor reaches the concrete class. Null is
// allowed.
void ReleasePngWriter(IPngWriter* writer) {
    delete writer;
}

void ReleaseGaf004Loader(IGaf004Loader* loader) {
    delete loader;
}

// Reads on from wherever the handle stands, so nothing else may move it between a rewind and the
// last read. The window has no end: only the count asked for limits a read.
std::uint32_t FileWindowRead(void* buffer, std::uint32_t count, std::uint32_t, void* user) {
    const auto* w = static_cast<const SFileWindow*>(user);
    std::uint32_t done = 0;
    if (!w || !os::ReadFile(w->handle, buffer, count, &done) || done != count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrReadFailed;
    }
    return kGrOk;
}

std::uint32_t FileWindowRewind(void* user) {
    const auto* w = static_cast<const SFileWindow*>(user);
    if (!w || !os::SetFilePointer(w->handle, w->start, os::kSeekBegin, nullptr)) {
        Report(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
        return kGrSeekFailed;
    }
    return kGrOk;
}

// Reports at the caller's location and hands the code back, so a failing check can report and
// return in one statement.
GrCode CodecFail(GrCode gr, const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return gr;
}

// A non-zero answer is reported at cancel level and becomes kGrCancelled, which translates to
// HR_CANCELLED rather than a general failure.
GrCode AskCodecCancel(CancelFn cancel, void* user) {
    if (cancel(user)) {
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
        return kGrCancelled;
    }
    return kGrOk;
}

// The read callback comes as a plain pointer because the PNG and JPEG shapes differ in type; it is
// only compared with null here. Both callbacks are required.
GrCode CheckReadCallbacks(const void* read, RewindFn rewind) {
    return read && rewind ? kGrOk : CodecFail(kGrInvalidArg, SRCLOC);
}

}  // namespace talvenia::lib
