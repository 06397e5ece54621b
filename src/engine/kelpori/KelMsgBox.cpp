/*
 * Lays out and draws a message box: skinned window layers with centred text lines on top. Create
 * sizes the layers and must succeed before Draw shows anything; SetText splits the string at line
 * feeds and gets one text object per line from the replaceable factory. Draw passes position,
 * scale and the colour's alpha to the layers first, then to the lines, which LinePlace positions,
 * so the text lies over the box art.
 */
#include "engine/kelpori/KelMsgBox.h"

#include "engine/dialog/DialogSkin.h"
#include "engine/kelpori/KelTextRender.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Not null at any time: SetKelLineTextFactory turns null into the default, so MakeKelLineText
// calls it unchecked.
KelLineTextFactory g_lineFactory = &MakeKelTextRender;

}  // namespace

void SetKelLineTextFactory(KelLineTextFactory factory) {
    g_lineFactory = factory != nullptr ? factory : &MakeKelTextRender;
}

std::unique_ptr<IKelLineText> MakeKelLineText() {
    return g_lineFactory();
}

HRESULT CKelMsgBox::Create(std::int32_t width, std::int32_t height) {
    const AdvWindow::SPolyWindowDesc* descs = QueryDialogBoxDescs();
    for (std::int32_t i = 0; i < 2; ++i) {
        if (const HRESULT hr = layers_[i].Initialize(&descs[i]); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        layers_[i].SetPosition(0, 0);
        layers_[i].SetSize(width, height);
    }
    marginTop_ = descs[0].marginTop;
    width_ = width;
    height_ = height;
    // Set only once both layers are ready; Draw does nothing until then.
    created_ = true;
    return S_OK;
}

HRESULT CKelMsgBox::SetText(const char* text, std::int32_t height, std::int32_t weight) {
    lines_.clear();
    text_.clear();
    textHeight_ = height;
    if (text == nullptr)
        return S_OK;
    text_ = text;
    // Text after the last feed makes a line even when empty: "a\n" gives "a" and an empty line,
    // and an empty string gives one empty line. Null gives none.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text_.find('\n', start);
        SLine line;
        line.text = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.render = MakeKelLineText();
        if (line.render == nullptr)
            return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
        if (const HRESULT hr = line.render->SetText(line.text.c_str(), height, weight); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        lines_.push_back(std::move(line));
        if (end == std::string::npos)
            return S_OK;
        start = end + 1;
    }
}

void CKelMsgBox::LinePlace(std::size_t i, std::int32_t* x, std::int32_t* y) const {
    std::int32_t w = 0, h = 0;
    lines_[i].render->Measure(&w, &h);
    const auto row = static_cast<std::int32_t>(i);
    *x = x_ - dx_ + (width_ - w) / 2;
    *y = align_ == kAlignCentre ? y_ - dy_ + row * h + height_ / 2 - h / 2
                                : y_ - dy_ + row * h + marginTop_;
}

HRESULT CKelMsgBox::Draw(CGraphics* graphics) {
    if (!visible_ || !created_)
        return S_OK;
    const auto alpha = static_cast<std::uint8_t>(colour_ >> 24);
    for (AdvWindow::CPolyWindow& layer : layers_) {
        AdvWindow::SPolyWindowDesc desc;
        if (Failed(layer.GetDesc(&desc)) || desc.texture == nullptr)
            continue;  // the dialog art is not loaded: no box
        layer.SetPosition(x_, y_);
        layer.SetOffset(static_cast<float>(dx_), static_cast<float>(dy_));
        layer.SetOpacity(alpha);
        layer.SetScale(scaleX_, scaleY_);
        if (const HRESULT hr = layer.Draw(graphics, nullptr); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::int32_t x = 0, y = 0;
        LinePlace(i, &x, &y);
        if (const HRESULT hr = lines_[i].render->Draw(graphics, x, y, scaleX_, scaleY_, alpha);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

void CKelMsgBox::Release() {
    for (SLine& line : lines_)
        if (line.render)
            line.render->Release();
    lines_.clear();
    text_.clear();
    for (AdvWindow::CPolyWindow& layer : layers_)
        layer.Release();
    created_ = false;
}

}  // namespace talvenia::engine
