/*
 * Loads shader code from an archive into a device object and opens files by printf-style paths.
 * Both functions check their arguments first, report a failure where it occurs and write the
 * output as the last step.
 */
#include "game/boot/FileHelpers.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"

namespace talvenia::game {

namespace {

constexpr std::size_t kPathBuffer = 1024;

}  // namespace

HRESULT LoadPixelShader(gpu::Device* device, gpu::PixelShaderPtr* out, const char* name) {
    if (!device || !out || !name)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    CArchiveReader reader;
    if (const HRESULT hr = OpenArchiveMember(&reader, kShaderArchive, name, nullptr); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::uint32_t size = 0;
    if (const HRESULT hr = reader.GetSize(&size); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    std::vector<std::uint8_t> code;
    try {
        // The size comes from the archive member, so a failed allocation is turned into a result
        // code here and does not leave the function as an exception.
        code.resize(size);
    } catch (const std::bad_alloc&) {
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    }
    // Empty code is the device's to refuse.
    if (const HRESULT hr = size > 0 ? reader.Read(code.data(), size) : S_OK; Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    (void)reader.Close();  // read only: closing cannot lose data
    gpu::PixelShaderPtr shader;
    if (const HRESULT hr = device->CreatePixelShader(code.data(), code.size(), &shader); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    *out = std::move(shader);
    return S_OK;
}

HRESULT OpenFileFormatted(os::FileHandle* out, bool write, const char* format, ...) {
    if (!out || !format)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    char path[kPathBuffer];
    std::va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs, not what it stored: a path of 1500
    // characters gives 1500, which the check below refuses. 1023 characters still fit beside the
    // terminator. A negative value, meaning a formatting error, fails the same check as an empty
    // path.
    const int length = std::vsnprintf(path, sizeof path, format, args);
    va_end(args);
    // A longer path would be cut short and open another file.
    if (length < 1 || static_cast<std::size_t>(length) >= sizeof path)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    // CreateAlways empties an existing file as soon as it is opened for writing, before the caller
    // has written a byte.
    const os::FileHandle h = os::CreateFile(
        path, write ? os::kAccessWrite : os::kAccessRead, write ? os::kShareNone : os::kShareRead,
        write ? os::FileDisposition::CreateAlways : os::FileDisposition::OpenExisting);
    if (h == os::kInvalidFile)
        return ReportHr(HResultFromLastError(), SRCLOC, ReportLevel::Error, "error");
    *out = h;
    return S_OK;
}

}  // namespace talvenia::game
