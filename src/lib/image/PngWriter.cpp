#include "lib/image/PngWriter.h"

#include <cstdio>
#include <cstring>

#include <png.h>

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

}  // namespace

std::uint32_t CPngWriter::SetWriteCallbacks(WriteFn write, FlushFn flush, void* reserved1,
                                            void* reserved2, void* user) {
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

std::uint32_t CPngWriter::Write(const SRect* rect, PixelFn pixel, void* user,
                                std::uint32_t colourType) {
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
    const std::uint32_t gr = WriteRows(png, info, *rect, pixel, user, colourType, bytesPerPixel);
    if (row_)
        png_free(png, row_);
    row_ = nullptr;
    png_destroy_write_struct(&png, &info);
    return gr;
}

std::uint32_t CPngWriter::WriteRows(void* pngPtr, void* infoPtr, const SRect& rect, PixelFn pixel,
                                    void* user, std::uint32_t colourType,
                                    std::uint32_t bytesPerPixel) {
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

}  // namespace talvenia::lib
