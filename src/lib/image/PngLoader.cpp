/*
 * Decodes a PNG stream, pulled through the caller's callbacks, into pixel targets with libpng.
 * ReadHeader and DecodeToTargets both start with OpenDecoder, which rewinds the stream and builds
 * a fresh decoder, and finish with DestroyDecoder; png_, info_ and row_ hold something only in
 * between. A libpng error enters PngErrorHook, which has OnError turn the message into lastError_
 * and then jumps to the setjmp last armed, in ReadInfo or DecodeRows.
 */
#include "lib/image/PngLoader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "lib/image/PixelTarget.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

CPngLoader* LoaderOf(png_structp png) {
    return static_cast<CPngLoader*>(png_get_error_ptr(png));
}

// libpng requires that its error handler does not return. OnError runs first, because the jump
// gives up the libpng frames in which the message may sit.
void PngErrorHook(png_structp png, png_const_charp message) {
    LoaderOf(png)->OnError(message ? message : "");
    png_longjmp(png, 1);
}

void PngWarningHook(png_structp, png_const_charp message) {
    char line[256];
    std::snprintf(line, sizeof line, "CPngLoader : PngWarning : \"%.200s\"\n",
                  message ? message : "");
    DebugOutput(line);
}

// Only a result code comes back, not a byte count, so the callback has to deliver all count bytes
// or fail. OnError looks up the text "read error": with other wording lastError_ would become
// kGrPngError instead of kGrReadFailed.
void PngReadHook(png_structp png, png_bytep data, png_size_t count) {
    auto* self = static_cast<CPngLoader*>(png_get_io_ptr(png));
    if (const GrCode gr = self->Read(data, static_cast<std::uint32_t>(count)); gr != kGrOk) {
        Report(SRCLOC, ReportLevel::Error, "gr=%u", gr);
        png_error(png, "read error");
    }
}

}  // namespace

CPngLoader::~CPngLoader() {
    DestroyDecoder();
}

GrCode CPngLoader::SetReadCallbacks(PngReadFn read, RewindFn rewind, void* reserved1,
                                    void* reserved2, void* user) {
    return source_.Set(read, rewind, reserved1, reserved2, user);
}

void CPngLoader::OnError(const char* message) {
    Report(SRCLOC, ReportLevel::Error, "error");
    char lower[1024];
    // The table texts are lower case, so the message is matched in a lowered copy: "IDAT: CRC
    // error" contains "crc error" and becomes kGrDamaged. The first match wins.
    std::snprintf(lower, sizeof lower, "%s", message);
    for (char* p = lower; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    static constexpr struct {
        const char* text;
        GrCode code;
    } kCodes[] = {
        {"oversubscribed", kGrDamaged},       {"crc error", kGrDamaged},
        {"not a png file", kGrDamaged},       {"invalid chunk length", kGrDamaged},
        {"incorrect data check", kGrDamaged}, {"read error", kGrReadFailed},
        {"write error", kGrWriteFailed},
    };
    lastError_ = kGrPngError;
    for (const auto& c : kCodes)
        if (std::strstr(lower, c.text)) {
            lastError_ = c.code;
            break;
        }
    Report(SRCLOC, ReportLevel::Error, "CPngLoader : PngError : \"%s\"", message);
}

GrCode CPngLoader::Read(void* buffer, std::uint32_t count) {
    return AsGrCode(source_.read(buffer, count, phase_, source_.user));
}

// On success png_ and info_ are set together. On failure both stay null, since DestroyDecoder has
// just cleared them.
GrCode CPngLoader::OpenDecoder() {
    DestroyDecoder();
    if (const GrCode gr = AsGrCode(source_.rewind(source_.user)); gr != kGrOk)
        return gr;
    // The run-time version: the structures must match the library actually loaded.
    png_structp png =
        png_create_read_struct(png_get_libpng_ver(nullptr), this, PngErrorHook, PngWarningHook);
    if (!png) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngReadStruct;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        // png_ is not set yet, so DestroyDecoder could not free this structure later.
        png_destroy_read_struct(&png, nullptr, nullptr);
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrPngInfoStruct;
    }
    png_ = png;
    info_ = info;
    return kGrOk;
}

// row_ goes first, because png_free needs the live png structure. Clearing the pointers makes a
// second call do nothing.
void CPngLoader::DestroyDecoder() {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    if (png) {
        if (row_)
            png_free(png, row_);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    row_ = nullptr;
    png_ = nullptr;
    info_ = nullptr;
}

// The jump buffer armed here is dead once this function returns, so a caller must arm its own
// before the next libpng call that can fail.
GrCode CPngLoader::ReadInfo() {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    if (setjmp(png_jmpbuf(png))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return CaughtCode();
    }
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, &compression, &filter);
    width_ = w;
    height_ = h;
    bitDepth_ = static_cast<std::uint32_t>(depth);
    colourType_ = static_cast<std::uint32_t>(type);
    interlace_ = static_cast<std::uint32_t>(interlace);
    compression_ = static_cast<std::uint32_t>(compression);
    filter_ = static_cast<std::uint32_t>(filter);
    return kGrOk;
}

