/*
 * Encodes pixels in memory as a PNG file, either from a raw buffer or from a GPU surface.
 * SaveSurfacePng copies its surface into system memory and passes the copy to
 * SaveLockedSurfacePng, which locks it and calls SavePng. SavePng converts one row at a time and
 * feeds it to libpng, whose output reaches the disk through COutputFile. Errors inside libpng,
 * failed writes included, jump back into SavePng, which reports them as -1; the surface functions
 * turn that into an HRESULT.
 */
#include "lib/image/SavePng.h"

#include <png.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/report/Report.h"
#include "platform/gpu/Helpers.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {
constexpr std::uint32_t kSurfaceReadLock = 0x5010;

// The output file, made anew and never through a link left at its name.
class COutputFile {
public:
    explicit COutputFile(const char* path)
        : handle_(os::CreateFileNoLink(path, os::kAccessWrite, os::kShareNone,
                                       os::FileDisposition::CreateAlways)) {}
    bool IsOpen() const { return handle_.Valid(); }
    // A close that fails can lose the last bytes written.
    bool Close() { return handle_.Close(); }

    // libpng's writer: a failed write ends the image through its error jump.
    static void Write(png_structp png, png_bytep data, png_size_t length) {
        auto* self = static_cast<COutputFile*>(png_get_io_ptr(png));
        std::uint32_t done = 0;
        // The length is refused above 32 bits because the cast would cut it, and a short write
        // counts as a failure. png_error does not return: control lands at the setjmp in SavePng.
        if (length > UINT32_MAX ||
            !os::WriteFile(self->handle_.Get(), data, static_cast<std::uint32_t>(length), &done) ||
            done != length)
            png_error(png, "write failed");
    }
    // Empty but needed: given a null flush hook, libpng's default would treat the COutputFile
    // pointer as a FILE*.
    static void Flush(png_structp) {}

private:
    os::ScopedHandle handle_;
};

}  // namespace

// sourceBytes is only the step between source pixels, so 32-bit input works too, its fourth byte
// skipped: 10 20 30 255 becomes 30 20 10.
void RowBgrToRgb(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width,
                 std::uint32_t sourceBytes) {
    for (std::uint32_t x = 0; x < width; ++x, in += sourceBytes, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

// Reads in[3], so sourceBytes must be at least 4. Alpha is copied as it is, with no scaling of the
// colours.
void RowBgraToRgba(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width,
                   std::uint32_t sourceBytes) {
    for (std::uint32_t x = 0; x < width; ++x, in += sourceBytes, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
    }
}

// Returns 0 on success and -1 on any failure. The arguments are checked before the file is opened,
// so a rejected call leaves a file already at that path alone.
int SavePng(const char* path, const void* pixels, std::uint32_t outputBits, std::uint32_t width,
            std::uint32_t height, std::int32_t pitch, const std::uint8_t* palette,
            std::uint32_t sourceBits) {
    // Fixed before libpng's error jump is set, so they are const.
    const int colourType = outputBits == 8    ? PNG_COLOR_TYPE_PALETTE
                           : outputBits == 24 ? PNG_COLOR_TYPE_RGB
                                              : PNG_COLOR_TYPE_RGB_ALPHA;
    const std::uint32_t outBytes = outputBits / 8;
    switch (outputBits) {
        case 8:
            // The palette must hold 256 entries of 4 bytes, 1024 in all, however few the pixels
            // use.
            if (!palette || sourceBits != 8)
                return -1;
            break;
        case 24:
            if (sourceBits < 24)
                return -1;
            break;
        case 32:
            if (sourceBits < 32)
                return -1;
            break;
        default:
            return -1;
    }
    if (!path || !pixels || width == 0 || height == 0 || sourceBits % 8 != 0)
        return -1;
    const std::uint32_t sourceBytes = sourceBits / 8;
    // The pitch is widened before it is negated, as the lowest 32-bit value has no positive
    // counterpart. A 5-pixel row at 32 bits needs a pitch of at least 20 either way.
    if (static_cast<std::uint64_t>(pitch < 0 ? -static_cast<std::int64_t>(pitch) : pitch) <
        static_cast<std::uint64_t>(width) * sourceBytes)
        return -1;

    COutputFile file(path);
    if (!file.IsOpen())
        return -1;
    // Sized for the output row: an RGB row of a narrow-pitch source can be
    // longer than the source's pitch.
    std::vector<std::uint8_t> row;
    try {
        row.resize(static_cast<std::size_t>(width) * outBytes);
    } catch (const std::bad_alloc&) {
        return -1;
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    // The structs and the row buffer are set up before this point and the variables holding them
    // are not reassigned later, so their values still hold after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -1;
    }
    png_set_write_fn(png, &file, COutputFile::Write, COutputFile::Flush);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (outputBits == 8) {
        // Source entries are B, G, R, x; PNG wants R, G, B.
        png_color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i].red = palette[i * 4 + 2];
            colours[i].green = palette[i * 4 + 1];
            colours[i].blue = palette[i * 4 + 0];
        }
        // libpng copies the entries, so the array may go out of scope before png_write_info uses
        // them.
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    const auto* base = static_cast<const std::uint8_t*>(pixels);
    for (std::uint32_t y = 0; y < height; ++y) {
        // With a negative pitch, pixels must point at the top row and later rows lie at lower
        // addresses: at pitch -64, row 2 starts 128 bytes before base.
        const std::uint8_t* in = base + static_cast<std::ptrdiff_t>(y) * pitch;
        if (outputBits == 8)
            std::copy(in, in + width, row.begin());
        else if (outputBits == 24)
            RowBgrToRgb(row.data(), in, width, sourceBytes);
        else
            RowBgraToRgba(row.data(), in, width, sourceBytes);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file.Close() ? 0 : -1;
}

// Takes 32-bit formats only and writes RGB, so any alpha in the surface is dropped.
HRESULT SaveLockedSurfacePng(const char* path, gpu::Surface* surface) {
    if (!surface)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    gpu::SurfaceDesc desc;
    HRESULT hr = surface->GetDesc(&desc);
    if (Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    if (desc.format != gpu::fmt::A8R8G8B8 && desc.format != gpu::fmt::X8R8G8B8)
        return ReportErrorHr(SRCLOC, HR_INVALID_DATA);
    gpu::LockedRect locked;
    hr = surface->LockRect(&locked, nullptr, kSurfaceReadLock);
    if (Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    const int saved =
        SavePng(path, locked.bits, 24, desc.width, desc.height, locked.pitch, nullptr, 32);
    (void)surface->UnlockRect();  // locked above: cannot fail
    // Tested only after the unlock, so a failed save does not leave the surface locked.
    if (saved != 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT SaveSurfacePng(const char* path, gpu::Surface* surface) {
    if (!surface)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    gpu::SurfaceDesc desc;
    HRESULT hr = surface->GetDesc(&desc);
    if (Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    gpu::Surface::Params p;
    // Same size and format as the source, so the load below neither scales nor converts.
    p.width = desc.width;
    p.height = desc.height;
    p.format = desc.format;
    p.pool = gpu::Pool::SystemMem;
    std::shared_ptr<gpu::Surface> copy;
    try {
        copy = std::make_shared<gpu::Surface>(p, nullptr, nullptr, 0, false);
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    hr = gpu::LoadSurfaceFromSurface(copy.get(), nullptr, surface, nullptr, gpu::loadfilter::None,
                                     0);
    if (Failed(hr))
        return ReportErrorHr(SRCLOC, hr);
    return SaveLockedSurfacePng(path, copy.get());
}

}  // namespace talvenia::lib
