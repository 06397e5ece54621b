/*
 * Draws dialogs with ImGui into a software-rendered device, one context and device per canvas,
 * with a single font atlas shared by all canvases. AtlasFont adds a face at a pixel height and
 * rebuilds the atlas, whose build count tells a canvas when its texture is out of date. A frame
 * runs from BeginFrame through the caller's widgets to EndFrame, which renders, uploads the atlas
 * if needed, draws the lists and presents. New fonts have to be asked for outside a frame, as the
 * atlas is locked within one.
 */
#include "platform/dialog/ImGuiCanvas.h"

#include "platform/dialog/Dialog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

// The light theme's window colour, also the cleared background.
constexpr std::uint32_t kBackground = 0xFFF0F0F0;

struct Atlas {
    ImFontAtlas atlas;
    std::vector<ImWchar> ranges;  // kept: the atlas reads them at every build
    std::map<std::tuple<std::string, int, bool>, ImFont*> fonts;
    AtlasStats stats;
};

Atlas& SharedAtlas() {
    static Atlas* atlas = new Atlas;  // lives for the run: contexts point into it
    return *atlas;
}

// Takes one code point and moves p past it; a sequence cut off by end stops there. For E3 81 82
// the lead byte gives 3, then 0xC1, then 0x3042.
std::uint32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
    while (extra-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Folds runs of consecutive characters into inclusive pairs closed by a 0, as ImGui expects: 0x20,
// 0x21, 0x22, 0x30 become 0x20-0x22 and 0x30-0x30. It relies on the list being sorted and free of
// duplicates.
void BuildRanges(Atlas& a) {
    const auto& chars = Cp932Characters();
    a.ranges.clear();
    for (std::size_t i = 0; i < chars.size();) {
        std::size_t j = i;
        while (j + 1 < chars.size() && chars[j + 1] == chars[j] + 1)
            ++j;
        a.ranges.push_back(static_cast<ImWchar>(chars[i]));
        a.ranges.push_back(static_cast<ImWchar>(chars[j]));
        i = j + 1;
    }
    a.ranges.push_back(0);
}

// Each build rasterises all fonts anew. The width is fixed, so more glyphs add height.
bool Rebuild(Atlas& a) {
    const auto start = std::chrono::steady_clock::now();
    a.atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    a.atlas.TexDesiredWidth = 2048;
    const bool ok = a.atlas.Build();
    a.stats.buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++a.stats.builds;
    a.stats.width = static_cast<std::uint32_t>(a.atlas.TexWidth);
    a.stats.height = static_cast<std::uint32_t>(a.atlas.TexHeight);
    a.stats.glyphs = 0;
    for (ImFont* f : a.atlas.Fonts)
        a.stats.glyphs += static_cast<std::size_t>(f->Glyphs.Size);
    return ok;
}

}  // namespace

