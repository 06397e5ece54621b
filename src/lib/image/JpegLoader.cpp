/*
 * Pulls a JPEG stream through the caller's callbacks and writes its rows into pixel targets.
 * Reading the header and decoding are separate operations: both build an SDecompress on the stack
 * and rewind the stream, so neither needs the other to have run. libjpeg asks the source functions
 * for bytes, and these go back through the loader's Read and Rewind. A fatal libjpeg error, a
 * failed callback included, leaves by longjmp to the setjmp of the running operation, where Caught
 * cleans up.
 */
#include "lib/image/JpegLoader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's headers need the standard I/O declarations first.
#include <jpeglib.h>
#include <jerror.h>

#include "lib/image/PixelTarget.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

constexpr std::uint32_t kInputBufferSize = 4096;

// pub has to stay the first member: libjpeg hands back a jpeg_error_mgr pointer, and ErrorExit
// casts it to the whole struct to reach jump.
struct SErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OutputMessage(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    char line[201];
    // The prefix takes 10 characters, the message at most 189 and the newline 1, so with the
    // terminator the 201 bytes are filled exactly and a long message still ends in a newline.
    std::snprintf(line, sizeof line, "libjpeg : %.189s\n", message);
    DebugOutput(line);
}

// libjpeg requires that error_exit does not return. The jump lands in the setjmp of ReadHeader or
// DecodeToTargets.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<SErrorManager*>(cinfo->err)->jump, 1);
}

// Here too pub comes first, for the cast in SourceOf. The struct and its buffer come from
// libjpeg's permanent pool, so destroying the decompress object frees both.
struct SSourceManager {
    jpeg_source_mgr pub;
    JOCTET* buffer;
    std::uint64_t delivered;
    CJpegLoader* loader;
};

SSourceManager* SourceOf(j_decompress_ptr cinfo) {
    return reinterpret_cast<SSourceManager*>(cinfo->src);
}

void InitSource(j_decompress_ptr cinfo) {
    SSourceManager* src = SourceOf(cinfo);
    src->delivered = 0;
    if (src->loader->Rewind() != kGrOk) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ERREXIT(cinfo, JERR_FILE_READ);
    }
}

// count goes into Read as the capacity and comes back as the number of bytes delivered, with 0
// meaning the end of the stream. A stream that is empty from the start is an error, while one that
// breaks off later only draws a warning, so libjpeg can finish with what has arrived.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    SSourceManager* src = SourceOf(cinfo);
    std::uint32_t count = kInputBufferSize;
    if (src->loader->Read(src->buffer, &count) != kGrOk) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (count > kInputBufferSize)
        count = kInputBufferSize;
    if (count == 0) {
        if (src->delivered == 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        }
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // An end-of-image marker in place of the missing rest.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    src->delivered += count;
    return TRUE;
}

// With 1000 bytes buffered, a skip of 5000 uses those up, refills with, say, 4096 and steps over
// the remaining 4000, leaving 96. Past the end of the stream the two marker bytes of each refill
// still bring n down, so the loop ends.
void SkipInputData(j_decompress_ptr cinfo, long n) {
    if (n <= 0)
        return;
    SSourceManager* src = SourceOf(cinfo);
    while (n > static_cast<long>(src->pub.bytes_in_buffer)) {
        n -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(n);
}

void TermSource(j_decompress_ptr) {}

void InstallSource(j_decompress_ptr cinfo, CJpegLoader* loader) {
    auto* src = static_cast<SSourceManager*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SSourceManager)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kInputBufferSize));
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes libjpeg call FillInputBuffer at its first read.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->delivered = 0;
    src->loader = loader;
    cinfo->src = &src->pub;
}

void SetUpErrors(SErrorManager* err) {
    jpeg_std_error(&err->pub);
    err->pub.error_exit = ErrorExit;
    err->pub.output_message = OutputMessage;
}

// The error manager and the decompress object of one operation.
struct SDecompress {
    SErrorManager err;
    jpeg_decompress_struct cinfo;

    SDecompress() {
        std::memset(&cinfo, 0, sizeof cinfo);
        SetUpErrors(&err);
        cinfo.err = &err.pub;
    }
    // Call this after setjmp has filled err.jump: creating the object and allocating from its pool
    // can already raise an error, and ErrorExit would then jump through an unset buffer.
    void Begin(CJpegLoader* loader) {
        jpeg_create_decompress(&cinfo);
        InstallSource(&cinfo, loader);
    }
    GrCode Caught() {
        jpeg_destroy_decompress(&cinfo);
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrJpegError;
    }
};

// The extended colour space in which libjpeg writes straight into a target
// what the row converters would write there: whole bytes for red, green and
// blue (and alpha, which libjpeg fills with 255 as they do) covering every
// bit of the pixel. False for any other target.
bool DirectSpace(const SPixelTarget& t, J_COLOR_SPACE* out) {
    // Bits outside the masks must survive, which libjpeg's own writing cannot do: a 32-bit target
    // with three colour bytes and no alpha mask has keepMask 0xFF000000 and is refused here.
    if (t.channel != kEveryChannel || t.keepMask != 0 ||
        (t.bytesPerPixel != 3 && t.bytesPerPixel != 4))
        return false;
    // Number of the byte that a mask fills exactly, or -1: 0x00FF0000 gives 2, 0x0000F800 gives
    // -1.
    auto byteOf = [](std::uint32_t mask) {
        for (int b = 0; b < 4; ++b)
            if (mask == 0xFFu << (8 * b))
                return b;
        return -1;
    };
    const int r = byteOf(t.redMask), g = byteOf(t.greenMask), b = byteOf(t.blueMask);
    if (t.bytesPerPixel == 3) {
        if (t.alphaMask != 0 || g != 1)
            return false;
        if (r == 0 && b == 2)
            *out = JCS_EXT_RGB;
        else if (r == 2 && b == 0)
            *out = JCS_EXT_BGR;
        else
            return false;
        return true;
    }
    const int a = byteOf(t.alphaMask);
    const struct {
        int r, g, b, a;
        J_COLOR_SPACE space;
    } layouts[] = {{0, 1, 2, 3, JCS_EXT_RGBA},
                   {2, 1, 0, 3, JCS_EXT_BGRA},
                   {3, 2, 1, 0, JCS_EXT_ABGR},
                   {1, 2, 3, 0, JCS_EXT_ARGB}};
    for (const auto& l : layouts)
        if (l.r == r && l.g == g && l.b == b && l.a == a) {
            *out = l.space;
            return true;
        }
    return false;
}

}  // namespace

