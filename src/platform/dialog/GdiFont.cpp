/*
 * Creates and holds a single font, always with the Shift-JIS character set and a fixed pitch.
 */
#include "platform/dialog/GdiFont.h"

namespace talvenia::dialog {

namespace {
constexpr std::uint32_t kShiftJisCharset = 128;
constexpr std::uint32_t kFixedPitchModern = 49;
}  // namespace

bool CGdiFont::Create(std::int32_t height, const char* face, std::int32_t weight) {
    Delete();
    font::FontRequest request;
    request.face = face != nullptr ? face : "";
    request.height = height;
    request.weight = weight;
    request.charSet = kShiftJisCharset;
    request.pitchAndFamily = kFixedPitchModern;
    font_ = font::CreateFont(request);
    // Recorded even when no font was made, and kept by Delete, so the heights do not tell whether
    // a font exists.
    heightPlusOne_ = height + 1;
    height_ = height;
    return font_ != nullptr;
}

void CGdiFont::Delete() {
    font_.reset();
}

}  // namespace talvenia::dialog