// Tries the printable single bytes, the half-width katakana and the lead and trail pairs, and
// keeps what converts to exactly one character. The work is done once, on the first call.
const std::vector<std::uint32_t>& Cp932Characters() {
    static const std::vector<std::uint32_t> chars = [] {
        std::vector<std::string> all;
        for (int c = 0x20; c < 0x7F; ++c)
            all.emplace_back(1, static_cast<char>(c));
        for (int c = 0xA1; c <= 0xDF; ++c)
            all.emplace_back(1, static_cast<char>(c));
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!text::IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (trail != 0x7F)
                    all.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
        // Each character on its own: in one long text an unassigned pair is
        // replaced byte by byte, and its trail byte would start a false pair
        // that swallows the next character (ぁ and あ after 0x829E).
        std::vector<std::uint32_t> out;
        for (const std::string& c : all) {
            const std::string utf8 = text::Cp932ToUtf8(c);
            auto p = reinterpret_cast<const unsigned char*>(utf8.data());
            const auto end = p + utf8.size();
            const std::uint32_t cp = DecodeUtf8(p, end);
            // An empty conversion fails p == end too, as the decoder has then read past it. 0xFFFD
            // marks an unassigned code, and codes above 0xFFFF would not fit a 16-bit ImWchar.
            if (p == end && cp != 0xFFFD && cp >= 0x20 && cp <= 0xFFFF)
                out.push_back(cp);
        }
        // CP932 encodes some characters twice, so duplicates are dropped; BuildRanges needs the
        // order.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return chars;
}

// Asks FreeType directly, apart from the atlas, which of those characters the face maps to a
// glyph; index 0 means none. A file that cannot be opened gives an empty list.
std::vector<std::uint32_t> FaceCp932Characters(const std::string& file) {
    std::vector<std::uint32_t> out;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return out;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        for (std::uint32_t cp : Cp932Characters())
            if (FT_Get_Char_Index(face, cp) != 0)
                out.push_back(cp);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

// The first request for a combination rebuilds the whole atlas; later ones are a lookup. Null
// results are not remembered, so a caller refused once can ask again.
ImFont* AtlasFont(const std::string& file, int pixelHeight, bool bold) {
    Atlas& a = SharedAtlas();
    const auto key = std::make_tuple(file, pixelHeight, bold);
    if (const auto it = a.fonts.find(key); it != a.fonts.end())
        return it->second;
    // A dialog made while another draws (a page created by a click) waits
    // for its font until that frame is over: the atlas cannot grow meanwhile.
    if (a.atlas.Locked)
        return nullptr;
    // Filled once: fonts already in the atlas point into this vector, and refilling could move it.
    if (a.ranges.empty())
        BuildRanges(a);
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    // Our faces have no bold files: the builder emboldens the outlines.
    if (bold)
        config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_Bold;
    ImFont* font = a.atlas.AddFontFromFileTTF(file.c_str(), static_cast<float>(pixelHeight),
                                              &config, a.ranges.data());
    if (font == nullptr)
        return nullptr;
    if (!Rebuild(a)) {
        // Takes back the font entry and its configuration, then rebuilds with the earlier fonts
        // alone.
        a.atlas.Fonts.pop_back();
        a.atlas.ConfigData.pop_back();
        Rebuild(a);
        return nullptr;
    }
    a.fonts[key] = font;
    return font;
}

AtlasStats GetAtlasStats() {
    return SharedAtlas().stats;
}

// The question itself may add the font and rebuild the atlas. The lookup without fallback matters,
// since the plain one returns a substitute glyph for a missing character.
bool AtlasHasGlyph(const std::string& file, int pixelHeight, std::uint32_t codepoint) {
    ImFont* font = AtlasFont(file, pixelHeight);
    return font != nullptr && codepoint <= 0xFFFF &&
           font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

DialogMetrics MeasureDialogFont(const std::string& file, int pixelHeight) {
    DialogMetrics m;
    m.charHeight = pixelHeight;
    ImFont* font = file.empty() ? nullptr : AtlasFont(file, pixelHeight);
    if (font == nullptr)
        return m;
    // As the system computes a dialog font's base width: the mean advance
    // of the 52 letters, rounded.
    float sum = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        sum += font->GetCharAdvance(static_cast<ImWchar>(c)) +
               font->GetCharAdvance(static_cast<ImWchar>(c - 'A' + 'a'));
    // Halves round up in whole numbers: a sum of 338 gives 13, then 14 / 2 = 7 for a mean of 6.5;
    // 312 gives 12, then 13 / 2 = 6.
    m.charWidth = (static_cast<int>(sum) / 26 + 1) / 2;
    return m;
}

ImGuiCanvas::ImGuiCanvas(int width, int height) : width_(width), height_(height) {
    context_ = ImGui::CreateContext(&SharedAtlas().atlas);
    // Put back below, so that a canvas made during another's frame does not take over its context.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.GrabRounding = 0;
    style.WindowBorderSize = 0;
    style.WindowPadding = ImVec2(0, 0);
    style.PopupBorderSize = 1;
    style.FrameBorderSize = 1;
    style.AntiAliasedLines = false;
    style.AntiAliasedFill = false;
    // Must stay equal to kBackground. Being grey, it reads the same in ImGui's ABGR and the
    // device's ARGB.
    style.Colors[ImGuiCol_WindowBg] = ImGui::ColorConvertU32ToFloat4(0xFFF0F0F0);
    ImGui::SetCurrentContext(previous == nullptr ? context_ : previous);
    CreateDevice();
}

// The context was given its atlas from outside and does not own it, so the fonts outlive the
// canvas.
ImGuiCanvas::~ImGuiCanvas() {
    if (ImGui::GetCurrentContext() == context_)
        ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
}

// The back buffer has the canvas's size, but at least 1 by 1. On failure the canvas has no device,
// and Draw then does nothing.
bool ImGuiCanvas::CreateDevice() {
    gpu::DisplayInfo display;
    display.name = "dialog";
    display.width = static_cast<std::uint32_t>(std::max(width_, 1));
    display.height = static_cast<std::uint32_t>(std::max(height_, 1));
    display.refreshRate = 60;
    display.modes.push_back({display.width, display.height, 60});
    gpu::Runtime runtime({display});
    gpu::PresentParams p;
    p.backBufferWidth = display.width;
    p.backBufferHeight = display.height;
    p.backBufferFormat = gpu::fmt::X8R8G8B8;
    p.flags = gpu::kPresentFlagLockableBackBuffer;
    gpu::DevicePtr device;
    if (runtime.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                             gpu::createflag::SoftwareVertexProcessing, &p, &device) != gpu::kOk) {
        device_.reset();
        return false;
    }
    device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
    device_ = std::move(device);
    // The texture belongs to the former device; clearing it makes the next Draw upload the atlas
    // again.
    atlasTexture_.reset();
    atlasBuild_ = 0;
    return true;
}

void ImGuiCanvas::Resize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    CreateDevice();
}

// The canvas's input and frame calls switch to their own context and leave it current, so code
// that runs inside another canvas's frame needs the former one restored at the end of a scope.
CurrentContextKeeper::CurrentContextKeeper() : saved_(ImGui::GetCurrentContext()) {}

CurrentContextKeeper::~CurrentContextKeeper() {
    ImGui::SetCurrentContext(saved_);
}

void ImGuiCanvas::SetPresentSink(std::shared_ptr<gpu::PresentSink> sink, gpu::WindowId window) {
    window_ = window;
    if (device_)
        device_->SetPresentSink(std::move(sink));
}

void ImGuiCanvas::AddMousePos(float x, float y) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(x, y);
}

