#pragma once
// Dear ImGui drawn through the software device: the one font atlas every
// dialog shares, and a canvas (an ImGui context over a device whose back
// buffer is the dialog's client area) that takes our input and draws its
// frames. Internal to the dialog layer: nothing outside platform/dialog
// sees an ImGui type.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

struct ImFont;
struct ImGuiContext;

namespace talvenia::dialog {

struct AtlasStats {
    std::size_t glyphs = 0;  // glyphs of every font in the atlas
    double buildMs = 0;      // the last build
    std::uint32_t builds = 0;
    std::uint32_t width = 0, height = 0;
};

// The atlas font of a font file at a cell height in pixels, built with
// every code page 932 character the file holds (bold: emboldened); null
// when the file gives no font, or while a frame is drawn and the font is
// new. The atlas is rebuilt when a new file, size or weight joins it.
ImFont* AtlasFont(const std::string& file, int pixelHeight, bool bold = false);
AtlasStats GetAtlasStats();
// True when the atlas font of the file and height has a glyph for it.
bool AtlasHasGlyph(const std::string& file, int pixelHeight, std::uint32_t codepoint);
// The dialog-unit base of a font: its average character width (of the
// letters, rounded) and its cell height. A missing font gives 6 x height.
struct DialogMetrics;
DialogMetrics MeasureDialogFont(const std::string& file, int pixelHeight);
// The characters of code page 932 that a font file has glyphs for.
std::vector<std::uint32_t> FaceCp932Characters(const std::string& file);
// Every character of code page 932 (UTF-32, sorted, without U+FFFD).
const std::vector<std::uint32_t>& Cp932Characters();

// Keeps the current ImGui context across a nested modal loop: a dialog run
// from inside another's frame (a click that asks a question) hands that
// frame its context back, also when the inner dialog's context is destroyed.
class CurrentContextKeeper {
public:
    CurrentContextKeeper();
    ~CurrentContextKeeper();
    CurrentContextKeeper(const CurrentContextKeeper&) = delete;
    CurrentContextKeeper& operator=(const CurrentContextKeeper&) = delete;

private:
    ImGuiContext* saved_;
};

class ImGuiCanvas {
public:
    ImGuiCanvas(int width, int height);
    ~ImGuiCanvas();
    ImGuiCanvas(const ImGuiCanvas&) = delete;
    ImGuiCanvas& operator=(const ImGuiCanvas&) = delete;

    bool IsReady() const { return device_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Resize(int width, int height);

    // Input for the next frame, in client pixels.
    void AddMousePos(float x, float y);
    void AddMouseButton(int button, bool down);
    void AddMouseWheel(float lines);

    // Makes the context current and starts a frame of dtSeconds; the
    // caller then draws with ImGui.
    void BeginFrame(float dtSeconds);
    // Ends the frame and draws it into the back buffer (cleared to the
    // light theme's window colour), then presents it to the sink.
    void EndFrame();
    ImGuiContext* Context() const { return context_; }
    gpu::Device* Device() const { return device_.get(); }
    void SetPresentSink(std::shared_ptr<gpu::PresentSink> sink, gpu::WindowId window);
    // The last frame as 0xAARRGGBB.
    gpu::PresentedImage Picture() const;

private:
    bool CreateDevice();
    void UploadAtlas();
    void Draw();

    int width_, height_;
    ImGuiContext* context_ = nullptr;
    gpu::DevicePtr device_;
    gpu::TexturePtr atlasTexture_;
    std::uint32_t atlasBuild_ = 0;
    gpu::WindowId window_ = nullptr;
};

}  // namespace talvenia::dialog
