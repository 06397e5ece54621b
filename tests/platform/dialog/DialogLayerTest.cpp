/*
 * Exercises the dialog layer through its public calls: pointer, keys, typed characters, control
 * messages, the clock and scripts go in, and control state, messages received by the procedure and
 * pixels of the last frame come out. No player or real time is involved. Pointer input takes
 * effect in the following Frame, so a click is written as hover, press and release with a frame
 * for each, while timers and tooltips move when AdvanceClock is called. A Recorder collects what a
 * dialog's procedure is sent and is declared before the dialog, because the procedure points back
 * to it.
 */
#include "platform/dialog/Dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/GoldenImage.h"
#include "platform/dialog/Controls.h"
#include "platform/dialog/DialogScript.h"
#include "platform/dialog/EditText.h"
#include "platform/dialog/ImGuiCanvas.h"
#include "platform/font/Font.h"
#include "platform/input/VirtualKey.h"
#include "platform/text/Cp932.h"
#include "platform/window/Window.h"

namespace talvenia::dialog {
namespace {

// A procedure that records what it is sent and answers from a table.
struct Recorder {
    // For messages other than WM_NOTIFY both code and item stay 0. As 0 is also a valid row, item
    // has a meaning only beside NM_CLICK or LVN_ITEMCHANGED.
    struct Seen {
        std::uint32_t message;
        std::uint64_t wparam;
        int code;  // WM_NOTIFY: the record's code
        int item;  // WM_NOTIFY of a list: the row
    };
    std::vector<Seen> seen;
    // The answer to TVN_SELCHANGINGA. Anything but 0 makes the tree keep its selection.
    std::intptr_t vetoChanging = 0;
    // Custom-draw notices are kept apart (a drawn frame sends them): the
    // control's id and its track position when asked.
    std::vector<std::pair<int, int>> painted;