GrCode CPngLoader::ReadHeader() {
    lastError_ = kGrOk;
    if (!source_.Ready())
        return CodecFail(kGrNoCallbacks, SRCLOC);
    if (const GrCode gr = OpenDecoder(); gr != kGrOk)
        return gr;
    png_set_read_fn(static_cast<png_structp>(png_), this, PngReadHook);
    phase_ = kPhaseHeader;
    const GrCode gr = ReadInfo();
    phase_ = kPhaseIdle;
    DestroyDecoder();
    return gr;
}

GrCode CPngLoader::DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                                   void* cancelUser) {
    // Zero targets are an error here, whereas the JPEG loader then reads the stream through.
    if (!targets || count == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidArg;
    }
    if (!source_.Ready())
        return CodecFail(kGrNoCallbacks, SRCLOC);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const GrCode gr = PreparePixelTarget(&targets[i]); gr != kGrOk)
            return gr;
    lastError_ = kGrOk;
    if (const GrCode gr = OpenDecoder(); gr != kGrOk)
        return gr;
    if (!cancel)
        cancel = NeverCancel;
    // DecodeRows returns from many places and releases nothing itself, so the phase and the
    // decoder are cleaned up here for all of them.
    const GrCode gr = DecodeRows(targets, count, cancel, cancelUser);
    phase_ = kPhaseIdle;
    DestroyDecoder();
    return gr;
}

GrCode CPngLoader::DecodeRows(SPixelTarget* targets, std::uint32_t count, CancelFn cancel,
                              void* cancelUser) {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    if (GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    png_set_read_fn(png, this, PngReadHook);
    phase_ = kPhaseDecode;
    if (GrCode gr = ReadInfo(); gr != kGrOk)
        return gr;
    if (GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    // Replaces the jump target left by ReadInfo, whose frame is gone.
    if (setjmp(png_jmpbuf(png))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return CaughtCode();
    }
    // The loop below reads each row once from top to bottom, while an interlaced picture needs
    // several passes.
    if (interlace_ != PNG_INTERLACE_NONE) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrUnsupported;
    }
    png_set_strip_16(png);
    if (bitDepth_ < 8) {
        // One byte per sample, as the converters take them.
        png_set_packing(png);
        // Grey samples are also scaled to the full range, a 2-bit 2 becoming 170. Palette indexes
        // must keep their value and are just unpacked.
        if (colourType_ == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(png);
    }
    // Must follow the transformations and precede png_get_rowbytes, which then gives the size of a
    // converted row: 10 pixels of 1-bit grey grow from 2 bytes to 10.
    png_read_update_info(png, info);
    // png_malloc_warn returns null instead of jumping. Held in a member, the row is freed by
    // DestroyDecoder on every way out.
    row_ = static_cast<std::uint8_t*>(png_malloc_warn(png, png_get_rowbytes(png, info)));
    if (!row_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrOutOfMemory;
    }
    SPalette palette = {nullptr, 0};
    if (colourType_ & PNG_COLOR_MASK_PALETTE) {
        png_colorp entries = nullptr;
        int n = 0;
        if (png_get_PLTE(png, info, &entries, &n) && entries && n > 0) {
            // png_color is three bytes R, G, B.
            static_assert(sizeof(png_color) == 3);
            // The entries stay in libpng's own memory and are valid until DestroyDecoder.
            palette = {reinterpret_cast<const std::uint8_t*>(entries),
                       static_cast<std::uint32_t>(n)};
        }
    }
    if (GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    RowKind kind;
    switch (colourType_) {
        case PNG_COLOR_TYPE_GRAY:
            kind = RowKind::Grey;
            break;
        case PNG_COLOR_TYPE_RGB:
            kind = RowKind::Rgb;
            break;
        case PNG_COLOR_TYPE_PALETTE:
            kind = RowKind::Palette;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            kind = RowKind::GreyAlpha;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            kind = RowKind::Rgba;
            break;
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return kGrUnsupported;
    }
    for (std::uint32_t y = 0; y < height_; ++y) {
        if (GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
            return gr;
        png_read_row(png, row_, nullptr);
        // One decoded row feeds all targets, so each needs room for height_ rows of width_ pixels.
        for (std::uint32_t i = 0; i < count; ++i) {
            const GrCode gr = GetRowConverter(kind, targets[i])(
                &targets[i], row_, y, width_, kind == RowKind::Palette ? &palette : nullptr);
            if (gr != kGrOk) {
                Report(SRCLOC, ReportLevel::Error, "error");
                return gr;
            }
        }
    }
    if (GrCode gr = AskCodecCancel(cancel, cancelUser); gr != kGrOk)
        return gr;
    // Reads the chunks after the pixel data. An error there still fails the decode, although all
    // rows have been written.
    png_read_end(png, nullptr);
    return kGrOk;
}

}  // namespace talvenia::lib
