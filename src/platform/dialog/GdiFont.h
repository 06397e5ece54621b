#pragma once
// A holder for one font of the dialogs.
#include <cstdint>

#include "platform/font/Font.h"

namespace talvenia::dialog {

class CGdiFont {
public:
    CGdiFont() = default;
    ~CGdiFont() { Delete(); }
    CGdiFont(const CGdiFont&) = delete;
    CGdiFont& operator=(const CGdiFont&) = delete;

    // Replaces the font: the height, the face (CP932) and weight, the
    // Shift-JIS character set, fixed pitch and the modern family. True when
    // it was made.
    bool Create(std::int32_t height, const char* face, std::int32_t weight);
    void Delete();

    const font::CFont* Handle() const { return font_.get(); }
    std::int32_t HeightPlusOne() const { return heightPlusOne_; }
    std::int32_t Height() const { return height_; }

private:
    font::FontPtr font_;
    std::int32_t heightPlusOne_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace talvenia::dialog