    DialogProc Proc() {
        return
            [this](CDialog&, std::uint32_t m, std::uint64_t w, std::intptr_t l) -> std::intptr_t {
                Seen s{m, w, 0, 0};
                if (m == WM_NOTIFY) {
                    // Notification records begin with this header, so the code can be read first;
                    // the cast to the longer list record is made only for codes that carry one.
                    const auto* h = reinterpret_cast<const NotifyHeader*>(l);
                    s.code = h->code;
                    if (h->code == NM_CUSTOMDRAW)
                        return (painted.emplace_back(h->id, h->from->trackPos), 0);
                    if (h->code == NM_CLICK || h->code == LVN_ITEMCHANGED)
                        s.item = reinterpret_cast<const ListViewNotify*>(l)->item;
                    // The request is recorded before it is answered, so a refused change shows up
                    // in seen as well.
                    if (h->code == TVN_SELCHANGINGA)
                        return (seen.push_back(s), vetoChanging);
                }
                seen.push_back(s);
                return 0;
            };
    }
    // Picks out the track bar messages of both directions. The low word of wparam holds the TB_
    // code; the position is left out, since drags are checked by their first and last code.
    std::vector<int> ScrollCodes() const {
        std::vector<int> codes;
        for (const Seen& s : seen)
            if (s.message == WM_HSCROLL || s.message == WM_VSCROLL)
                codes.push_back(LowWord(s.wparam));
        return codes;
    }
};

DialogTemplate Template(std::vector<ControlTemplate> controls) {
    return MakeTemplate("Test", 200, 120, std::move(controls));
}

// Frames with the pointer at a place, pressed or not.
void Pointer(CDialog& d, int x, int y, bool down) {
    d.SetPointer(x, y, down);
    d.Frame(1.0f / 60);
}

TEST(DialogLayerTest, AtlasHoldsEveryCp932CharacterOfTheFaceBuiltOnce) {
    font::FontRequest request;
    request.face = text::Cp932("ＭＳ Ｐゴシック");
    request.height = 12;
    const auto font = font::CreateFont(request);
    ASSERT_NE(font, nullptr);
    const std::string file = font->FilePath();
    // The characters come from the font file itself, so the atlas is checked against what the face
    // can draw and not against the whole code page.
    const auto held = FaceCp932Characters(file);
    ASSERT_GT(held.size(), 7000u) << "the Japanese face holds the JIS characters";

    ASSERT_NE(AtlasFont(file, 12), nullptr);
    // A copy of the figures taken after the first build. The check at the end compares with it, so
    // it must be read before the two dialogs are made.
    const AtlasStats stats = GetAtlasStats();
    // Generous: catches a build that rasterises glyph by glyph, not a loaded machine.
    EXPECT_LT(stats.buildMs, 3000.0);
    for (std::uint32_t cp : held)
        ASSERT_TRUE(AtlasHasGlyph(file, 12, cp)) << std::hex << cp;
    // Two dialogs of the face share the atlas: no second build.
    CDialog a(Template({}), nullptr), b(Template({}), nullptr);
    EXPECT_EQ(GetAtlasStats().builds, stats.builds);
}

// The dark pixels of a rectangle of the last frame: their count and the
// rows they span.
struct Ink {
    int pixels = 0, rows = 0;
};
// Counts a pixel as dark when its lowest byte is below 0x80, which picks out dark text on a light
// ground. The rectangle is cut to the picture at the right and bottom only, so left and top must
// not be negative, and a frame must have been drawn first.
Ink InkIn(const CDialog& d, const Rect& r) {
    const auto picture = d.Picture();
    Ink ink;
    for (int y = r.top; y < r.bottom && y < static_cast<int>(picture.height); ++y) {
        bool row = false;
        for (int x = r.left; x < r.right && x < static_cast<int>(picture.width); ++x)
            if ((picture.pixels[static_cast<std::size_t>(y) * picture.width +
                                static_cast<std::size_t>(x)] &
                 0xFF) < 0x80) {
                ++ink.pixels;
                row = true;
            }
        ink.rows += row ? 1 : 0;
    }
    return ink;
}

TEST(DialogLayerTest, AControlDrawsInAFontOfItsOwnAndBackInTheDialogs) {
    CDialog d(Template({MakeControl(5, ControlKind::Static, "Heading", {0, 0, 150, 30})}), nullptr);
    d.Initialise(0);
    const Rect r = d.Item(5)->rect;
    d.Frame(0.016f);
    const Ink plain = InkIn(d, r);
    // Without ink here the comparisons below would hold for nearly any heading.
    ASSERT_GT(plain.pixels, 0);
    font::FontRequest request;
    request.face = text::Cp932("ＭＳ ゴシック");
    request.height = 16;
    request.weight = 700;
    auto bold = font::CreateFont(request);
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(d.SetItemFont(5, bold.get()));
    bold.reset();  // the control keeps what it needs
    d.Frame(0.016f);
    const Ink heading = InkIn(d, r);
    EXPECT_GT(heading.rows, plain.rows) << "taller";
    EXPECT_GT(heading.pixels, plain.pixels * 3 / 2) << "larger and bold";
    // A null font gives the control back to the dialog's own. The pixel count must then equal the
    // first one exactly, not just come near it.
    EXPECT_TRUE(d.SetItemFont(5, nullptr));
    d.Frame(0.016f);
    EXPECT_EQ(InkIn(d, r).pixels, plain.pixels);
    EXPECT_FALSE(d.SetItemFont(99, nullptr));
}

// A click that asks a question runs a modal dialog inside the outer frame;
// the outer frame draws on with its own context afterwards.
TEST(DialogLayerTest, AModalDialogRunFromAClickHandsTheFrameBack) {
    // The section is addressed to the caption "Inner", so it answers the dialog opened by the
    // click. The outer dialog is not run by RunModal and gets its input from Pointer.
    SetDialogScript("dialog Inner\nbutton 7\n");
    int asked = -1;
    CDialog d(Template({MakeControl(1, ControlKind::Button, "Ask", {10, 10, 60, 24}),
                        MakeControl(2, ControlKind::Button, "Other", {10, 30, 60, 44})}),
              [&](CDialog&, std::uint32_t m, std::uint64_t w, std::intptr_t) -> std::intptr_t {
                  // The low word of a WM_COMMAND is the control's id. Other messages get 0 and
                  // take their default course.
                  if (m != WM_COMMAND || LowWord(w) != 1)
                      return 0;
                  // Built, run and destroyed while the outer dialog is still inside its own Frame
                  // call, which is the nesting this test is about.
                  CDialog inner(
                      MakeTemplate("Inner", 100, 40,
                                   {MakeControl(7, ControlKind::Button, "No", {10, 10, 60, 24})}),
                      [](CDialog& box, std::uint32_t bm, std::uint64_t bw,
                         std::intptr_t) -> std::intptr_t {
                          // The id passed to End becomes the result of RunModal, so the scripted
                          // button 7 ends up in asked.
                          if (bm == WM_COMMAND)
                              box.End(LowWord(bw));
                          return 0;
                      });
                  testing::internal::CaptureStderr();
                  asked = RunModal(inner);
                  testing::internal::GetCapturedStderr();
                  return 1;
              });
    d.Initialise(0);
    const Rect r = d.Item(1)->rect;
    Pointer(d, r.left + 4, r.top + 4, false);
    Pointer(d, r.left + 4, r.top + 4, true);
    Pointer(d, r.left + 4, r.top + 4, false);
    EXPECT_EQ(asked, 7);
    // One more frame after the inner dialog is gone; a drawing context left pointing at the inner
    // one would show here.
    Pointer(d, r.left + 4, r.top + 4, false);
    EXPECT_NE(d.Picture().pixels.size(), 0u);
    SetDialogScript("");
}

TEST(DialogLayerTest, TrackBarDragPagesAndVerticalMaximumOnTop) {
    Recorder rec;
    auto horizontal = MakeControl(10, ControlKind::TrackBar, "", {10, 10, 110, 24});
    horizontal.style = kStyleTicks;
    auto vertical = MakeControl(11, ControlKind::TrackBar, "", {150, 10, 164, 100});
    vertical.style = kStyleVertical;
    CDialog d(Template({horizontal, vertical}), rec.Proc());
    d.Initialise(0);
    for (int id : {10, 11}) {
        d.SendItem(id, TBM_SETRANGE, 1, static_cast<std::intptr_t>(MakeWParam(0, 255)));
        // A page is a fifth of the range, 255 / 5 = 51, so a single page key from 0 lands on 51.
        d.SendItem(id, TBM_SETPAGESIZE, 0, 51);
        d.SendItem(id, TBM_SETTICFREQ, 43, 0);
    }
    const Rect r = d.Item(10)->rect;
    const int y = (r.top + r.bottom) / 2;
    Pointer(d, r.left + 2, y, false);
    Pointer(d, r.left + 2, y, true);
    // The pointer goes from the left end to the middle with the button held. Half of 255 is about
    // 127, and the bounds 100 and 155 below leave room for the thumb's width and for rounding.
    Pointer(d, (r.left + r.right) / 2, y, true);
    Pointer(d, (r.left + r.right) / 2, y, false);
    const auto codes = rec.ScrollCodes();
    ASSERT_GE(codes.size(), 3u);
    // A drag reports its tracking positions first and closes with exactly one kind of message,
    // TB_ENDTRACK, which tells the owner that the value is final.
    EXPECT_EQ(codes.front(), TB_THUMBTRACK);
    EXPECT_EQ(codes.back(), TB_ENDTRACK);
    EXPECT_GT(d.SendItem(10, TBM_GETPOS), 100);
    EXPECT_LT(d.SendItem(10, TBM_GETPOS), 155);
    // Each redraw tells the owner, the last at the position the drag left.
    const auto lastPainted = [&rec](int id) {
        // Starts at -1, so a bar that was never painted is not taken for one painted at position
        // 0.
        int pos = -1;
        for (const auto& [from, at] : rec.painted)
            if (from == id)
                pos = at;
        return pos;
    };
    EXPECT_EQ(lastPainted(10), d.SendItem(10, TBM_GETPOS));
    EXPECT_EQ(lastPainted(11), 0);

    rec.seen.clear();
    // The record was cleared before this call, and the check below finds just the two codes of the
    // key: a position set by message is not reported as scrolling.
    d.SendItem(10, TBM_SETPOS, 1, 0);
    d.SetFocus(d.Item(10));
    d.KeyDown(vk::kNext);
    EXPECT_EQ(d.SendItem(10, TBM_GETPOS), 51);
    EXPECT_EQ(rec.ScrollCodes(), (std::vector<int>{TB_PAGEDOWN, TB_ENDTRACK}));

    // The vertical bar's top is its maximum.
    rec.seen.clear();
    const Rect v = d.Item(11)->rect;
    Pointer(d, (v.left + v.right) / 2, v.top + 1, false);
    Pointer(d, (v.left + v.right) / 2, v.top + 1, true);
    // Pressed one pixel below the top and then moved onto it, which takes the thumb to the very
    // end of its way.
    Pointer(d, (v.left + v.right) / 2, v.top, true);
    Pointer(d, (v.left + v.right) / 2, v.top, false);
    EXPECT_EQ(d.SendItem(11, TBM_GETPOS), 255);
    ASSERT_FALSE(rec.seen.empty());
    // A vertical bar reports through WM_VSCROLL, a horizontal one through WM_HSCROLL.
    EXPECT_EQ(rec.seen.back().message, WM_VSCROLL);
}

TEST(DialogLayerTest, EditLimitCountsBytesAndASwallowingProcedureKeepsTheText) {
    CDialog d(Template({MakeControl(20, ControlKind::Edit, "", {10, 10, 190, 24})}), nullptr);
    d.Initialise(0);
    // The limit is in bytes. A double-byte character takes two, so 32 of them fill the 64 and the
    // 33rd would make 66.
    d.SendItem(20, EM_LIMITTEXT, 64, 0);
    d.SetFocus(d.Item(20));
    const std::uint32_t a = 0x82A0;  // a double-byte character
    for (int i = 0; i < 33; ++i)
        d.Char(a);
    EXPECT_EQ(d.GetItemText(20).size(), 64u) << "the 33rd character would pass the limit";
    // One more byte is allowed, but the character needs two: 64 + 2 is over 65, while the
    // single-byte "x" fits exactly.
    d.SendItem(20, EM_LIMITTEXT, 65, 0);
    d.Char(a);
    EXPECT_EQ(d.GetItemText(20).size(), 64u) << "never half a character";
    d.Char('x');
    EXPECT_EQ(d.GetItemText(20).size(), 65u);
    // The first backspace takes the "x" and leaves 64 bytes; the second takes both bytes of the
    // last character and leaves 62.
    d.Char(8);
    d.Char(8);
    EXPECT_EQ(d.GetItemText(20).size(), 62u) << "backspace takes a whole character";

    // A text set from outside is cut to the limit in whole characters too.
    d.SendItem(20, EM_LIMITTEXT, 4, 0);
    // The text has 1 + 2 + 2 = 5 bytes. A cut after four would split the last character, so three
    // remain; the next text has 2 + 2 + 2 and can be cut at exactly four.
    ASSERT_TRUE(d.SetItemText(20, text::Cp932("aあい")));
    EXPECT_EQ(d.GetItemText(20), text::Cp932("aあ")) << "never half a character";
    ASSERT_TRUE(d.SetItemText(20, text::Cp932("abあい")));
    EXPECT_EQ(d.GetItemText(20), text::Cp932("abあ"));

    int swallowed = 0;
    // Declared before the lambda, which captures it by reference. The old procedure is only known
    // once SetControlProc returns, and the lambda reads it when a message arrives.
    ControlProc previous;
    previous =
        d.SetControlProc(20, [&](Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
            if (m == WM_CHAR) {
                ++swallowed;
                return std::intptr_t{0};
            }
            return CallControlProc(previous, c, m, w, l);
        });
    const std::string before = d.GetItemText(20);
    d.Char('y');
    EXPECT_EQ(d.GetItemText(20), before);
    EXPECT_EQ(swallowed, 1);
    // WM_GETDLGCODE is one of the messages that are passed on, so the edit itself must have
    // answered that it wants characters.
    EXPECT_EQ(d.SendItem(20, WM_GETDLGCODE) & DLGC_WANTCHARS, DLGC_WANTCHARS)
        << "what the replacement passes on still reaches the edit";
}

TEST(DialogLayerTest, EditClipboardKeysCopyCutAndPasteWithinTheLimit) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The clipboard belongs to the window layer, which has to be running before the first text is
    // put there.
    ASSERT_TRUE(window::Initialise());
    CDialog d(Template({MakeControl(20, ControlKind::Edit, "", {10, 10, 190, 24})}), nullptr);
    d.Initialise(0);
    d.SendItem(20, EM_LIMITTEXT, 5, 0);
    d.SetFocus(d.Item(20));
    // Seven bytes in CP932 against a limit of five. The first two characters take four and the
    // third would make six, which ends the paste, although the "x" behind it would still have
    // fitted.
    ASSERT_TRUE(window::SetClipboardText(text::Cp932ToUtf8(text::Cp932("あいう")) + "x"));
    d.KeyDown('V', false, false, true);
    EXPECT_EQ(d.GetItemText(20), text::Cp932("あい"))
        << "the paste stops where a character no longer fits";
    d.KeyDown('X', false, false, true);
    EXPECT_EQ(d.GetItemText(20), text::Cp932("あい")) << "no selection: nothing is cut";
    // The last argument of KeyDown is Ctrl, so this selects the whole text and the next line cuts
    // it.
    d.KeyDown('A', false, false, true);
    d.KeyDown('X', false, false, true);
    EXPECT_EQ(d.GetItemText(20), "");
    EXPECT_EQ(window::GetClipboardText(), text::Cp932ToUtf8(text::Cp932("あい")));
    d.TypeText("abc");
    // From the end of "abc", two steps with Shift select "bc".
    d.KeyDown(vk::kLeft, false, true);
    d.KeyDown(vk::kLeft, false, true);
    d.KeyDown('C', false, false, true);
    EXPECT_EQ(window::GetClipboardText(), "bc") << "the selection is copied";
    EXPECT_EQ(d.GetItemText(20), "abc");
    ASSERT_TRUE(window::SetClipboardText(text::Cp932ToUtf8(text::Cp932("あい"))));
    // The two selected bytes are given up first: 1 + 4 = 5 just meets the limit, whereas the same
    // paste without a selection would come to 7.
    d.KeyDown('V', false, false, true);
    EXPECT_EQ(d.GetItemText(20), text::Cp932("aあい")) << "the paste replaces the selection";
    window::Terminate();
}

// The caret and the selection: keys move and extend, characters replace the
// selection when the result fits, backspace and delete take the selection or
// one whole character.
TEST(DialogLayerTest, EditCaretKeysMoveAndSelectAndEditsActAtTheCaret) {
    // One key press, or one piece of typed text when key is 0.
    struct Step {
        std::uint8_t key;  // 0: type text instead
        bool shift;
        const char* typed;  // UTF-8
    };
    // Caret and anchor are byte offsets into the CP932 text. In "aあb" the characters begin at 0, 1
    // and 3 and the end is 4, so an offset of 2 would lie inside a character. Equal offsets mean
    // that nothing is selected.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;  // UTF-8
        std::size_t caret, anchor;
        std::size_t limit = 5;
    };
    // Backspace is sent as a typed character and Delete as a key, which is why they are built
    // differently.
    const Step left{vk::kLeft, false, ""}, right{vk::kRight, false, ""},
        shiftLeft{vk::kLeft, true, ""}, shiftRight{vk::kRight, true, ""},
        home{vk::kHome, false, ""}, shiftEnd{vk::kEnd, true, ""}, del{vk::kDelete, false, ""},
        back{0, false, "\b"};
    const auto type = [](const char* t) { return Step{0, false, t}; };
    // The text starts as "aあb" (four bytes of five) with the caret at its end.
    const Case cases[] = {
        {"LeftStepsOverAWholeCharacter", {left, left}, "aあb", 1, 1},
        {"TypingInsertsAtTheCaret", {home, type("x")}, "xaあb", 1, 1},
        {"ShiftExtendsAndTypingReplaces", {left, shiftLeft, type("z")}, "azb", 2, 2},
        {"LeftCollapsesASelectionToItsStart", {shiftLeft, shiftLeft, left}, "aあb", 1, 1},
        {"RightCollapsesASelectionToItsEnd", {home, shiftRight, right}, "aあb", 1, 1},
        {"BackspaceTakesTheSelection", {home, shiftEnd, back}, "", 0, 0},
        {"BackspaceTakesTheCharacterBefore", {left, back}, "ab", 1, 1},
        {"DeleteTakesTheCharacterAfter", {home, right, del}, "ab", 1, 1},
        {"DeleteAtTheEndTakesNothing", {del}, "aあb", 4, 4},
        {"ACharacterPastTheLimitKeepsTheSelection", {shiftLeft, type("あ")}, "aあb", 3, 4, 4},
    };
    // In "ShiftExtendsAndTypingReplaces" the caret goes from 4 to 3, then with Shift to 1 while
    // the anchor stays at 3; "z" replaces those two bytes and leaves the caret at 2. In the last
    // case the limit is 4: replacing "b" by a double-byte character would give 4 - 1 + 2 = 5, so
    // the character is refused and the selection stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        CDialog d(Template({MakeControl(20, ControlKind::Edit, "", {10, 10, 190, 24})}),
                  rec.Proc());
        d.Initialise(0);
        // The limit goes in before the text, which has four bytes and therefore fits whole even in
        // the case with the limit 4.
        d.SendItem(20, EM_LIMITTEXT, c.limit, 0);
        ASSERT_TRUE(d.SetItemText(20, text::Cp932("aあb")));
        d.SetFocus(d.Item(20));
        for (const Step& s : c.steps) {
            if (s.key == 0)
                d.TypeText(text::Utf8ToCp932(s.typed));
            else
                d.KeyDown(s.key, false, s.shift);
            d.KeyUp(s.key);
        }
        EXPECT_EQ(d.GetItemText(20), text::Utf8ToCp932(c.text));
        EXPECT_EQ(edit::Caret(*d.Item(20)), c.caret);
        EXPECT_EQ(edit::Anchor(*d.Item(20)), c.anchor);
        const bool changed = std::string(c.text) != "aあb";
        // EN_CHANGE, in the high word, must turn up exactly when the text ends up different. The
        // recorder was already listening during SetItemText, so that call must not announce a
        // change.
        EXPECT_EQ(std::any_of(rec.seen.begin(), rec.seen.end(),
                              [](const Recorder::Seen& s) {
                                  return s.message == WM_COMMAND && HighWord(s.wparam) == EN_CHANGE;
                              }),
                  changed);
    }
}

