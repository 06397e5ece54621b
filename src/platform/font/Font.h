#pragma once
// Text fonts over FreeType and fontconfig, in the terms the program asks
// for them: a face name (CP932), a height and a weight. A face is looked
// for first among the private font files registered by the program (exact
// face name, any of the file's family names), then through the face map
// (FaceMap.h), then among the installed fonts by its own name; fontconfig
// supplies a substitute when nothing matches, and the font then reports the
// substitute's face as the one chosen. fontconfig's answer for a family and
// weight is kept for the run: fonts installed later are not seen. An
// installed file is opened once for the run; a private one for each font.
//
// Heights follow the system convention: a positive height is the cell
// height (ascent plus descent), a negative one the character height (the
// em), 0 a 16-pixel cell. Any thread: the library, the faces and the
// private registrations are under the layer's one lock (FontLock.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace talvenia::font {

struct FontRequest {
    std::string face;  // CP932
    std::int32_t height = 0;
    std::int32_t weight = 0;  // 0: normal (400), up to 1000
    std::uint32_t charSet = 1;
    std::uint32_t pitchAndFamily = 0;
};

struct TextMetrics {
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t weight = 0;
};

class CFont {
public:
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // The face that was actually chosen (CP932): the requested name when it
    // or its mapped family was found.
    const std::string& GetTextFace() const { return chosenFace_; }
    const TextMetrics& GetMetrics() const { return metrics_; }
    // The font file behind it and the family that file was chosen by
    // (UTF-8: the installed family, or the private face name).
    const std::string& FilePath() const { return file_; }
    const std::string& Family() const { return family_; }
    const FontRequest& Request() const { return request_; }
    // The scaled FreeType face (an FT_Face), for glyph images; under the
    // layer's lock (an installed file's face is shared by its fonts, each
    // with its own size, made the face's current one here).
    void* NativeFace() const;
    // True for a face of a registered private font file.
    bool IsPrivate() const { return private_; }
    // For caches keyed by font: equal only for fonts that draw alike (the
    // same request resolved to the same face file, a private file within
    // one registration), so a font made again finds what the last one left.
    std::uint64_t Serial() const { return serial_; }

private:
    friend std::unique_ptr<CFont> CreateFont(const FontRequest& request);
    CFont() = default;

    FontRequest request_;
    std::string chosenFace_;
    std::string file_;
    std::string family_;
    TextMetrics metrics_;
    void* face_ = nullptr;
    void* size_ = nullptr;  // an FT_Size of a shared face; null: the face is the font's own
    bool private_ = false;
    std::uint64_t serial_ = 0;
};
using FontPtr = std::unique_ptr<CFont>;

// Null on failure, with the last error set.
FontPtr CreateFont(const FontRequest& request);

// Draws a run of UTF-8 text with its pen starting at (x, baseline): plot
// receives every covered pixel with its coverage (1-255). The advance of the
// run is returned. A glyph past kMaxGlyphEdge (Glyph.h) is left out, like
// one the face cannot load.
using CoveragePlot = std::function<void(std::int32_t x, std::int32_t y, std::uint8_t coverage)>;
std::int32_t RenderTextRun(const CFont& font, std::string_view utf8, std::int32_t x,
                           std::int32_t baseline, const CoveragePlot& plot);

// Registers a font file for this process: the number of faces it added, or
// 0 with the last error set (missing file, not a font). Registering a file
// again counts; each registration is removed by one RemovePrivateFont.
int AddPrivateFont(const char* path);
// False when the file is not registered.
bool RemovePrivateFont(const char* path);
// The number of registrations of the file, for checks.
int PrivateFontRegistrations(const char* path);

}  // namespace talvenia::font
