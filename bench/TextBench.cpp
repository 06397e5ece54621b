// A 400-character message page (24 px Gothic, level 6, the message shadow,
// 600 px wide) through a text field: SetText, the refresh that rebuilds the
// glyph cache and uploads its pages, and Draw on the software device;
// beside FreeType rendering the same 400 glyphs at twice the size with a
// plain 2x2 reduction into an 8-bit buffer. The hit path (Draw alone, the
// page cached) prints its time.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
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

constexpr std::uint32_t kSides[2] = {512, 512};
constexpr int kChars = 400;

// 400 characters of running text, CP932.
const std::string& PageText() {
    static const std::string text = [] {
        const std::string sentence = text::Cp932(
            "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
            "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。");
        std::string out;
        int n = 0;
        for (const char* p = sentence.c_str(); n < kChars; ++n) {
            if (*p == '\0')
                p = sentence.c_str();
            const char* next = text::NextChar(p);
            out.append(p, next);
            p = next;
        }
        return out;
    }();
    return text;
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
            cache.CreateTextures(&graphics, 2, kSides) != S_OK ||
            field.Initialize(&graphics, nullptr, nullptr, 0) != S_OK ||
            cache.AddField(&field) != S_OK || field.SetAreaSize(600, 600) != S_OK)
            std::abort();
        block.text = PageText().c_str();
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

void TextPage_Project(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) {
        if (page.field.SetText(&page.block) != S_OK || page.field.Refresh(false) != S_OK)
            std::abort();
        page.Draw();
    }
}
BENCHMARK(TextPage_Project)->Unit(benchmark::kMillisecond);

// The same 400 glyphs through FreeType at twice the em, reduced 2x2 into an
// 8-bit page buffer.
void TextPage_FreeType(benchmark::State& state) {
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
    std::vector<std::uint32_t> codes;
    const std::string utf8 = text::Cp932ToUtf8(PageText());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(cp);
        i += n;
    }
    std::vector<std::uint8_t> buffer(600 * 600);
    for (auto _ : state) {
        int x = 0, y = 0;
        for (const std::uint32_t cp : codes) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& b = face->glyph->bitmap;
            const int w = static_cast<int>(b.width) / 2, h = static_cast<int>(b.rows) / 2;
            if (x + em > 600) {
                x = 0;
                y = (y + 24) % (600 - 24);
            }
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const unsigned char* s = b.buffer + 2 * r * b.pitch + 2 * c;
                    buffer[(y + r) * 600 + x + c] =
                        static_cast<std::uint8_t>((s[0] + s[1] + s[b.pitch] + s[b.pitch + 1]) >> 2);
                }
            x += static_cast<int>(face->glyph->advance.x >> 7);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(TextPage_FreeType)->Unit(benchmark::kMillisecond);

// The hit path: the page is cached, Draw only batches and draws.
void TextDraw(benchmark::State& state) {
    Page& page = ThePage();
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
