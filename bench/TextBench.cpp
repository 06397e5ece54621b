// A message page (24 px Gothic, level 6, the message shadow) of 100, 400 and
// 1,000 characters through a text field: SetText, the refresh that rebuilds
// the glyph cache and uploads its pages, and Draw on the software device;
// beside FreeType with the same caching: each distinct character of the
// page rendered once at twice the size and reduced 2x2, then every
// character of the page drawn from that cache as ours draws it, its shadow
// (2, 2 off, alpha 200) and then the glyph composited by pixman over an
// 800x600 frame with the same advance. The "New" cases alternate between
// two texts of the same length, the second one character on, so every cell
// of the page changes every iteration. The hit path (Draw alone, the
// 400-character page cached) prints its time.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include <pixman.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ratios.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/TextField.h"
#include "platform/font/Font.h"
#include "platform/gpu/Runtime.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kSides[4] = {512, 512, 512, 512};
constexpr int kPageChars[] = {100, 400, 1000};
constexpr int kNewPageChars[] = {100, 400, 1000};
// Wide and tall enough for the longest page at 24 px.
constexpr std::int32_t kAreaW = 800, kAreaH = 800;

// chars characters of running text, CP932, from the sentence's character
// first on.
std::string MakePageText(int chars, int first) {
    const std::string sentence = text::Cp932(
        "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
        "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。");
    std::string out;
    const char* p = sentence.c_str();
    for (int n = -first; n < chars; ++n) {
        if (*p == '\0')
            p = sentence.c_str();
        const char* next = text::NextChar(p);
        if (n >= 0)
            out.append(p, next);
        p = next;
    }
    return out;
}

const std::string& PageText(int chars, int first = 0) {
    static std::unordered_map<int, std::string> texts;
    const int key = chars * 2 + first;
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.emplace(key, MakePageText(chars, first)).first;
    return it->second;
}

struct Page {
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    int window = 0;
    CGraphics graphics;
    CTextFieldCharTextureBuffer cache;
    CTextField field;
    STextBlock block;

    Page() {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        if (graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                            gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::R5G6B5,
                            gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false) != S_OK ||
            TheFontTable().Register(&BuiltInFontRows()[0], nullptr) != S_OK ||
            cache.CreateTextures(&graphics, 4, kSides) != S_OK ||
            field.Initialize(&graphics, nullptr, nullptr, 0) != S_OK ||
            cache.AddField(&field) != S_OK || field.SetAreaSize(kAreaW, kAreaH) != S_OK)
            std::abort();
        block.text = PageText(400).c_str();
        block.faceId = 0;
        block.height = 24;
        block.weight = 400;
        block.style.colour = 0xFFFFFF;
        block.style.level = 6;
        block.style.flags = kCharShadow;
        block.style.shadowX = block.style.shadowY = 2;
        block.style.shadowAlpha = 200;
    }
    void Draw() {
        gpu::Device* device = graphics.GetDevicePointer();
        (void)device->BeginScene();  // a scene for the draw
        if (field.Draw(255) != S_OK)
            std::abort();
        (void)device->EndScene();
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

// alternate: each iteration sets the other of two texts of chars characters.
void TextPage_Project(benchmark::State& state, int chars, bool alternate) {
    Page& page = ThePage();
    const char* texts[2] = {PageText(chars).c_str(), PageText(chars, alternate ? 1 : 0).c_str()};
    int which = 0;
    for (auto _ : state) {
        page.block.text = texts[which];
        which ^= 1;
        if (page.field.SetText(&page.block) != S_OK || page.field.Refresh(false) != S_OK)
            std::abort();
        page.Draw();
    }
    page.block.text = PageText(400).c_str();
}

// One character reduced 2x2 from its rendering at twice the em.
struct CachedGlyph {
    int width = 0, height = 0, advance = 0;
    std::vector<std::uint8_t> coverage;
    pixman_image_t* mask = nullptr;  // over coverage, rows padded to 4 bytes
    CachedGlyph() = default;
    CachedGlyph(CachedGlyph&& o) noexcept
        : width(o.width),
          height(o.height),
          advance(o.advance),
          coverage(std::move(o.coverage)),
          mask(o.mask) {
        o.mask = nullptr;
    }
    CachedGlyph(const CachedGlyph&) = delete;
    CachedGlyph& operator=(const CachedGlyph&) = delete;
    CachedGlyph& operator=(CachedGlyph&&) = delete;
    ~CachedGlyph() {
        if (mask)
            pixman_image_unref(mask);
    }
};

// The code points of a CP932 text.
std::vector<std::uint32_t> CodePoints(const std::string& cp932) {
    std::vector<std::uint32_t> codes;
    const std::string utf8 = text::Cp932ToUtf8(cp932);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(cp);
        i += n;
    }
    return codes;
}

