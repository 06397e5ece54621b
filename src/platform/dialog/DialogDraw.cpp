// Drawing a dialog's controls with ImGui widgets, and turning what the
// widgets report into the controls' messages.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/dialog/Controls.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/EditText.h"
#include "platform/dialog/ImGuiCanvas.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

// Takes 0x00RRGGBB; the top byte is ignored and the result is opaque. 0x0078D7 gives red 0, green
// 120, blue 215.
ImU32 FromRgb(std::uint32_t rgb) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
}
// A custom-draw colour (0x00BBGGRR).
ImU32 FromBgr(std::uint32_t bgr) {
    return IM_COL32(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, 0xFF);
}

// Asks about a row or a cell; the colours set count only with CDRF_NEWFONT
// (else those asked with stay). The answer is returned.
std::intptr_t AskCustomDraw(CDialog& d, Control& c, CustomDrawNotify* record) {
    // The notified procedure writes its colours straight into the record, so a copy of what was
    // asked is kept first. Without CDRF_NEWFONT in the answer the whole record is put back, and
    // half-made changes cannot reach the drawing.
    const CustomDrawNotify asked = *record;
    const std::intptr_t answer = d.Notify(c, NM_CUSTOMDRAW, &record->hdr);
    if ((answer & CDRF_NEWFONT) == 0)
        *record = asked;
    return answer;
}

constexpr ImU32 kText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kGreyText = IM_COL32(109, 109, 109, 255);
constexpr ImU32 kShadow = IM_COL32(160, 160, 160, 255);
constexpr ImU32 kHighlight = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kSelection = IM_COL32(0, 120, 215, 255);
constexpr ImU32 kGrid = IM_COL32(200, 200, 200, 255);

// A label without its mnemonic marks ("&&" stays one '&'), and the byte
// offset of the marked character in it (npos: none).
std::string StripMnemonic(const std::string& cp932, std::size_t* marked) {
    std::string out;
    *marked = std::string::npos;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        // A double-byte character is copied as a pair. Its second byte can have a value that is
        // also a lead byte, so reading it by itself would put the scan out of step. A lead byte
        // that ends the string has no partner and falls through to the plain copy.
        if (text::IsLeadByte(c) && i + 1 < cp932.size()) {
            out += cp932.substr(i, 2);
            ++i;
        } else if (c == '&' && i + 1 < cp932.size()) {
            // Only the first mark counts, and the offset is taken in the stripped text. "Save &&
            // &Exit" becomes "Save & Exit" with marked = 7, the 'E'. A lone '&' at the very end
            // marks nothing and is kept as it is.
            if (cp932[i + 1] != '&' && *marked == std::string::npos)
                *marked = out.size();
            out += cp932[++i];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Templates, so that integer rectangles and float positions can be mixed in a call without a cast
// at each place.
template <class X, class Y>
ImVec2 At(X x, Y y) {
    return ImVec2(static_cast<float>(x), static_cast<float>(y));
}
template <class T>
float F(T v) {
    return static_cast<float>(v);
}

// Text with its mnemonic underlined.
template <class X, class Y>
void Label(ImDrawList* dl, X xi, Y yi, const std::string& cp932, ImU32 colour) {
    const float x = F(xi), y = F(yi);
    std::size_t marked = 0;
    // The mark is an offset into the CP932 bytes, which need not match the UTF-8 ones. That is why
    // the text before the mark is converted and measured separately below, rather than cutting
    // utf8 at the offset.
    const std::string plain = StripMnemonic(cp932, &marked);
    const std::string utf8 = text::Cp932ToUtf8(plain);
    dl->AddText(At(x, y), colour, utf8.c_str());
    if (marked != std::string::npos) {
        const std::string before = text::Cp932ToUtf8(plain.substr(0, marked));
        const std::string ch = text::Cp932ToUtf8(plain.substr(marked, 1));
        const float x0 = x + ImGui::CalcTextSize(before.c_str()).x;
        const float w = ImGui::CalcTextSize(ch.c_str()).x;
        const float base = y + ImGui::GetFontSize() - 1;
        dl->AddLine(At(x0, base), At(x0 + w, base), colour);
    }
}

// A dotted outline made of single pixels, every second one along each side. The right and bottom
// edges are exclusive, so the dots there lie at right - 1 and bottom - 1, inside the rectangle.
void FocusRect(ImDrawList* dl, const Rect& r) {
    for (int x = r.left; x < r.right; x += 2) {
        dl->AddRectFilled(At(x, r.top), At(x + 1, r.top + 1), kText);
        dl->AddRectFilled(At(x, r.bottom - 1), At(x + 1, r.bottom), kText);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dl->AddRectFilled(At(r.left, y), At(r.left + 1, y + 1), kText);
        dl->AddRectFilled(At(r.right - 1, y), At(r.right, y + 1), kText);
    }
}

// The drawing surface handed to owner-draw procedures. It adds no offset of its own: the
// rectangles in the records are already in frame coordinates, and a procedure is expected to draw
// relative to them. It borrows the draw list and is used only within the frame it was made in.
class ImGuiPainter : public Painter {
public:
    explicit ImGuiPainter(ImDrawList* dl) : dl_(dl) {}
    void Fill(const Rect& r, std::uint32_t rgb) override {
        dl_->AddRectFilled(At(r.left, r.top), At(r.right, r.bottom), FromRgb(rgb));
    }
    void Edge(const Rect& r, bool raised) override {
        // The top and left strips are drawn first and the bottom and right ones over them, so the
        // bottom-left and top-right corner pixels take the second colour.
        const ImU32 a = raised ? kHighlight : kShadow, b = raised ? kShadow : kHighlight;
        dl_->AddRectFilled(At(r.left, r.top), At(r.right, r.top + 1), a);
        dl_->AddRectFilled(At(r.left, r.top), At(r.left + 1, r.bottom), a);
        dl_->AddRectFilled(At(r.left, r.bottom - 1), At(r.right, r.bottom), b);
        dl_->AddRectFilled(At(r.right - 1, r.top), At(r.right, r.bottom), b);
    }
    void Frame(const Rect& r, std::uint32_t rgb) override {
        dl_->AddRect(At(r.left, r.top), At(r.right, r.bottom), FromRgb(rgb));
    }
    // The qualified name is needed: inside the class, plain FocusRect would find this member
    // instead of the free function.
    void FocusRect(const Rect& r) override { dialog::FocusRect(dl_, r); }
    void Text(const Rect& r, const std::string& cp932, std::uint32_t rgb) override {
        // The clip is intersected with the one in force, so the text of a half-scrolled list box
        // row cannot spill out of the list. Long text is cut, not wrapped.
        dl_->PushClipRect(At(r.left, r.top), At(r.right, r.bottom), true);
        dl_->AddText(At(r.left, r.top), FromRgb(rgb), text::Cp932ToUtf8(cp932).c_str());
        dl_->PopClipRect();
    }
    void Image(int x, int y, int width, int height, const std::uint32_t* pixels) override {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                // Pixels are 0xAARRGGBB in rows of exactly width entries, with no padding. Each
                // one that is not fully transparent costs a rectangle in the draw list, so this
                // suits small images.
                const std::uint32_t p = pixels[j * width + i];
                if ((p >> 24) != 0)
                    dl_->AddRectFilled(At(x + i, y + j), At(x + i + 1, y + j + 1),
                                       (FromRgb(p) & 0x00FFFFFFu) | (p & 0xFF000000u));
            }
    }
    void Pixel(int x, int y, std::uint32_t rgb) override {
        dl_->AddRectFilled(At(x, y), At(x + 1, y + 1), FromRgb(rgb));
    }

private:
    ImDrawList* dl_;
};

}  // namespace

