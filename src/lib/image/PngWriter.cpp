#include "lib/image/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <png.h>
#include <zlib.h>

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

void Trace(const char* kind, png_const_charp message) {
    char line[256];
    std::snprintf(line, sizeof line, "CPngWriter : %s : \"%.200s\"\n", kind,
                  message ? message : "");
    DebugOutput(line);
}

void WriterErrorHook(png_structp png, png_const_charp message) {
    Trace("PngError", message);
    png_longjmp(png, 1);
}

void WriterWarningHook(png_structp, png_const_charp message) {
    Trace("PngWarning", message);
}

void WriteHook(png_structp png, png_bytep data, png_size_t count) {
    auto* self = static_cast<CPngWriter*>(png_get_io_ptr(png));
    if (self->Put(data, static_cast<std::uint32_t>(count)) != kGrOk)
        png_error(png, "write error");
}

void FlushHook(png_structp png) {
    static_cast<CPngWriter*>(png_get_io_ptr(png))->Flush();
}

// libpng's defaults for what the direct encoder repeats: the size of an
// IDAT chunk, and the largest width and height it accepts.
constexpr std::uint32_t kIdatSize = 8192;
constexpr std::uint32_t kLibpngLimit = 1000000;
// libpng narrows the deflate window for image data up to this size.
constexpr std::uint64_t kNarrowWindowData = 16384;

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

// libpng's measure of a filtered row: bytes as signed, summed in magnitude.
inline std::uint32_t Cost(std::uint8_t v) {
    return v < 128 ? v : 256u - v;
}

// The cost of n filtered bytes, or some sum above bound once it is passed
// (such a row is not taken), looked at every 256 bytes.
std::size_t RowCost(const std::uint8_t* bytes, std::size_t n, std::size_t bound) {
    std::size_t sum = 0;
    for (std::size_t at = 0; at < n; at += 256) {
        const std::size_t end = std::min(n, at + 256);
        std::uint32_t part = 0;
        for (std::size_t i = at; i < end; ++i)
            part += Cost(bytes[i]);
        sum += part;
        if (sum > bound)
            break;
    }
    return sum;
}

// Each writes the row (n bytes, bpp a pixel) filtered against the row above
// into out + 1 behind its type byte. The first pixel, with nothing to its
// left, is done apart so that the rest of the row runs without a test a byte.
void FilterSub(const std::uint8_t* row, std::size_t n, std::size_t bpp, std::uint8_t* out) {
    out[0] = 1;
    for (std::size_t i = 0; i < bpp; ++i)
        out[i + 1] = row[i];
    for (std::size_t i = bpp; i < n; ++i)
        out[i + 1] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
}

void FilterUp(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::uint8_t* out) {
    out[0] = 2;
    for (std::size_t i = 0; i < n; ++i)
        out[i + 1] = static_cast<std::uint8_t>(row[i] - up[i]);
}

void FilterAverage(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp,
                   std::uint8_t* out) {
    out[0] = 3;
    for (std::size_t i = 0; i < bpp; ++i)
        out[i + 1] = static_cast<std::uint8_t>(row[i] - (up[i] >> 1));
    for (std::size_t i = bpp; i < n; ++i)
        out[i + 1] = static_cast<std::uint8_t>(row[i] - ((up[i] + row[i - bpp]) >> 1));
}