void ImGuiCanvas::AddMouseButton(int button, bool down) {
    ImGui::SetCurrentContext(context_);
    if (button >= 0 && button < 5)
        ImGui::GetIO().MouseDown[button] = down;
}

void ImGuiCanvas::AddMouseWheel(float lines) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseWheel += lines;
}

void ImGuiCanvas::BeginFrame(float dtSeconds) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    // ImGui requires a positive time step; zero or less counts as 1/60 second.
    io.DeltaTime = dtSeconds > 0 ? dtSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void ImGuiCanvas::EndFrame() {
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    Draw();
}

// Each canvas has its own copy, as a texture belongs to one device. If creation fails, the texture
// stays null and the next frame tries again.
void ImGuiCanvas::UploadAtlas() {
    const Atlas& a = SharedAtlas();
    if (atlasTexture_ && atlasBuild_ == a.stats.builds)
        return;
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    SharedAtlas().atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
    atlasTexture_.reset();
    if (alpha == nullptr ||
        device_->CreateTexture(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 1, 0,
                               gpu::fmt::A8R8G8B8, gpu::Pool::Managed, &atlasTexture_) != gpu::kOk)
        return;
    // The atlas is coverage only: white texels carrying it as alpha.
    gpu::Surface& level = atlasTexture_->LevelSurface(0);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the pitch, which may exceed the width. Coverage 0x80 becomes
        // 0x80FFFFFF, which the vertex colour then tints.
        auto* row = reinterpret_cast<std::uint32_t*>(level.Bits() + y * level.Pitch());
        for (int x = 0; x < w; ++x)
            row[x] = (static_cast<std::uint32_t>(alpha[y * w + x]) << 24) | 0x00FFFFFFu;
    }
    atlasBuild_ = a.stats.builds;
}