GrCode CJpegLoader::SetReadCallbacks(JpegReadFn read, RewindFn rewind, void* reserved1,
                                     void* reserved2, void* user) {
    return source_.Set(read, rewind, reserved1, reserved2, user);
}

GrCode CJpegLoader::ReadHeader() {
    if (!source_.Ready())
        return CodecFail(kGrNoCallbacks, SRCLOC);
    SDecompress d;
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.err.jump)) {
        phase_ = kPhaseIdle;
        return d.Caught();
    }
    d.Begin(this);
    phase_ = kPhaseHeader;
    jpeg_read_header(&cinfo, TRUE);
    phase_ = kPhaseIdle;
    width_ = cinfo.image_width;
    height_ = cinfo.image_height;
    // This is the output space libjpeg picks by default, not the stored one: a YCbCr file gives
    // JCS_RGB.
    colourSpace_ = static_cast<std::uint32_t>(cinfo.out_color_space);
    jpeg_destroy_decompress(&cinfo);
    return kGrOk;
}

// cancelIn is read only before the error jump is set; GCC warns about every
// argument of a function that sets one.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wclobbered"
#endif
GrCode CJpegLoader::DecodeToTargets(SPixelTarget* targets, std::uint32_t count, CancelFn cancelIn,
                                    void* cancelUser) {
    // Fixed before the error jump is set, so it cannot be clobbered.
    const CancelFn cancel = cancelIn ? cancelIn : NeverCancel;
    if (!source_.Ready())
        return CodecFail(kGrNoCallbacks, SRCLOC);
    if (!targets && count > 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kGrInvalidArg;
    }
    // Runs before the stream is touched, so a bad target costs no read, and fills in the keepMask
    // that DirectSpace tests.
    for (std::uint32_t i = 0; i < count; ++i)
        if (const GrCode gr = PreparePixelTarget(&targets[i]); gr != kGrOk)
            return gr;
    SDecompress d;
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.err.jump)) {
        phase_ = kPhaseIdle;
        return d.Caught();
    }
    d.Begin(this);
    jpeg_read_header(&cinfo, TRUE);
    GrCode gr = AskCodecCancel(cancel, cancelUser);
    if (gr == kGrOk) {
        // One target libjpeg can fill itself takes the rows as they are
        // decoded, without a row buffer and a conversion pass.
        J_COLOR_SPACE direct = JCS_UNKNOWN;
        const bool straight =
            count == 1 &&
            (cinfo.out_color_space == JCS_RGB || cinfo.out_color_space == JCS_GRAYSCALE) &&
            DirectSpace(targets[0], &direct);
        // Has to be set before jpeg_start_decompress, which fixes the output format.
        if (straight)
            cinfo.out_color_space = direct;
        jpeg_start_decompress(&cinfo);
        // The row lives in libjpeg's image pool and needs no release of its own. 100 RGB pixels
        // take 300 samples.
        JSAMPARRAY row = straight ? nullptr
                                  : (*cinfo.mem->alloc_sarray)(
                                        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                        cinfo.output_width * cinfo.output_components, 1);
        width_ = cinfo.image_width;
        height_ = cinfo.image_height;
        RowKind kind = RowKind::Rgb;
        if (cinfo.out_color_space == JCS_GRAYSCALE) {
            kind = RowKind::Grey;
        } else if (cinfo.out_color_space != JCS_RGB && !straight) {
            Report(SRCLOC, ReportLevel::Error, "error");
            gr = kGrColourSpace;
        }
        while (gr == kGrOk && cinfo.output_scanline < cinfo.output_height) {
            if ((gr = AskCodecCancel(cancel, cancelUser)) != kGrOk)
                break;
            // Taken before the read, because jpeg_read_scanlines advances output_scanline. That
            // advance is also what ends the loop.
            const std::uint32_t y = cinfo.output_scanline;
            if (straight) {
                // The cast keeps the product signed, so a negative pitch steps backwards through
                // memory.
                JSAMPROW into = static_cast<JSAMPROW>(targets[0].bits) +
                                static_cast<std::ptrdiff_t>(y) * targets[0].pitch;
                jpeg_read_scanlines(&cinfo, &into, 1);
                continue;
            }
            jpeg_read_scanlines(&cinfo, row, 1);
            // A row converter always succeeds.
            for (std::uint32_t i = 0; i < count; ++i)
                (void)GetRowConverter(kind, targets[i])(&targets[i], row[0], y, cinfo.output_width,
                                                        nullptr);
        }
        // jpeg_finish_decompress raises an error while rows are still unread, so a cancelled or
        // refused decode goes straight to jpeg_destroy_decompress, which also frees the row and
        // the source buffer.
        if (gr == kGrOk)
            jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return gr;
}

}  // namespace talvenia::lib
#pragma GCC diagnostic pop