// Draws one dialog's controls for one frame and handles their input in the same pass: a widget
// call reports the click or drag, and the dialog's procedures run at once, in the middle of the
// drawing. So state read before a notification may be out of date after it. Control rectangles are
// relative to the dialog's client area; ox and oy turn them into frame coordinates, and are taken
// off again in what procedures are told.
struct DialogDrawer {
    CDialog& d;
    ImDrawList* dl;
    int ox = 0, oy = 0;  // where the dialog's client area lies in the frame

    struct Box {
        float left, top, right, bottom;
    };
    static Box Edges(const Rect& r) { return {F(r.left), F(r.top), F(r.right), F(r.bottom)}; }

    Rect Shifted(const Rect& r) const {
        return {r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    }

    // Places the ImGui cursor at the control, sets up its ID and font, and hands over to the code
    // for its kind. Most kinds submit an invisible button for the input and paint their look
    // themselves through the draw list.
    void Draw(Control& c) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const float rw = rr - rl, rht = rb - rt;
        // The control's address is the ID scope, so the short fixed names below ("b", "c", "e")
        // stay distinct between controls, and a drag stays with its control from frame to frame.
        ImGui::PushID(&c);
        // A font of its own is in the atlas by now (loaded before the frame).
        ImFont* own =
            c.fontFile.empty() ? nullptr : AtlasFont(c.fontFile, c.fontPixels, c.fontBold);
        if (own != nullptr)
            ImGui::PushFont(own);
        ImGui::SetCursorPos(At(rl, rt));
        if (!c.enabled)
            ImGui::BeginDisabled();
        // InvisibleButton asserts on a zero size, so an empty control still gets one pixel each
        // way.
        const ImVec2 size(std::max(rw, 1.0f), std::max(rht, 1.0f));
        const bool focused = d.focus_ == &c;
        std::size_t marked = 0;
        switch (c.kind) {
            case ControlKind::Static:
                // No ImGui item is submitted for a static, so it takes no clicks from whatever
                // lies at the same place.
                Label(dl, rl, rt, c.text, c.enabled ? kText : kGreyText);
                break;
            case ControlKind::Button: {
                // The caption is stripped here only to be measured for centring: "&OK" must count
                // as wide as "OK". Label below gets the raw text, as it needs the mark to
                // underline.
                const std::string label = text::Cp932ToUtf8(StripMnemonic(c.text, &marked));
                if (ImGui::InvisibleButton("b", size))
                    Click(c);
                const bool held = ImGui::IsItemActive();
                dl->AddRectFilled(
                    At(rl, rt), At(rr, rb),
                    held ? IM_COL32(204, 228, 247, 255) : IM_COL32(225, 225, 225, 255));
                dl->AddRect(At(rl, rt), At(rr, rb),
                            c.isDefault || focused ? kSelection : IM_COL32(173, 173, 173, 255), 0,
                            0, c.isDefault ? 2.0f : 1.0f);
                const float tw = ImGui::CalcTextSize(label.c_str()).x;
                Label(dl, rl + (rw - tw) / 2, rt + (rht - ImGui::GetFontSize()) / 2, c.text,
                      c.enabled ? kText : kGreyText);
                if (focused)
                    FocusRect(dl, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
                break;
            }
            case ControlKind::Check:
            case ControlKind::Radio: {
                // The box is a square of the font height, centred in the control's height. With a
                // 12 pixel font and the left edge at 10, the box spans 10 to 22, the focus
                // rectangle begins at 24 and the text at 26.
                const float box = ImGui::GetFontSize();
                if (ImGui::InvisibleButton("c", size))
                    Click(c);
                const float y = rt + (rht - box) / 2;
                if (c.kind == ControlKind::Check) {
                    dl->AddRectFilled(At(rl, y), At(rl + box, y + box), kHighlight);
                    dl->AddRect(At(rl, y), At(rl + box, y + box), IM_COL32(51, 51, 51, 255));
                    // The mark follows c.check alone. Nothing here toggles it on a click: Click
                    // passes BM_CLICK to the control's procedure, and the state is left to that.
                    if (c.check == BST_CHECKED) {
                        dl->AddLine(At(rl + 3, y + box / 2), At(rl + box / 2 - 1, y + box - 4),
                                    kText, 2.0f);
                        dl->AddLine(At(rl + box / 2 - 1, y + box - 4), At(rl + box - 3, y + 3),
                                    kText, 2.0f);
                    }
                } else {
                    const ImVec2 centre(rl + box / 2, y + box / 2);
                    dl->AddCircleFilled(centre, box / 2, kHighlight, 12);
                    dl->AddCircle(centre, box / 2, IM_COL32(51, 51, 51, 255), 12);
                    if (c.check == BST_CHECKED)
                        dl->AddCircleFilled(centre, box / 4, kText, 12);
                }
                Label(dl, rl + box + 4, rt + (rht - ImGui::GetFontSize()) / 2, c.text,
                      c.enabled ? kText : kGreyText);
                if (focused)
                    FocusRect(dl, {r.left + static_cast<int>(box) + 2, r.top, r.right, r.bottom});
                break;
            }
            case ControlKind::GroupBox: {
                const float half = ImGui::GetFontSize() / 2;
                // The frame starts half a line down, so that its top edge runs through the middle
                // of the caption. The filled patch after it breaks that edge, from 2 pixels before
                // the text to 2 after it. No item is submitted, so the controls inside the group
                // keep their clicks.
                dl->AddRect(At(rl, rt + half), At(rr, rb), kGrid);
                const std::string label = text::Cp932ToUtf8(StripMnemonic(c.text, &marked));
                const float tw = ImGui::CalcTextSize(label.c_str()).x;
                dl->AddRectFilled(At(rl + 6, rt), At(rl + 10 + tw, rt + 2 * half),
                                  IM_COL32(240, 240, 240, 255));
                Label(dl, rl + 8, rt, c.text, kText);
                break;
            }
            case ControlKind::Edit:
                DrawEdit(c, size, focused);
                break;
            case ControlKind::TrackBar:
                DrawTrack(c, size);
                break;
            case ControlKind::ListView:
                DrawList(c, size);
                break;
            case ControlKind::TreeView:
                DrawTree(c, size);
                break;
            case ControlKind::ListBox:
                DrawListBox(c, size);
                break;
            case ControlKind::OwnerButton:
            case ControlKind::Picture: {
                // The button stands first in the condition so that a picture submits it too,
                // though only an owner button acts on the click. IsItemActive further down needs
                // an item of this control to refer to.
                if (ImGui::InvisibleButton("o", size) && c.kind == ControlKind::OwnerButton)
                    Click(c);
                ImGuiPainter painter(dl);
                DrawItemRecord rec;
                rec.controlId = c.id;
                rec.control = &c;
                rec.painter = &painter;
                rec.rect = r;
                rec.focused = focused;
                rec.selected = ImGui::IsItemActive();
                // The record and its painter are locals, so the procedure must finish with both
                // before it returns and keep neither pointer.
                d.Send(WM_DRAWITEM, static_cast<std::uint64_t>(c.id),
                       reinterpret_cast<std::intptr_t>(&rec));
                break;
            }
            case ControlKind::Placeholder:
                break;
            case ControlKind::ColourPicker: {
                // The stored colour is 0x00BBGGRR, with red in the low byte; ImGui wants red,
                // green and blue as floats from 0 to 1.
                float rgb[3] = {F(c.colour & 0xFF) / 255.0f, F((c.colour >> 8) & 0xFF) / 255.0f,
                                F((c.colour >> 16) & 0xFF) / 255.0f};
                ImGui::SetNextItemWidth(rw);
                if (ImGui::ColorPicker3(
                        "##p", rgb,
                        ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoSidePreview |
                            ImGuiColorEditFlags_NoSmallPreview | ImGuiColorEditFlags_NoLabel |
                            ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_PickerHueBar)) {
                    // Rounds to the nearest step rather than cutting off, so a channel that was
                    // not touched comes back unchanged: 200 / 255 * 255 may land just under 200,
                    // and truncation would make it 199.
                    const auto byte = [](float v) {
                        return static_cast<std::uint32_t>(
                            std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                    };
                    // The new colour is stored before EN_CHANGE goes out, so its handler can read
                    // it from the control.
                    c.colour = byte(rgb[0]) | (byte(rgb[1]) << 8) | (byte(rgb[2]) << 16);
                    d.Command(c, EN_CHANGE);
                }
                break;
            }
        }
        if (!c.enabled)
            ImGui::EndDisabled();
        // Tested on the pointer taken at the start and not on c.fontFile, so the pop matches the
        // push even if a procedure changed the font name meanwhile.
        if (own != nullptr)
            ImGui::PopFont();
        ImGui::PopID();
    }

    // The focus moves before the click is delivered, so the control's procedure already runs with
    // the control focused.
    void Click(Control& c) {
        d.SetFocus(&c);
        CallControlProc(c.proc, c, BM_CLICK, 0, 0);
    }

    // The edit's text scrolled to keep the caret in sight, its selection
    // (shown while it has the focus), the input method's composition at the
    // caret, underlined, and the caret. A press puts the caret at the
    // pointer (Shift extends the selection); dragging extends it.
    void DrawEdit(Control& c, const ImVec2& size, bool focused) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const float rht = rb - rt;
        if (ImGui::InvisibleButton("e", size))
            d.SetFocus(&c);
        // Width in pixels of the first so many CP932 bytes. The count must fall between
        // characters, or a double-byte one would be cut before conversion.
        const auto widthOf = [&c](std::size_t bytes) {
            return ImGui::CalcTextSize(text::Cp932ToUtf8(c.text.substr(0, bytes)).c_str()).x;
        };
        // Three pixels are kept free on each side; inner is the width left for text, at least 1
        // however narrow the control is.
        const float left = rl + 3, inner = std::max(1.0f, rr - rl - 6);
        if (ImGui::IsItemActive() && c.enabled) {
            // The pointer in the text's own coordinates: adding the scroll makes 0 the start of
            // the text, even when that start is out of sight.
            const float x = ImGui::GetIO().MousePos.x - left + c.editScroll;
            std::size_t best = 0;
            float bestGap = x < 0 ? -x : x;
            // Tries each character boundary and keeps the nearest. With characters 8 wide and x =
            // 13 the gaps are 13, 5, 3, so the caret goes after the second character. The strict
            // comparison leaves a tie with the earlier boundary.
            for (const char* p = c.text.c_str(); *p != '\0';) {
                p = text::NextChar(p);
                const auto at = static_cast<std::size_t>(p - c.text.c_str());
                const float gap = std::abs(widthOf(at) - x);
                if (gap < bestGap) {
                    best = at;
                    bestGap = gap;
                }
            }
            // IsItemActivated holds only in the frame of the press. That frame moves the caret and
            // drops the selection unless Shift is held; in the later frames of the drag the third
            // argument is true, so the selection grows.
            edit::SetCaret(c, best, !ImGui::IsItemActivated() || d.ShiftHeld());
        }
        const float caretAt = widthOf(edit::Caret(c)), whole = widthOf(c.text.size());
        // Scrolls by just enough to show the caret. With inner 100 and the caret at 150, a scroll
        // of 0 becomes 50; if the caret then goes back to 20, the next test brings the scroll to
        // 20.
        if (caretAt - c.editScroll > inner)
            c.editScroll = caretAt - inner;
        if (caretAt < c.editScroll)
            c.editScroll = caretAt;
        // Keeps the scroll within the text: when it has grown shorter the view slides back, and
        // text that fits is shown from its start.
        c.editScroll = std::clamp(c.editScroll, 0.0f, std::max(0.0f, whole - inner));

        dl->AddRectFilled(At(rl, rt), At(rr, rb), kHighlight);
        dl->AddRect(At(rl, rt), At(rr, rb), focused ? kSelection : kShadow);
        dl->PushClipRect(At(rl + 1, rt + 1), At(rr - 1, rb - 1), true);
        const float ty = rt + (rht - ImGui::GetFontSize()) / 2, x0 = left - c.editScroll;
        float caret = x0 + caretAt;
        if (!c.composition.empty()) {
            // While a composition is open the text is drawn in three runs, split at the caret,
            // with the part after it pushed right by the composition's width. c.text itself is not
            // changed, and no selection is shown.
            const std::string before = text::Cp932ToUtf8(c.text.substr(0, edit::Caret(c)));
            const std::string comp = text::Cp932ToUtf8(c.composition);
            const std::string after = text::Cp932ToUtf8(c.text.substr(edit::Caret(c)));
            const float w = ImGui::CalcTextSize(comp.c_str()).x;
            dl->AddText(At(x0, ty), kText, before.c_str());
            dl->AddText(At(caret, ty), kText, comp.c_str());
            dl->AddLine(At(caret, ty + ImGui::GetFontSize()),
                        At(caret + w, ty + ImGui::GetFontSize()), kText);
            dl->AddText(At(caret + w, ty), kText, after.c_str());
            caret += w;
        } else {
            const std::string shown = text::Cp932ToUtf8(c.text);
            const bool selected = focused && edit::HasSelection(c);
            const float s0 = x0 + widthOf(edit::SelectionFirst(c));
            const float s1 = x0 + widthOf(edit::SelectionLast(c));
            if (selected)
                dl->AddRectFilled(At(s0, rt + 2), At(s1, rb - 2), kSelection);
            dl->AddText(At(x0, ty), kText, shown.c_str());
            if (selected) {
                // The same run again in white, cut to the selection, so that
                // no glyph moves.
                dl->PushClipRect(At(s0, rt + 1), At(s1, rb - 1), true);
                dl->AddText(At(x0, ty), kHighlight, shown.c_str());
                dl->PopClipRect();
            }
        }
        if (focused)
            dl->AddLine(At(caret, ty), At(caret, ty + ImGui::GetFontSize()), kText);
        dl->PopClipRect();
    }

    // ImGui's slider gives the handle and the dragging; the messages are worked out from its
    // state. The owner hears TB_THUMBTRACK at each change, then on release TB_THUMBPOSITION if the
    // handle had moved, and TB_ENDTRACK in either case.
    void DrawTrack(Control& c, const ImVec2& size) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const float rw = rr - rl, rht = rb - rt;
        const bool vertical = (c.style & kStyleVertical) != 0;
        // The slider works on a copy, so the new value can be compared with the old one before it
        // is stored.
        int value = c.trackPos;
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(231, 234, 234, 255));
        const bool changed =
            vertical ? ImGui::VSliderInt("##t", size, &value, c.trackMin, c.trackMax, "")
                     : (ImGui::SetNextItemWidth(size.x),
                        ImGui::SliderInt("##t", &value, c.trackMin, c.trackMax, ""));
        ImGui::PopStyleColor();
        if (ImGui::IsItemActivated())
            d.SetFocus(&c);
        if (changed && value != c.trackPos) {
            // The position is stored before the message is sent, so the handler reads the new one.
            c.trackPos = value;
            c.trackDragging = true;
            d.Scroll(c, TB_THUMBTRACK);
        }
        if (ImGui::IsItemDeactivated()) {
            if (c.trackDragging)
                d.Scroll(c, TB_THUMBPOSITION);
            c.trackDragging = false;
            d.Scroll(c, TB_ENDTRACK);
        }
        // Each frame redraws the bar at the position just taken; its owner
        // hears of it (the answer changes nothing of the drawing).
        CustomDrawNotify paint;
        paint.rect = c.rect;
        d.Notify(c, NM_CUSTOMDRAW, &paint.hdr);
        if ((c.style & kStyleTicks) != 0 && c.trackMax > c.trackMin) {
            // Ticks keep 6 pixels clear at each end, and lie just outside the control's rectangle,
            // to the right or below.
            const float span = (vertical ? rht : rw) - 12.0f;
            // The last tick is pinned to the maximum: a range of 0 to 10 with a frequency of 4
            // gives 0, 4, 8 and 10. The loop ends only on reaching trackMax, so it counts on a
            // tickFreq above zero.
            for (int v = c.trackMin;; v += c.tickFreq) {
                const int tick = std::min(v, c.trackMax);
                const float t = static_cast<float>(tick - c.trackMin) /
                                static_cast<float>(c.trackMax - c.trackMin);
                if (vertical) {
                    // Counted from the bottom up, because ImGui's vertical slider has its maximum
                    // at the top.
                    const float y = rb - 6 - t * span;
                    dl->AddLine(At(rr + 2, y), At(rr + 5, y), kText);
                } else {
                    const float x = rl + 6 + t * span;
                    dl->AddLine(At(x, rb + 1), At(x, rb + 4), kText);
                }
                if (tick >= c.trackMax)
                    break;
            }
        }
        if (d.focus_ == &c)
            FocusRect(dl, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
    }

