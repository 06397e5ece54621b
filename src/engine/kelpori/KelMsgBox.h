#pragma once
// The screens' message box: two skinned window layers of the query dialog's
// box art with short text lines centred in them. The lines are drawn by
// line-text objects of a factory: the screens' text renderer, or a test's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/advwindow/PolyWindow.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CGraphics;

// One line of text at one height and weight.
class IKelLineText {
public:
    virtual ~IKelLineText() = default;
    virtual HRESULT SetText(const char* text, std::int32_t height, std::int32_t weight) = 0;
    virtual void Measure(std::int32_t* width, std::int32_t* height) const = 0;
    // Top-left at (x, y), scaled about it, with the alpha byte given.
    virtual HRESULT Draw(CGraphics* graphics, std::int32_t x, std::int32_t y, float scaleX,
                         float scaleY, std::uint8_t alpha) = 0;
    virtual void Release() = 0;
};

using KelLineTextFactory = std::unique_ptr<IKelLineText> (*)();
// Null restores the text renderer.
void SetKelLineTextFactory(KelLineTextFactory factory);
std::unique_ptr<IKelLineText> MakeKelLineText();

class CKelMsgBox {
public:
    enum Align : std::int32_t { kAlignTop = 0, kAlignCentre = 1 };

    CKelMsgBox() = default;
    ~CKelMsgBox() { Release(); }
    CKelMsgBox(const CKelMsgBox&) = delete;
    CKelMsgBox& operator=(const CKelMsgBox&) = delete;

    // Both layers from the query dialog's box descriptions, sized w x h.
    HRESULT Create(std::int32_t width, std::int32_t height);
    // One line per line feed; the previous lines go first.
    HRESULT SetText(const char* text, std::int32_t height, std::int32_t weight);
    HRESULT Draw(CGraphics* graphics);
    void Release();

    void GetSize(std::int32_t* width, std::int32_t* height) const {
        *width = width_;
        *height = height_;
    }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetPivot(std::int32_t dx, std::int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    void SetScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void SetAngle(float degrees) { angle_ = degrees; }
    void SetAlign(std::int32_t align) { align_ = align; }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }
    void SetColour(std::uint32_t argb) { colour_ = argb; }
    std::size_t GetLineCount() const { return lines_.size(); }
    const std::string& LineText(std::size_t i) const { return lines_[i].text; }
    const std::string& GetText() const { return text_; }
    // Where line i's top-left goes (as Draw places it).
    void LinePlace(std::size_t i, std::int32_t* x, std::int32_t* y) const;

private:
    struct SLine {
        std::string text;
        std::unique_ptr<IKelLineText> render;
    };
    std::vector<SLine> lines_;
    std::string text_;
    std::int32_t textHeight_ = 0;
    std::int32_t x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
    float angle_ = 0, scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool visible_ = true;
    std::uint32_t colour_ = 0xFFFFFFFF;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t marginTop_ = 0;
    AdvWindow::CPolyWindow layers_[2];
    bool created_ = false;
    std::int32_t align_ = kAlignTop;
};

}  // namespace talvenia::engine
