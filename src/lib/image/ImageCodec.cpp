#include "lib/image/ImageCodec.h"

#include <new>

#include "lib/image/CodecSupport.h"
#include "lib/image/Gaf004Loader.h"
#include "lib/image/PngWriter.h"
#include "lib/report/Report.h"

std::uint32_t CheckCodecApiVersion(std::uint32_t version) {
    if ((version >> 16) != 0x000B)
        return kGrBadApiVersion;
    if ((version & 0xFF00) != 0)
        return kGrApiVersionLowBits;
    return kGrOk;
}

HRESULT GrCodeToHResult(std::uint32_t code) {
    static constexpr std::uint32_t kTable[kGrLastCode + 1] = {
        0x00000000, 0x80004005, 0x8007000E, 0x80004005, 0x80070057, 0x8007000D, 0x8007006E,
        0x8007049C, 0x8007049C, 0x8007049C, 0x8007001E, 0x8007001D, 0x80004005, 0x80004005,
        0x80004005, 0x80004005, 0x80040203, 0x8007049C, 0x80004005, 0x8007049C, 0x800704C7,
        0x80070019, 0x80004005, 0x80004005, 0x8007049C, 0x80004005, 0x8007049C, 0x80004005,
        0x80004005, 0x80004005, 0x8007049C, 0x8007049C, 0x8007049C, 0x80004005, 0x8007049C,
        0x8007049C, 0x8007049C, 0x80004005, 0x80004001, 0x80070005, 0x80070020, 0x80070002,
        0x80070003,
    };
    return code <= kGrLastCode ? MakeHResult(kTable[code]) : E_FAIL;
}

int NeverCancel(void*) {
    return 0;
}

namespace {

template <class Concrete, class Interface>
std::uint32_t Create(std::uint32_t version, Interface** out) {
    if (const std::uint32_t gr = CheckCodecApiVersion(version); gr != kGrOk)
        return gr;
    if (!out)
        return kGrInvalidTarget;
    *out = new (std::nothrow) Concrete();
    return *out ? kGrOk : kGrOutOfMemory;
}

}  // namespace

std::uint32_t CreatePngWriter(std::uint32_t version, IPngWriter** out) {
    return Create<CPngWriter>(version, out);
}

std::uint32_t CreateGaf004Loader(std::uint32_t version, IGaf004Loader** out) {
    return Create<CGaf004Loader>(version, out);
}

void ReleasePngWriter(IPngWriter* writer) {
    delete writer;
}

void ReleaseGaf004Loader(IGaf004Loader* loader) {
    delete loader;
}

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

std::uint32_t CodecFail(std::uint32_t gr, const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return gr;
}

std::uint32_t AskCodecCancel(CancelFn cancel, void* user) {
    if (cancel(user)) {
        Report(SRCLOC, ReportLevel::Cancel, "cancel");
        return kGrCancelled;
    }
    return kGrOk;
}

std::uint32_t CheckReadCallbacks(const void* read, RewindFn rewind) {
    return read && rewind ? kGrOk : CodecFail(kGrInvalidArg, SRCLOC);
}