// A press puts the caret at the nearest character boundary and takes the
// focus; dragging extends the selection from there.
TEST(DialogLayerTest, APressPutsTheEditsCaretAndADragSelects) {
    CDialog d(Template({MakeControl(20, ControlKind::Edit, "", {10, 10, 190, 24}),
                        MakeControl(21, ControlKind::Button, "b", {10, 30, 60, 44})}),
              nullptr);
    d.Initialise(0);
    ASSERT_TRUE(d.SetItemText(20, "abcdef"));
    // The focus starts on the button, so the later check proves that the press moved it to the
    // edit.
    d.SetFocus(d.Item(21));
    const Rect r = d.Item(20)->rect;
    const int y = (r.top + r.bottom) / 2;
    Pointer(d, r.left + 2, y, false);
    Pointer(d, r.left + 2, y, true);
    EXPECT_EQ(edit::Caret(*d.Item(20)), 0u) << "before the first character";
    EXPECT_FALSE(edit::HasSelection(*d.Item(20)));
    // Still pressed, so this is a drag: the anchor stays where the press put it and the caret
    // follows the pointer to the end of the text.
    Pointer(d, r.right - 4, y, true);
    Pointer(d, r.right - 4, y, false);
    EXPECT_EQ(d.Focus(), d.Item(20));
    EXPECT_EQ(edit::Selected(*d.Item(20)), "abcdef") << "dragged past the end";
    // Typing replaces the selection, here all six characters.
    d.Char('x');
    EXPECT_EQ(d.GetItemText(20), "x");
}