void FilterPaeth(const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp,
                 std::uint8_t* out) {
    out[0] = 4;
    // With nothing to the left the prediction is the byte above.
    for (std::size_t i = 0; i < bpp; ++i)
        out[i + 1] = static_cast<std::uint8_t>(row[i] - up[i]);
    for (std::size_t i = bpp; i < n; ++i) {
        const int a = row[i - bpp];
        const int b = up[i];
        const int c = up[i - bpp];
        const int p = b - c;
        const int q = a - c;
        const int pa = p < 0 ? -p : p;
        const int pb = q < 0 ? -q : q;
        const int pc = p + q < 0 ? -(p + q) : p + q;
        const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        out[i + 1] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

void PutBigEndian(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

GrCode CPngWriter::SetWriteCallbacks(WriteFn write, FlushFn flush, void* reserved1, void* reserved2,
                                     void* user) {
    if (!write || !flush) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidArg;
    }
    write_ = write;
    flush_ = flush;
    reserved_[0] = reserved1;
    reserved_[1] = reserved2;
    user_ = user;
    return kGrOk;
}

GrCode CPngWriter::Write(const SRect* rect, PixelFn pixel, void* user, std::uint32_t colourType) {
    if (!write_ || !flush_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrNoCallbacks;
    }
    if (!pixel || !rect) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidArg;
    }
    std::uint32_t bytesPerPixel = 0;
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            bytesPerPixel = 1;
            break;
        case PNG_COLOR_TYPE_RGB:
            bytesPerPixel = 3;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            bytesPerPixel = 2;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            bytesPerPixel = 4;
            break;
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return kGrUnsupported;
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrEmptyRect;
    }
    const auto width =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(rect->right) - rect->left);
    const auto height =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(rect->bottom) - rect->top);
    // Small images get a narrower deflate window from libpng, and a single
    // row or column fewer filters to try; those stay with it.
    if (direct_ && width > 1 && height > 1 && width <= kLibpngLimit && height <= kLibpngLimit &&
        (width * bytesPerPixel + 1) * height > kNarrowWindowData)
        return WriteDirect(*rect, pixel, user, colourType, bytesPerPixel);
    png_structp png = png_create_write_struct(png_get_libpng_ver(nullptr), this, WriterErrorHook,
                                              WriterWarningHook);
    if (!png) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngWriteStruct;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngInfoStruct;
    }
    phase_ = kPhaseIdle;
    const GrCode gr = WriteRows(png, info, *rect, pixel, user, colourType, bytesPerPixel);
    if (row_)
        png_free(png, row_);
    row_ = nullptr;
    png_destroy_write_struct(&png, &info);
    return gr;
}

GrCode CPngWriter::WriteRows(void* pngPtr, void* infoPtr, const SRect& rect, PixelFn pixel,
                             void* user, std::uint32_t colourType, std::uint32_t bytesPerPixel) {
    auto png = static_cast<png_structp>(pngPtr);
    auto info = static_cast<png_infop>(infoPtr);
    // Signed differences of up to 2^32 - 1.
    const auto width =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(rect.right) - rect.left);
    const auto height =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(rect.bottom) - rect.top);
    if (setjmp(png_jmpbuf(png))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngError;
    }
    png_set_IHDR(png, info, width, height, 8, static_cast<int>(colourType), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_write_fn(png, this, WriteHook, FlushHook);
    row_ = static_cast<std::uint8_t*>(
        png_malloc_warn(png, static_cast<png_alloc_size_t>(width) * bytesPerPixel));
    if (!row_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrOutOfMemory;
    }
    png_write_info(png, info);
    SPixelRequest request = {};
    request.width = width;
    request.height = height;
    request.left = rect.left;
    request.top = rect.top;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* out = row_;
        for (std::uint32_t x = 0; x < width; ++x, out += bytesPerPixel) {
            request.x = x;
            request.y = y;
            pixel(&request, user);
            std::memcpy(out, request.pixel, bytesPerPixel);
        }
        png_write_row(png, row_);
    }
    png_write_end(png, nullptr);
    return kGrOk;
}

GrCode CPngWriter::PutChunk(const char* type, const std::uint8_t* data, std::uint32_t size) {
    std::uint8_t head[8];
    PutBigEndian(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, size);
    std::uint8_t tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    // The pieces libpng hands its write hook, one call each.
    if (Put(head, 8) != kGrOk || (size > 0 && Put(data, size) != kGrOk) || Put(tail, 4) != kGrOk) {
        Trace("PngError", "write error");
        return kGrPngError;
    }
    return kGrOk;
}