    // The header: a column's border dragged sets its width (HDN_ENDTRACKA on
    // release); a column dragged elsewhere takes the place it is let go at
    // (HDN_ENDDRAG).
    void HeaderInput(Control& c, float left, float top, float hh) {
        const float mouseX = ImGui::GetIO().MousePos.x;
        float x = left;
        for (std::size_t pos = 0; pos < c.order.size(); ++pos) {
            const int index = c.order[pos];
            ListColumn& col = c.columns[static_cast<std::size_t>(index)];
            const float w = F(col.width);
            // The ID is the column's index, not its place in the order, so it stays with the
            // column when the order changes.
            ImGui::PushID(index);
            ImGui::SetCursorPos(At(x, top));
            // Header and border handle overlap: the handle reaches 3 pixels to each side of the
            // border. This button stops 3 pixels short, and the handle is submitted before the
            // next column's header, so it wins where those two meet.
            ImGui::InvisibleButton("h", ImVec2(std::max(1.0f, w - 3), hh));
            if (ImGui::IsItemDeactivated()) {
                // The drop place is the first column whose right edge lies beyond the pointer, or
                // the last one if the pointer is past them all. With three columns 50 wide and the
                // pointer at 120, the target is 2.
                std::size_t target = c.order.size() - 1;
                float edge = left;
                for (std::size_t p = 0; p < c.order.size(); ++p) {
                    edge += F(c.columns[static_cast<std::size_t>(c.order[p])].width);
                    if (mouseX < edge) {
                        target = p;
                        break;
                    }
                }
                // A plain click is let go over its own column and changes nothing. Otherwise the
                // column is taken out and put back at the target: moving the first of 0, 1, 2 to
                // place 2 gives 1, 2, 0.
                if (target != pos) {
                    std::vector<int> order = c.order;
                    order.erase(order.begin() + static_cast<std::ptrdiff_t>(pos));
                    order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), index);
                    DragColumns(c, order);
                }
            }
            ImGui::SetCursorPos(At(x + w - 3, top));
            ImGui::InvisibleButton("s", ImVec2(6, hh));
            if (ImGui::IsItemActive())
                col.width = std::max(0, static_cast<int>(mouseX - x));
            // TrackColumn is called once, on release, with the width the drag has already set.
            if (ImGui::IsItemDeactivated())
                TrackColumn(c, index, col.width);
            ImGui::PopID();
            x += w;
        }
    }

    // Input for the header comes first, so a width or order changed there shows in this same
    // frame. Then the headers are drawn, then the rows with their custom-draw questions. The click
    // on a row is carried out last, when nothing more is drawn from the rows.
    void DrawList(Control& c, const ImVec2& size) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const float hh = F(ListHeaderHeight(c)), rh = F(ListRowHeight(c));
        HeaderInput(c, rl, rt, hh);
        ImGui::SetCursorPos(At(rl, rt + hh));
        const bool clicked =
            ImGui::InvisibleButton("l", ImVec2(size.x, std::max(1.0f, size.y - hh)));
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        dl->AddRectFilled(At(rl, rt), At(rr, rb), kHighlight);
        dl->PushClipRect(At(rl, rt), At(rr, rb), true);
        float x = static_cast<float>(rl);
        // The left edge of each column, by column index and not by display place, so the cells and
        // the vertical grid lines can look it up. After the loop x is the right end of the last
        // column, where the horizontal grid lines stop.
        std::vector<float> lefts(c.columns.size(), 0);
        for (int index : c.order) {
            const ListColumn& col = c.columns[static_cast<std::size_t>(index)];
            lefts[static_cast<std::size_t>(index)] = x;
            dl->AddRectFilled(At(x, rt), At(x + F(col.width), rt + hh),
                              IM_COL32(250, 250, 250, 255));
            dl->AddLine(At(x + F(col.width) - 1, rt), At(x + F(col.width) - 1, rt + hh), kGrid);
            dl->AddText(At(x + 4, rt + 1), kText, text::Cp932ToUtf8(col.text).c_str());
            x += F(col.width);
        }
        dl->AddLine(At(rl, rt + hh - 1), At(rr, rt + hh - 1), kGrid);
        // A procedure that changes the rows or columns while asked stops the
        // drawing of the rows for this frame: what was measured no longer holds.
        const std::size_t rowCount = c.rows.size(), columnCount = c.columns.size();
        const auto reshaped = [&] {
            return c.rows.size() != rowCount || c.columns.size() != columnCount;
        };
        CustomDrawNotify paint;
        paint.rect = c.rect;
        // The answer for the whole list decides whether the rows are asked about at all. In the
        // same way, a row's answer decides whether its cells are.
        const bool itemNotices =
            (d.Notify(c, NM_CUSTOMDRAW, &paint.hdr) & CDRF_NOTIFYITEMDRAW) != 0;
        for (std::size_t row = 0; row < rowCount && !reshaped(); ++row) {
            const float y = rt + hh + static_cast<float>(row) * rh;
            if (y >= rb)
                break;  // below the list: neither drawn nor asked about
            CustomDrawNotify item;
            item.item = static_cast<int>(row);
            item.itemData = c.rows[row].data;
            item.selected = c.rows[row].selected;
            // The frame offset is taken off again: the procedure gets rectangles in the dialog's
            // own client coordinates, like c.rect.
            item.rect = {c.rect.left, static_cast<int>(y) - oy, c.rect.right,
                         static_cast<int>(y + rh) - oy};
            bool subItemNotices = false;
            if (itemNotices) {
                item.stage = CDDS_ITEMPREPAINT;
                subItemNotices = (AskCustomDraw(d, c, &item) & CDRF_NOTIFYSUBITEMDRAW) != 0;
            }
            for (std::size_t pos = 0; pos < c.order.size() && !reshaped(); ++pos) {
                const auto col = static_cast<std::size_t>(c.order[pos]);
                const float cx = lefts[col], w = static_cast<float>(c.columns[col].width);
                // Each cell starts from the row's record, so colours accepted for the row hold for
                // all its cells unless a cell's own answer replaces them. Starting afresh also
                // keeps one cell's colours from running on into the next.
                CustomDrawNotify cell = item;
                if (subItemNotices) {
                    cell.stage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                    cell.subItem = static_cast<int>(col);
                    cell.rect.left = static_cast<int>(cx) - ox;
                    cell.rect.right = static_cast<int>(cx + w) - ox;
                    AskCustomDraw(d, c, &cell);
                    // Asked again straight after the notification, before row and col are used as
                    // indices; the reference to the row is likewise taken only after this.
                    if (reshaped())
                        break;
                }
                const ListRow& lr = c.rows[row];
                // Selection comes first, then the custom-draw background, then the row's own cell
                // colour. Zero can stand for no fill because the conversions always give full
                // alpha: even black is not 0.
                ImU32 bg = 0;
                if (lr.selected)
                    bg = kSelection;
                else if (cell.textBackground != CLR_DEFAULT)
                    bg = FromBgr(cell.textBackground);
                else if (col < lr.background.size() && lr.background[col] != 0xFFFFFFFFu)
                    bg = FromRgb(lr.background[col]);
                if (bg != 0)
                    dl->AddRectFilled(At(cx, y), At(cx + w, y + rh), bg);
                const std::string text =
                    col < lr.cells.size() ? text::Cp932ToUtf8(lr.cells[col]) : std::string();
                const float tw = ImGui::CalcTextSize(text.c_str()).x;
                const int align = c.columns[col].align;
                // Align 1 sets the text against the right edge, 2 centres it, and any other value
                // sets it left. The clip below cuts what is too wide for the column.
                const float tx = align == 1   ? cx + w - 4 - tw
                                 : align == 2 ? cx + (w - tw) / 2
                                              : cx + 4;
                dl->PushClipRect(At(cx, y), At(cx + w, y + rh), true);
                dl->AddText(At(tx, y + 1), lr.selected ? kHighlight : FromBgr(cell.textColour),
                            text.c_str());
                dl->PopClipRect();
            }
            if (c.gridLines)
                dl->AddLine(At(rl, y + rh - 1), At(x, y + rh - 1), kGrid);
        }
        if (c.gridLines)
            for (float cx : lefts)
                dl->AddLine(At(cx, rt + hh),
                            At(cx, rt + hh + static_cast<float>(c.rows.size()) * rh), kGrid);
        dl->PopClipRect();
        dl->AddRect(At(rl, rt), At(rr, rb), kShadow);
        if (clicked) {
            d.SetFocus(&c);
            if (mouse.y >= rt + hh)
                ClickRow(c, RowAt(c, static_cast<int>(mouse.y) - oy));
        }
    }

    // The visible items are laid out as a flat list, one fixed-height row each, and the click is
    // worked out with the same spacing. It is applied after the rows are drawn, so the highlight
    // moves in the next frame.
    void DrawTree(Control& c, const ImVec2& size) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const bool clicked = ImGui::InvisibleButton("t", size);
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        dl->AddRectFilled(At(rl, rt), At(rr, rb), kHighlight);
        dl->AddRect(At(rl, rt), At(rr, rb), kShadow);
        dl->PushClipRect(At(rl + 1, rt + 1), At(rr - 1, rb - 1), true);
        const auto items = VisibleTreeItems(c);
        const float rh = F(c.itemHeight);
        for (std::size_t i = 0; i < items.size(); ++i) {
            int depth = 0;
            // Depth is the number of ancestors: the walk goes up until a parent of 0, or one that
            // FindTreeItem does not find. Each level indents by 16 pixels, so an item two levels
            // down starts at rl + 36.
            for (const TreeItem* p = items[i]; p != nullptr && p->parent != 0;
                 p = FindTreeItem(c, p->parent))
                ++depth;
            const float y = rt + 2 + static_cast<float>(i) * rh;
            const float x = rl + 4 + F(depth) * 16.0f;
            const std::string label = text::Cp932ToUtf8(items[i]->text);
            const bool selected = items[i]->handle == c.treeSelection;
            if (selected)
                dl->AddRectFilled(At(x - 2, y),
                                  At(x + 2 + ImGui::CalcTextSize(label.c_str()).x, y + rh),
                                  kSelection);
            dl->AddText(At(x, y + 1), selected ? kHighlight : kText, label.c_str());
        }
        dl->PopClipRect();
        if (clicked) {
            d.SetFocus(&c);
            // The inverse of the row position above. With rows 16 high, a click 35 pixels below
            // the top gives 33 / 16, so item 2, the third one shown. Clicks below the last item
            // fail the range test.
            const int at = static_cast<int>((mouse.y - rt - 2) / rh);
            if (at >= 0 && at < static_cast<int>(items.size()))
                SelectTreeItem(c, items[static_cast<std::size_t>(at)]->handle);
        }
    }

    // An owner-drawn list box: each item is measured and then drawn by messages to the dialog, and
    // only the background, scrolling and selection are handled here.
    void DrawListBox(Control& c, const ImVec2& size) {
        const Rect r = Shifted(c.rect);
        const auto [rl, rt, rr, rb] = Edges(r);
        const bool clicked = ImGui::InvisibleButton("x", size);
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        dl->AddRectFilled(At(rl, rt), At(rr, rb), kHighlight);
        dl->AddRect(At(rl, rt), At(rr, rb), kShadow);
        ImGuiPainter painter(dl);
        if (ImGui::IsItemHovered() && ImGui::GetIO().MouseWheel != 0.0f) {
            // The last allowed top item leaves a full page in view. With 10 items 16 high in a box
            // 66 high, 4 fit and the top can go up to 6. If they all fit, it stays at 0.
            const int shown = std::max(1, (r.Height() - 2) / std::max(1, c.itemHeight));
            const int last = std::max(0, static_cast<int>(c.items.size()) - shown);
            // One notch of the wheel moves three items, up for a positive value. The cast drops
            // fractions, so a movement of less than a whole notch does nothing.
            c.listTop =
                std::clamp(c.listTop - static_cast<int>(ImGui::GetIO().MouseWheel) * 3, 0, last);
        }
        dl->PushClipRect(At(rl + 1, rt + 1), At(rr - 1, rb - 1), true);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            MeasureItemRecord m;
            m.controlId = c.id;
            m.itemId = static_cast<int>(i);
            // The record starts with the present height, so a procedure that does not answer
            // leaves it as it was.
            m.itemHeight = c.itemHeight;
            m.itemData = c.items[i];
            d.Send(WM_MEASUREITEM, static_cast<std::uint64_t>(c.id),
                   reinterpret_cast<std::intptr_t>(&m));
            // Kept in the control before the item's rectangle is asked for. There is one height
            // for the whole list, so the last item's answer is the one that stands for the click
            // below. At least 1, since heights are divided by.
            c.itemHeight = std::max(1, m.itemHeight);
            DrawItemRecord rec;
            rec.controlId = c.id;
            rec.itemId = static_cast<int>(i);
            rec.control = &c;
            rec.painter = &painter;
            rec.rect = Shifted(ListBoxItemRect(c, static_cast<int>(i)));
            // Items out of sight are not drawn, though they have been measured by now.
            if (rec.rect.bottom <= r.top || rec.rect.top >= r.bottom)
                continue;
            rec.selected = c.listSelection == static_cast<int>(i);
            rec.focused = rec.selected && d.focus_ == &c;
            rec.itemData = c.items[i];
            d.Send(WM_DRAWITEM, static_cast<std::uint64_t>(c.id),
                   reinterpret_cast<std::intptr_t>(&rec));
        }
        dl->PopClipRect();
        if (clicked) {
            d.SetFocus(&c);
            const int at =
                c.listTop + static_cast<int>((mouse.y - rt - 1) / F(std::max(1, c.itemHeight)));
            if (at >= 0 && at < static_cast<int>(c.items.size()) && at != c.listSelection) {
                // Stored before the notice goes out, so the handler reads the new selection.
                // Clicking the item already selected sends nothing.
                c.listSelection = at;
                d.Command(c, LBN_SELCHANGE);
            }
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                CallControlProc(c.proc, c, WM_LBUTTONDBLCLK, 0, 0);
        }
    }
};