// FreeType with the same caching: each distinct character of the page
// rendered once an iteration, every character placed from the cache;
// alternate as for ours.
void TextPage_FreeType(benchmark::State& state, int chars, bool alternate) {
    font::FontRequest request;
    request.face = text::Cp932("ＭＳ ゴシック");
    request.height = 24;
    const font::FontPtr probe = font::CreateFont(request);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!probe || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, probe->FilePath().c_str(), 0, &face) != 0)
        std::abort();
    const std::int32_t em = 24 - probe->GetMetrics().internalLeading;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(2 * em));
    const std::vector<std::uint32_t> texts[2] = {CodePoints(PageText(chars)),
                                                 CodePoints(PageText(chars, alternate ? 1 : 0))};
    int which = 0;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(800) * 600);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, frame.data(), 800 * 4);
    const pixman_color_t white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const pixman_color_t shadow = {0, 0, 0, 200 * 257};
    pixman_image_t* ink = pixman_image_create_solid_fill(&white);
    pixman_image_t* shade = pixman_image_create_solid_fill(&shadow);
    std::unordered_map<std::uint32_t, CachedGlyph> cache;
    for (auto _ : state) {
        const std::vector<std::uint32_t>& codes = texts[which];
        which ^= 1;
        cache.clear();
        int x = 0, y = 0;
        for (const std::uint32_t cp : codes) {
            auto it = cache.find(cp);
            if (it == cache.end()) {
                CachedGlyph g;
                if (FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
                    const FT_Bitmap& b = face->glyph->bitmap;
                    g.width = static_cast<int>(b.width) / 2;
                    g.height = static_cast<int>(b.rows) / 2;
                    g.advance = static_cast<int>(face->glyph->advance.x >> 7);
                    const int stride = (g.width + 3) & ~3;
                    g.coverage.resize(static_cast<std::size_t>(stride) * g.height);
                    for (int r = 0; r < g.height; ++r)
                        for (int c = 0; c < g.width; ++c) {
                            const unsigned char* s = b.buffer + 2 * r * b.pitch + 2 * c;
                            g.coverage[static_cast<std::size_t>(r) * stride + c] =
                                static_cast<std::uint8_t>(
                                    (s[0] + s[1] + s[b.pitch] + s[b.pitch + 1]) >> 2);
                        }
                    if (g.width > 0 && g.height > 0)
                        g.mask = pixman_image_create_bits(
                            PIXMAN_a8, g.width, g.height,
                            reinterpret_cast<std::uint32_t*>(g.coverage.data()), stride);
                }
                it = cache.emplace(cp, std::move(g)).first;
            }
            const CachedGlyph& g = it->second;
            if (x + em > kAreaW) {
                x = 0;
                y = (y + 24) % (kAreaH - 24);
            }
            if (g.mask) {
                pixman_image_composite32(PIXMAN_OP_OVER, shade, g.mask, target, 0, 0, 0, 0, x + 2,
                                         y + 2, g.width, g.height);
                pixman_image_composite32(PIXMAN_OP_OVER, ink, g.mask, target, 0, 0, 0, 0, x, y,
                                         g.width, g.height);
            }
            x += g.advance;
        }
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(ink);
    pixman_image_unref(shade);
    pixman_image_unref(target);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// "TextPageNew100_Project" beside "TextPageNew100_FreeType": the ratios
// pair by the case name. The "Cached" cases set the same text each time,
// the case our glyph cache keeps (its cells are compared and neither
// written nor uploaded again) while the reference renders them anew; the
// "New" cases do the same work on both sides.
const bool kPages = [] {
    const auto add = [](const char* prefix, int chars, bool alternate) {
        const std::string name = prefix + std::to_string(chars);
        benchmark::RegisterBenchmark((name + "_Project").c_str(), TextPage_Project, chars,
                                     alternate)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "_FreeType").c_str(), TextPage_FreeType, chars,
                                     alternate)
            ->Unit(benchmark::kMillisecond);
    };
    for (const int chars : kPageChars)
        add("TextPageCached", chars, false);
    for (const int chars : kNewPageChars)
        add("TextPageNew", chars, true);
    return true;
}();

// The hit path: the page is cached, Draw only batches and draws.
void TextDraw(benchmark::State& state) {
    Page& page = ThePage();
    page.block.text = PageText(400).c_str();
    if (page.field.SetText(&page.block) != S_OK || page.field.Refresh(false) != S_OK)
        std::abort();
    for (auto _ : state)
        page.Draw();
}
BENCHMARK(TextDraw)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv, {"TextDraw"});
}