// What libpng writes with its defaults: every filter tried on each row and
// the one of least cost kept (the earlier on a tie), the rows deflated at the
// default level with the filtered strategy, IDAT chunks of 8 KiB.
GrCode CPngWriter::WriteDirect(const SRect& rect, PixelFn pixel, void* user,
                               std::uint32_t colourType, std::uint32_t bytesPerPixel) {
    const auto width =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(rect.right) - rect.left);
    const auto height =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(rect.bottom) - rect.top);
    const std::size_t n = static_cast<std::size_t>(width) * bytesPerPixel;
    const std::size_t stride = n + 1;
    // Two raw rows behind a type byte of 0 (the unfiltered candidate), four
    // filtered candidates, the deflate output.
    std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[stride * 6 + kIdatSize]);
    if (!rows) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrOutOfMemory;
    }
    std::uint8_t* current = rows.get();
    std::uint8_t* above = current + stride;
    std::memset(rows.get(), 0, stride * 2);
    std::uint8_t* const tried[4] = {above + stride, above + stride * 2, above + stride * 3,
                                    above + stride * 4};
    std::uint8_t* const zout = rows.get() + stride * 6;

    z_stream z = {};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngError;
    }
    struct SEnd {
        z_stream* z;
        ~SEnd() { deflateEnd(z); }
    } end{&z};
    z.next_out = zout;
    z.avail_out = kIdatSize;

    GrCode gr = Put(kSignature.data(), 8) == kGrOk ? kGrOk : kGrPngError;
    if (gr != kGrOk)
        Trace("PngError", "write error");
    std::uint8_t header[13];
    PutBigEndian(header, width);
    PutBigEndian(header + 4, height);
    header[8] = 8;
    header[9] = static_cast<std::uint8_t>(colourType);
    header[10] = header[11] = header[12] = 0;
    if (gr == kGrOk)
        gr = PutChunk("IHDR", header, sizeof header);

    SPixelRequest request = {};
    request.width = width;
    request.height = height;
    request.left = rect.left;
    request.top = rect.top;
    for (std::uint32_t y = 0; y < height && gr == kGrOk; ++y) {
        std::uint8_t* out = current + 1;
        for (std::uint32_t x = 0; x < width; ++x, out += bytesPerPixel) {
            request.x = x;
            request.y = y;
            pixel(&request, user);
            // Copies of a known size: memcpy called for every pixel cost more
            // than the filters of a flat row.
            switch (bytesPerPixel) {
                case 1:
                    out[0] = request.pixel[0];
                    break;
                case 2:
                    std::memcpy(out, request.pixel, 2);
                    break;
                case 3:
                    std::memcpy(out, request.pixel, 3);
                    break;
                default:
                    std::memcpy(out, request.pixel, 4);
                    break;
            }
        }
        const std::uint8_t* row = current + 1;
        // A filter is kept only when its cost is below all before it, so
        // none is tried once the best costs nothing (a flat row).
        std::size_t least = RowCost(row, n, SIZE_MAX);
        const std::uint8_t* best = current;
        for (int f = 0; f < 4 && least > 0; ++f) {
            switch (f) {
                case 0:
                    FilterSub(row, n, bytesPerPixel, tried[0]);
                    break;
                case 1:
                    FilterUp(row, above + 1, n, tried[1]);
                    break;
                case 2:
                    FilterAverage(row, above + 1, n, bytesPerPixel, tried[2]);
                    break;
                default:
                    FilterPaeth(row, above + 1, n, bytesPerPixel, tried[3]);
                    break;
            }
            if (const std::size_t cost = RowCost(tried[f] + 1, n, least); cost < least) {
                least = cost;
                best = tried[f];
            }
        }
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<Bytef*>(best);
        z.avail_in = static_cast<uInt>(stride);
        for (;;) {
            const int ret = deflate(&z, flush);
            if (z.avail_out == 0) {
                if ((gr = PutChunk("IDAT", zout, kIdatSize)) != kGrOk)
                    break;
                z.next_out = zout;
                z.avail_out = kIdatSize;
                if (ret == Z_OK && flush != Z_NO_FLUSH)
                    continue;
            }
            if (ret == Z_OK && z.avail_in > 0)
                continue;
            if (ret == Z_OK && flush == Z_NO_FLUSH)
                break;
            if (ret == Z_STREAM_END && flush == Z_FINISH) {
                if (const std::uint32_t left = kIdatSize - z.avail_out; left > 0)
                    gr = PutChunk("IDAT", zout, left);
                break;
            }
            Trace("PngError", "zlib error");
            gr = kGrPngError;
            break;
        }
        std::swap(current, above);
    }
    if (gr == kGrOk)
        gr = PutChunk("IEND", nullptr, 0);
    if (gr != kGrOk)
        Report(SRCLOC, ReportLevel::Error, "error");
    return gr;
}

}  // namespace talvenia::lib