// Runs one whole frame: canvas and fonts, then input, then the controls of the dialog and of its
// direct children, and the tooltip on top. The order matters to ImGui: fonts and input must be in
// before BeginFrame, and widgets must lie between it and EndFrame.
void CDialog::Frame(float dtSeconds) {
    // The canvas is made at the first frame. A sink that is set by then is passed on here, as
    // there was no canvas to give it to before. Sizes are held to at least 1 here and in each
    // Resize.
    if (!canvas_) {
        canvas_ = std::make_unique<ImGuiCanvas>(std::max(width_, 1), std::max(height_, 1));
        if (sink_)
            canvas_->SetPresentSink(sink_, window_);
    }
    canvas_->Resize(std::max(width_, 1), std::max(height_, 1));
    ImFont* font = fontFile_.empty() ? nullptr : AtlasFont(fontFile_, fontPixels_);
    // The atlas grows only between frames: the controls' own fonts join it now.
    const auto loadFonts = [](const CDialog& dialog) {
        for (const auto& c : dialog.controls_)
            if (!c->fontFile.empty())
                (void)AtlasFont(c->fontFile, c->fontPixels, c->fontBold);
    };
    loadFonts(*this);
    for (const CDialog* child : children_)
        loadFonts(*child);
    canvas_->AddMousePos(static_cast<float>(pointerX_), static_cast<float>(pointerY_));
    canvas_->AddMouseButton(0, pointerDown_);
    canvas_->BeginFrame(dtSeconds);
    if (font != nullptr)
        ImGui::PushFont(font);
    // The window sits at the origin, so window coordinates (SetCursorPos) and screen coordinates
    // (the draw list, the mouse) are the same numbers. The drawer relies on this in all its
    // positions.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width_), static_cast<float>(height_)));
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    DialogDrawer drawer{*this, ImGui::GetWindowDrawList()};
    const Control* hovered = nullptr;
    int hoveredArea = -1;
    // A click may change the controls or the children (a page switch): each
    // is looked at before it is drawn, none after.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        Control& c = *controls_[i];
        if (!c.visible)
            continue;
        const auto inside = [&](const Rect& r) {
            return pointerX_ >= r.left && pointerX_ < r.right && pointerY_ >= r.top &&
                   pointerY_ < r.bottom;
        };
        // A tip area takes precedence over the control's own tooltip, which is looked at only if
        // no area of this control was hit. Where areas or controls overlap, the later one wins.
        for (std::size_t a = 0; a < c.tipAreas.size(); ++a)
            if (inside(c.tipAreas[a].rect)) {
                hovered = &c;
                hoveredArea = static_cast<int>(a);
            }
        if (hovered != &c && inside(c.rect) && !c.tooltip.empty()) {
            hovered = &c;
            hoveredArea = -1;
        }
        drawer.Draw(c);
    }
    // The loop goes over a copy, as a click may change children_ itself. Each child is looked up
    // in the live list by its address alone before it is used, so one that has been removed is not
    // touched.
    const std::vector<CDialog*> children = children_;
    for (CDialog* child : children) {
        if (std::find(children_.begin(), children_.end(), child) == children_.end())
            continue;
        // The child shares the window and its draw list; only the offset differs.
        DialogDrawer inner{*child, ImGui::GetWindowDrawList(), child->x_, child->y_};
        for (std::size_t i = 0; i < child->controls_.size(); ++i)
            if (child->controls_[i]->visible)
                inner.Draw(*child->controls_[i]);
    }
    ImGui::End();
    // Tooltips: after the initial delay, for the auto-pop time, wrapped.
    if (hovered != hover_ || hoveredArea != hoverArea_) {
        hover_ = hovered;
        hoverArea_ = hoveredArea;
        hoverMs_ = 0;
    }
    tooltipShown_ = hover_ != nullptr && hoverMs_ >= kTooltipInitialMs &&
                            hoverMs_ < kTooltipInitialMs + kTooltipAutoPopMs
                        ? hover_
                        : nullptr;
    if (tooltipShown_ != nullptr) {
        // Below the pointer, or above it where the dialog ends, inside the dialog.
        const std::string tip = text::Cp932ToUtf8(ShownTooltipText());
        const ImVec2 size =
            ImGui::CalcTextSize(tip.c_str(), nullptr, false, static_cast<float>(kTooltipMaxWidth));
        const ImVec2 pad(4, 2);
        // The size is worked out beforehand so that the tooltip can be placed. Text of 100 by 13
        // makes a box of 110 by 19. The padding and the wrap width pushed below must stay the same
        // as the ones used here.
        const float w = size.x + 2 * pad.x + 2, h = size.y + 2 * pad.y + 2;
        float x = static_cast<float>(pointerX_ + 4), y = static_cast<float>(pointerY_ + 20);
        // In a dialog 200 high with the pointer at 190, a box 19 high would end at 229, so it goes
        // to 190 - 19 - 2 = 169 instead.
        if (y + h > static_cast<float>(height_))
            y = static_cast<float>(pointerY_) - h - 2;
        // The lower bound is applied last, so a tooltip wider than the dialog keeps its left end
        // in sight.
        x = std::max(0.0f, std::min(x, static_cast<float>(width_) - w));
        y = std::max(0.0f, y);
        ImGui::SetNextWindowPos(ImVec2(x, y));
        // Pushed before BeginTooltip, because a window takes its padding when it begins.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, pad);
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(static_cast<float>(kTooltipMaxWidth));
        ImGui::TextUnformatted(tip.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
        ImGui::PopStyleVar();
    }
    // Popped only now, so the tooltip too is measured and drawn in the dialog's font.
    if (font != nullptr)
        ImGui::PopFont();
    canvas_->EndFrame();
}

}  // namespace talvenia::dialog