TEST(DialogLayerTest, ListViewColumnsCellColourAndClickBelowTheRows) {
    Recorder rec;
    CDialog d(Template({MakeControl(30, ControlKind::ListView, "", {0, 0, 100, 60})}), rec.Proc());
    d.Initialise(0);
    Control& list = *d.Item(30);
    InsertColumn(list, 0, {"a", 70, 0});
    InsertColumn(list, 1, {"b", 30, 2});
    InsertColumn(list, 2, {"c", 30, 1});
    list.gridLines = true;
    InsertRow(list, 0, "x", 7);
    SetCellText(list, 0, 1, "y");
    SetCellBackground(list, 0, 1, 0xFF0000);
    // The picture read next is that of the last drawn frame, so the cells have to be filled and
    // coloured before this.
    d.Frame(0.016f);
    const auto picture = d.Picture();
    ASSERT_GT(picture.width, 0u);
    const int y = list.rect.top + ListHeaderHeight(list) + 2;
    // Reads one pixel in the first row and drops the top byte, so that only the colour is
    // compared.
    const auto at = [&](int x) {
        return picture.pixels[static_cast<std::size_t>(y) * picture.width +
                              static_cast<std::size_t>(x)] &
               0xFFFFFF;
    };
    // The columns are 70, 30 and 30 wide, so the middle one covers 70 to 99. The samples at 69 and
    // 101 lie in its neighbours.
    EXPECT_EQ(at(list.rect.left + 71), 0xFF0000u) << "the middle cell in its colour";
    EXPECT_NE(at(list.rect.left + 69), 0xFF0000u);
    EXPECT_NE(at(list.rect.left + 101), 0xFF0000u);

    // A click below the last row reports no row.
    const int below = list.rect.top + ListHeaderHeight(list) + 3 * ListRowHeight(list);
    Pointer(d, list.rect.left + 10, below, false);
    Pointer(d, list.rect.left + 10, below, true);
    Pointer(d, list.rect.left + 10, below, false);
    ASSERT_FALSE(rec.seen.empty());
    EXPECT_EQ(rec.seen.back().code, NM_CLICK);
    // There is a single row and the click went three row heights below the header, onto empty
    // ground. The notice is still sent, with -1 in place of a row.
    EXPECT_EQ(rec.seen.back().item, -1);
    ClickRow(list, 0);
    EXPECT_EQ(SelectedRow(list), 0);

    // Not an order of the three columns: 0 appears twice and 1 is absent.
    EXPECT_FALSE(SetColumnOrder(list, {0, 0, 2}));

    // The header by the pointer: the first border dragged 20 pixels right,
    // then the third column dragged to the front.
    rec.seen.clear();
    const int hy = list.rect.top + 3;
    Pointer(d, list.rect.left + 70, hy, false);
    Pointer(d, list.rect.left + 70, hy, true);
    Pointer(d, list.rect.left + 90, hy, true);
    Pointer(d, list.rect.left + 90, hy, false);
    // The width grows by the way dragged: 70 + 20 = 90.
    EXPECT_EQ(list.columns[0].width, 90);
    ASSERT_FALSE(rec.seen.empty());
    EXPECT_EQ(rec.seen.back().code, HDN_ENDTRACKA);
    // The columns now start at 0, 90 and 120, so 135 is inside the third one, clear of its
    // borders. A press there moves the column instead of resizing it, and the drop at 5 puts it
    // before the first.
    Pointer(d, list.rect.left + 135, hy, false);
    Pointer(d, list.rect.left + 135, hy, true);
    Pointer(d, list.rect.left + 5, hy, true);
    Pointer(d, list.rect.left + 5, hy, false);
    EXPECT_EQ(list.order, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(rec.seen.back().code, HDN_ENDDRAG);
}

// A report list whose procedure answers the custom-draw stages from a case:
// rows 1 and 3 (odd) coloured at the item stage, the second column at the
// sub-item stage.
TEST(DialogLayerTest, ListViewCustomDrawColoursWhatTheAnswersAskFor) {
    constexpr std::uint32_t kRowBack = 0xFFF0F0;  // 0x00BBGGRR: drawn as 0xF0F0FF
    // In this byte order the low byte is red, so the pixel reads 0xC00000; the text colour below
    // is the same in both orders.
    constexpr std::uint32_t kCellBack = 0x0000C0;
    constexpr std::uint32_t kCellText = 0x00FF00;
    // The three answers given by the procedure and what one frame must then show. Odd and even are
    // sampled in rows 1 and 2, first and second are the columns, and the two counts are the
    // notices expected in that frame.
    struct Case {
        const char* name;
        std::intptr_t prepaint, item, subItem;
        std::uint32_t oddFirst, oddSecond, evenFirst, evenSecond;  // 0xRRGGBB drawn
        std::size_t items, subItems;                               // notices seen
    };
    const Case cases[] = {
        {"default answer: no item notices", CDRF_DODEFAULT, CDRF_NEWFONT, CDRF_NEWFONT, 0xFFFFFF,
         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0},
        {"item notices, colours kept", CDRF_NOTIFYITEMDRAW, CDRF_NEWFONT, CDRF_NEWFONT, 0xF0F0FF,
         0xF0F0FF, 0xFFFFFF, 0xFFFFFF, 4, 0},
        {"colours set without saying so", CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT, CDRF_NEWFONT,
         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 4, 0},
        {"sub-item notices", CDRF_NOTIFYITEMDRAW, CDRF_NEWFONT | CDRF_NOTIFYSUBITEMDRAW,
         CDRF_NEWFONT, 0xF0F0FF, 0xC00000, 0xFFFFFF, 0xC00000, 4, 8},
        {"sub-item default keeps the row's", CDRF_NOTIFYITEMDRAW,
         CDRF_NEWFONT | CDRF_NOTIFYSUBITEMDRAW, CDRF_DODEFAULT, 0xF0F0FF, 0xF0F0FF, 0xFFFFFF,
         0xFFFFFF, 4, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::size_t items = 0, subItems = 0;
        std::vector<int> subColumns;
        DialogProc proc = [&](CDialog&, std::uint32_t m, std::uint64_t,
                              std::intptr_t l) -> std::intptr_t {
            if (m != WM_NOTIFY || reinterpret_cast<const NotifyHeader*>(l)->code != NM_CUSTOMDRAW)
                return 0;
            auto* n = reinterpret_cast<CustomDrawNotify*>(l);
            // The answer at this stage decides whether the list asks about its rows at all; with
            // the default answer both counters stay at 0.
            if (n->stage == CDDS_PREPAINT)
                return k.prepaint;
            if (n->stage == CDDS_ITEMPREPAINT) {
                ++items;
                EXPECT_EQ(n->itemData, 100 + n->item);
                // The colour is written whatever the case answers. It takes effect only if
                // CDRF_NEWFONT is returned too, which is what "colours set without saying so"
                // checks.
                if (n->item % 2 == 1)
                    n->textBackground = kRowBack;
                return k.item;
            }
            EXPECT_EQ(n->stage, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
            ++subItems;
            subColumns.push_back(n->subItem);
            // Set for the second column in all rows, so rows 0 and 2 get a red cell too although
            // they have no row colour.
            if (n->subItem == 1) {
                n->textBackground = kCellBack;
                n->textColour = kCellText;
            }
            return k.subItem;
        };
        CDialog d(Template({MakeControl(30, ControlKind::ListView, "", {0, 0, 120, 100})}), proc);
        d.Initialise(0);
        Control& list = *d.Item(30);
        InsertColumn(list, 0, {"a", 60, 0});
        InsertColumn(list, 1, {"b", 40, 0});
        for (int row = 0; row < 4; ++row) {
            InsertRow(list, row, "", 100 + row);
            // A solid block, so that some pixels carry the pure text colour and not just a blend
            // from smoothed edges.
            SetCellText(list, row, 1, text::Cp932("■"));
        }
        d.Frame(0.016f);
        const auto picture = d.Picture();
        ASSERT_GT(picture.width, 0u);
        // Samples the middle of a row. The first column is 60 wide, so 1 and 61 are the second
        // pixels of the two columns, to the left of where the text is drawn.
        const auto at = [&](int row, int x) {
            const int y = list.rect.top + ListHeaderHeight(list) + row * ListRowHeight(list) +
                          ListRowHeight(list) / 2;
            return picture.pixels[static_cast<std::size_t>(y) * picture.width +
                                  static_cast<std::size_t>(list.rect.left + x)] &
                   0xFFFFFF;
        };
        EXPECT_EQ(at(1, 1), k.oddFirst);
        EXPECT_EQ(at(1, 61), k.oddSecond);
        EXPECT_EQ(at(2, 1), k.evenFirst);
        EXPECT_EQ(at(2, 61), k.evenSecond);
        // Exactly one frame has been drawn, so these are the notices of one pass: four rows, and
        // with sub-items 4 * 2 = 8.
        EXPECT_EQ(items, k.items);
        ASSERT_EQ(subItems, k.subItems);
        if (k.subItems != 0) {
            EXPECT_EQ(subColumns[0], 0);
            EXPECT_EQ(subColumns[1], 1);
            // The second column's text in the colour given for it.
            bool inColour = false;
            // One matching pixel in the block of row 0 is enough. If the sub-item answer was the
            // default, the text must have stayed black.
            for (int x = 62; x < 100; ++x)
                inColour = inColour || at(0, x) == (k.subItem == CDRF_NEWFONT ? 0x00FF00u : 0u);
            EXPECT_TRUE(inColour);
        }
    }
}

// A procedure that empties the list while it is asked about a row ends
// that frame's rows; the next frame draws the empty list.
TEST(DialogLayerTest, ListViewEmptiedDuringItsCustomDrawStopsDrawingRows) {
    // The procedure needs the control, but the control exists only after the dialog has been built
    // with that procedure. The pointer is therefore captured by reference and filled in before the
    // first frame.
    Control* list = nullptr;
    int asked = 0;
    DialogProc proc = [&](CDialog&, std::uint32_t m, std::uint64_t,
                          std::intptr_t l) -> std::intptr_t {
        if (m != WM_NOTIFY || reinterpret_cast<const NotifyHeader*>(l)->code != NM_CUSTOMDRAW)
            return 0;
        if (reinterpret_cast<const CustomDrawNotify*>(l)->stage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        ++asked;
        list->rows.clear();
        // Asks for sub-item notices of a row that has just been removed. They would raise the
        // count as well, so a final 1 also shows that none were sent.
        return CDRF_NOTIFYSUBITEMDRAW;
    };
    CDialog d(Template({MakeControl(30, ControlKind::ListView, "", {0, 0, 120, 100})}), proc);
    d.Initialise(0);
    list = d.Item(30);
    InsertColumn(*list, 0, {"a", 60, 0});
    for (int row = 0; row < 3; ++row)
        InsertRow(*list, row, "x", row);
    // The first frame asks about row 0 and loses the rows; the second finds none to ask about.
    d.Frame(0.016f);
    d.Frame(0.016f);
    EXPECT_EQ(asked, 1);
}

TEST(DialogLayerTest, TreeVetoKeepsTheSelection) {
    Recorder rec;
    CDialog d(Template({MakeControl(40, ControlKind::TreeView, "", {0, 0, 100, 100})}), rec.Proc());
    d.Initialise(0);
    Control& tree = *d.Item(40);
    const auto a = InsertTreeItem(tree, 0, "a", 1);
    const auto b = InsertTreeItem(tree, a, "b", 2);
    // 0 as an answer means that nothing was inserted, while 0 as the parent argument means the top
    // level.
    EXPECT_EQ(InsertTreeItem(tree, 999, "c", 3), 0) << "an unknown parent";
    // Something must be selected before the refusal, or there would be no selection to keep.
    ASSERT_TRUE(SelectTreeItem(tree, a));
    rec.vetoChanging = 1;
    EXPECT_FALSE(SelectTreeItem(tree, b));
    EXPECT_EQ(tree.treeSelection, a);
    rec.vetoChanging = 0;
    rec.seen.clear();
    EXPECT_TRUE(SelectTreeItem(tree, b));
    // An accepted change sends the request first and the result second, and nothing else.
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[0].code, TVN_SELCHANGINGA);
    EXPECT_EQ(rec.seen[1].code, TVN_SELCHANGEDA);
}

TEST(DialogLayerTest, KeyboardMnemonicsEscapeEnterAndRadioArrows) {
    struct Case {
        std::uint8_t key;
        bool alt;
        int result;
    };
    // Return presses the default button 7, and Alt+X the button whose caption marks the X. The
    // procedure ends the dialog for 7 and 8 only, so the IDCANCEL after Escape comes from the
    // dialog's own handling.
    for (const Case c :
         {Case{vk::kEscape, false, IDCANCEL}, Case{vk::kReturn, false, 7}, Case{'X', true, 8}}) {
        auto ok = MakeControl(7, ControlKind::Button, "OK", {10, 90, 60, 104});
        ok.isDefault = true;
        DialogProc proc = [](CDialog& dlg, std::uint32_t m, std::uint64_t w,
                             std::intptr_t) -> std::intptr_t {
            if (m == WM_COMMAND && (LowWord(w) == 7 || LowWord(w) == 8)) {
                dlg.End(LowWord(w));
                return 1;
            }
            return 0;
        };
        CDialog d(Template({MakeControl(20, ControlKind::Edit, "", {10, 10, 100, 24}), ok,
                            MakeControl(8, ControlKind::Button, "Go (&X)", {70, 90, 120, 104})}),
                  proc);
        d.Initialise(0);
        d.KeyDown(c.key, c.alt);
        EXPECT_TRUE(d.Ended()) << int{c.key};
        EXPECT_EQ(d.Result(), c.result) << int{c.key};
    }

    auto r1 = MakeControl(1001, ControlKind::Radio, "a", {10, 10, 80, 20});
    // A group runs from one flagged control to the next: 1001, 1002 and 1003 belong together, and
    // 1004 starts another.
    r1.group = true;
    auto r3 = MakeControl(1003, ControlKind::Radio, "c", {10, 50, 80, 60});
    auto after = MakeControl(1004, ControlKind::Check, "&&d", {10, 70, 80, 80});
    after.group = true;
    CDialog d(
        Template({r1, MakeControl(1002, ControlKind::Radio, "b", {10, 30, 80, 40}), r3, after}),
        nullptr);
    d.Initialise(0);
    d.SetFocus(d.Item(1001));
    d.KeyDown(vk::kDown);
    EXPECT_EQ(d.Item(1002)->check, BST_CHECKED);
    d.KeyDown(vk::kDown);
    // From 1001 the three presses go to 1002, 1003 and back to 1001.
    d.KeyDown(vk::kDown);
    EXPECT_EQ(d.Item(1001)->check, BST_CHECKED) << "the arrows wrap within the group";
    EXPECT_EQ(d.Item(1003)->check, BST_UNCHECKED);
    EXPECT_EQ(d.Item(1004)->check, BST_UNCHECKED) << "the next group is not touched";
    d.KeyDown('D', true);
    EXPECT_EQ(d.Item(1004)->check, BST_UNCHECKED) << "&& is no mnemonic";
    d.SetFocus(d.Item(1004));
    d.KeyDown(vk::kSpace);
    EXPECT_EQ(d.Item(1004)->check, BST_CHECKED);
    // Nothing follows 1004, so Tab goes round to the start of the dialog.
    d.KeyDown(vk::kTab);
    EXPECT_EQ(d.Focus(), d.Item(1001));
}

TEST(DialogLayerTest, KeyUpsAndSystemKeysReachTheFocusedControlFirst) {
    Recorder rec;
    std::vector<std::uint32_t> control;  // outlives the dialog, which reports its end
    CDialog d(Template({MakeControl(5, ControlKind::Edit, "", {0, 0, 80, 12})}), rec.Proc());
    d.Initialise(0);
    d.SetControlProc(5, [&](Control& c, std::uint32_t m, std::uint64_t w, std::intptr_t l) {
        // WM_GETDLGCODE is a question the dialog puts to the control, not a key, so it is left out
        // of the list.
        if (m != WM_GETDLGCODE)
            control.push_back(m);
        // The default procedure still gets every message; it is what hands the system keys on to
        // the dialog.
        return DefControlProc(c, m, w, l);
    });
    d.SetFocus(d.Item(5));
    // With the alt argument set, the key is sent as a system key; the Shift press below goes out
    // as a plain one.
    d.KeyDown(vk::kMenu, true);
    d.KeyUp(vk::kMenu, true);
    d.KeyDown(vk::kShift, false, true);
    d.KeyUp(vk::kShift);
    EXPECT_EQ(control,
              (std::vector<std::uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYDOWN, WM_KEYUP}));
    std::vector<std::uint32_t> dialogSaw;
    // The range covers the plain key messages too, so a WM_KEYDOWN that leaked through to the
    // dialog would be caught.
    for (const Recorder::Seen& s : rec.seen)
        if (s.message >= WM_KEYDOWN && s.message <= WM_SYSKEYUP)
            dialogSaw.push_back(s.message);
    EXPECT_EQ(dialogSaw, (std::vector<std::uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYUP}))
        << "the control leaves the system keys to the dialog";
}

TEST(DialogLayerTest, TimersRunOnTheDialogClock) {
    int ticks = 0;
    CDialog d(Template({}),
              [&](CDialog&, std::uint32_t m, std::uint64_t w, std::intptr_t) -> std::intptr_t {
                  if (m == WM_TIMER && w == 3)
                      ++ticks;
                  return 0;
              });
    d.Initialise(0);
    d.SetTimer(3, 100);
    // With a period of 100 the timer is due at 100 and 200; the remaining 50 do not complete
    // another period.
    d.AdvanceClock(250);
    EXPECT_EQ(ticks, 2);
    d.KillTimer(3);
    // Would bring five more ticks, at 300 to 700, if the timer were still running.
    d.AdvanceClock(500);
    EXPECT_EQ(ticks, 2);
}

TEST(DialogLayerTest, TooltipShowsAfterItsDelayAndPopsAfterThirtySeconds) {
    CDialog d(Template({MakeControl(7, ControlKind::Button, "OK", {10, 10, 60, 24})}), nullptr);
    d.Initialise(0);
    d.Item(7)->tooltip = "tip";
    const Rect r = d.Item(7)->rect;
    d.SetPointer(r.left + 2, r.top + 2, false);
    // Lets the dialog notice the pointer over the button before any time passes.
    d.Frame(0.016f);
    d.AdvanceClock(150);
    d.Frame(0.016f);
    EXPECT_EQ(d.ShownTooltip(), nullptr);
    // At 150 ms the tooltip was not up yet; 150 + 60 = 210 ms is past the delay.
    d.AdvanceClock(60);
    d.Frame(0.016f);
    EXPECT_EQ(d.ShownTooltip(), d.Item(7));
    d.AdvanceClock(30000);
    d.Frame(0.016f);
    EXPECT_EQ(d.ShownTooltip(), nullptr);
}

TEST(DialogLayerTest, APadStepHoldsThePadForTheDialogsPollersOnly) {
    DialogScript script =
        DialogScript::Parse("dialog X\npad 0 1\npad 17 1\npad 1 64\npad 1\npad 2 5\n");
    const DialogScript::Steps* steps = script.Take("X");
    ASSERT_NE(steps, nullptr);
    // Pads 0 and 17 and input 64 are out of range, and "pad 1" has no input, so "pad 2 5" is the
    // one step left.
    ASSERT_EQ(steps->size(), 1u) << "pads 1..16, inputs 0..63";
    int polls = 0, seen = 0;
    CDialog d(Template({}), [&](CDialog&, std::uint32_t m, std::uint64_t, std::intptr_t) {
        if (m == WM_TIMER) {
            ++polls;
            // The script counts pads from 1 and this query from 0, so the scripted pad 2 is asked
            // for as 1.
            seen += IsScriptedPadHeld(1, 5) ? 1 : 0;
        }
        return std::intptr_t{0};
    });
    d.Initialise(0);
    d.SetTimer(1, 50);
    // The step moves the dialog's clock while the pad is held, far enough for the 50 ms timer to
    // poll twice. Both polls must find it held.
    ApplyStep(d, steps->front());
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(IsScriptedPadHeld(1, 5)) << "let go after the step";
}

TEST(DialogLayerTest, AChildDialogRunsOnItsParentsClock) {
    int ticks = 0;
    CDialog parent(Template({}), nullptr);
    // Declared after its parent and therefore destroyed before it.
    CDialog child(
        Template({}),
        [&](CDialog&, std::uint32_t m, std::uint64_t, std::intptr_t) {
            ticks += m == WM_TIMER ? 1 : 0;
            return std::intptr_t{0};
        },
        nullptr, &parent);
    parent.AttachChild(&child);
    child.Initialise(0);
    child.SetTimer(100, 16);
    // Only the parent's clock is moved. 48 ms at a period of 16 gives the child three ticks.
    parent.AdvanceClock(48);
    EXPECT_EQ(ticks, 3);
    // Once detached, the child no longer follows the parent, so the same 48 ms add nothing.
    parent.DetachChild(&child);
    parent.AdvanceClock(48);
    EXPECT_EQ(ticks, 3);
}

TEST(DialogLayerTest, ScriptedDialogEndsWithItsResultAndLogsItsControls) {
    // Sections are matched by the dialog's caption. "Other" comes first but does not fit, so its
    // button 2 must not be pressed; the dialog "Test" takes the second section.
    SetDialogScript(
        "# answers\n"
        "dialog Other\n"
        "button 2\n"
        "dialog Test\n"
        "check 5 1\n"
        "set 6 128\n"
        "text 9 abc\n"
        "button 1\n");
    auto track = MakeControl(6, ControlKind::TrackBar, "", {10, 30, 110, 44});
    CDialog d(Template({MakeControl(5, ControlKind::Check, "c", {10, 10, 80, 20}), track,
                        MakeControl(9, ControlKind::Edit, "", {10, 50, 100, 64}),
                        MakeControl(1, ControlKind::Button, "OK", {10, 90, 60, 104})}),
              nullptr);
    // The range has to be set before the run, because the script moves the bar to 128.
    d.SendItem(6, TBM_SETRANGE, 1, static_cast<std::intptr_t>(MakeWParam(0, 255)));
    // The controls' states are logged with the debug switch only.
    ::setenv("TALVENIA_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunModal(d), IDOK);
    const std::string log = testing::internal::GetCapturedStderr();
    ::unsetenv("TALVENIA_TRACE");
    EXPECT_EQ(d.Item(5)->check, BST_CHECKED);
    // The script's "set" step drives the track bar, "check" the box and "text" the edit; they have
    // run before button 1 ends the dialog.
    EXPECT_EQ(d.Item(6)->trackPos, 128);
    EXPECT_EQ(d.GetItemText(9), "abc");
    EXPECT_NE(log.find("[dialog] Test -> 1"), std::string::npos) << log;
    EXPECT_NE(log.find("6 kind=6 check=0 pos=128"), std::string::npos) << log;

    // The section is used up: the same dialog again is cancelled, silently.
    CDialog again(Template({}), nullptr);
    testing::internal::CaptureStderr();
    // With no section left to answer it, the dialog ends as cancelled instead of waiting for
    // input.
    EXPECT_EQ(RunModal(again), IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetDialogScript("");
}

}  // namespace
}  // namespace talvenia::dialog