void ImGuiCanvas::Draw() {
    if (!device_)
        return;
    UploadAtlas();
    gpu::Device& d = *device_;
    if (d.BeginScene() != gpu::kOk)
        return;
    (void)d.Clear(0, nullptr, gpu::clearflag::Target, kBackground, 1.0f, 0);
    // ImGui's triangles come in both windings and are already ordered back to front, so culling
    // and depth are off.
    d.SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
    d.SetRenderState(gpu::rs::Lighting, 0);
    d.SetRenderState(gpu::rs::ZEnable, gpu::rsv::ZFalse);
    d.SetRenderState(gpu::rs::AlphaBlendEnable, 1);
    d.SetRenderState(gpu::rs::SrcBlend, gpu::rsv::BlendSrcAlpha);
    d.SetRenderState(gpu::rs::DestBlend, gpu::rsv::BlendInvSrcAlpha);
    d.SetTextureStageState(0, gpu::tss::ColorOp, gpu::top::Modulate);
    d.SetTextureStageState(0, gpu::tss::ColorArg1, gpu::ta::Texture);
    d.SetTextureStageState(0, gpu::tss::ColorArg2, gpu::ta::Diffuse);
    d.SetTextureStageState(0, gpu::tss::AlphaOp, gpu::top::Modulate);
    d.SetTextureStageState(0, gpu::tss::AlphaArg1, gpu::ta::Texture);
    d.SetTextureStageState(0, gpu::tss::AlphaArg2, gpu::ta::Diffuse);
    // Has to match the layout of Vertex below: screen position with rhw, diffuse colour, one pair
    // of texture coordinates.
    d.SetFVF(0x144);
    // Without the atlas the shapes still draw; the text is then missing.
    (void)d.SetTexture(0, atlasTexture_);

    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t diffuse;
        float u, v;
    };
    std::vector<Vertex> vertices;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; data != nullptr && n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        vertices.resize(static_cast<std::size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            // ImGui packs ABGR; the device reads ARGB.
            const std::uint32_t c = v.col;
            // 0xFF102030 becomes 0xFF302010: red and blue change places, alpha and green stay.
            const std::uint32_t argb =
                (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
            // With pixel centres at whole coordinates, the half pixel makes a rectangle from 10 to
            // 20 cover exactly pixels 10 to 19.
            vertices[static_cast<std::size_t>(i)] = {v.pos.x - 0.5f, v.pos.y - 0.5f, 0,     1,
                                                     argb,           v.uv.x,         v.uv.y};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr || cmd.ElemCount == 0)
                continue;
            // The clip rectangle becomes the viewport. Clamping comes first, as a negative edge
            // would not survive the cast to unsigned.
            const float left = std::clamp(cmd.ClipRect.x, 0.0f, static_cast<float>(width_));
            const float top = std::clamp(cmd.ClipRect.y, 0.0f, static_cast<float>(height_));
            const float right = std::clamp(cmd.ClipRect.z, 0.0f, static_cast<float>(width_));
            const float bottom = std::clamp(cmd.ClipRect.w, 0.0f, static_cast<float>(height_));
            if (right <= left || bottom <= top)
                continue;
            gpu::Viewport vp;
            vp.x = static_cast<std::uint32_t>(left);
            vp.y = static_cast<std::uint32_t>(top);
            // Both edges are cut to whole pixels before subtracting: 10.7 to 20.9 gives x 10 and
            // width 10, while 10.2 to 10.8 gives width 0 and is skipped.
            vp.width = static_cast<std::uint32_t>(right) - vp.x;
            vp.height = static_cast<std::uint32_t>(bottom) - vp.y;
            if (vp.width == 0 || vp.height == 0)
                continue;
            if (d.SetViewport(vp) != gpu::kOk)
                continue;
            // The indices count from VtxOffset, so the vertices from there on are passed: 100 with
            // an offset of 40 leave 60.
            const std::uint32_t count =
                list->VtxBuffer.Size > 0
                    ? static_cast<std::uint32_t>(list->VtxBuffer.Size) - cmd.VtxOffset
                    : 0;
            // A refused draw leaves its part of the frame blank.
            (void)d.DrawIndexedPrimitiveUP(gpu::Primitive::TriangleList, 0, count,
                                           cmd.ElemCount / 3, list->IdxBuffer.Data + cmd.IdxOffset,
                                           101, vertices.data() + cmd.VtxOffset, sizeof(Vertex));
        }
    }
    (void)d.SetTexture(0, nullptr);
    (void)d.EndScene();
    // A window that cannot show the frame keeps the last one; the picture stays readable.
    (void)d.Present(nullptr, nullptr, window_);
}

// The last frame presented, not one still being built; an empty picture without a device.
gpu::PresentedImage ImGuiCanvas::Picture() const {
    return device_ ? device_->LastPresented() : gpu::PresentedImage{};
}

}  // namespace talvenia::dialog
