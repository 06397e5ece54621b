// Pictures of the dialog layer, drawn headless through the software device.
#include <gtest/gtest.h>

#include "fixtures/GoldenImage.h"
#include "platform/dialog/Controls.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogUtil.h"
#include "platform/input/VirtualKey.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

// Carries size and pixels over into the type that the golden comparison takes.
fixtures::Picture ToPicture(const gpu::PresentedImage& image) {
    return {image.width, image.height, image.pixels};
}

// Paints the owner-drawn parts: list items as coloured bars with their
// numbers, the button and the picture with edges.
std::intptr_t Painting(CDialog&, std::uint32_t m, std::uint64_t, std::intptr_t l) {
    // The height has to be written into the record itself; the 1 returned only says that the
    // message was handled.
    if (m == WM_MEASUREITEM) {
        reinterpret_cast<MeasureItemRecord*>(l)->itemHeight = 14;
        return 1;
    }
    if (m != WM_DRAWITEM)
        return 0;
    auto* r = reinterpret_cast<DrawItemRecord*>(l);
    // List rows arrive with their index. The button and the picture have no row and come with a
    // negative id, which leads to the other branch.
    if (r->itemId >= 0) {
        r->painter->Fill(r->rect, r->selected ? 0x3377CC : 0xFFFFFF);
        // The item data is the bar's colour. In a row 14 high the bar is 10 wide and 8 high, and
        // the number starts to the right of it.
        r->painter->Fill({r->rect.left + 2, r->rect.top + 3, r->rect.left + 12, r->rect.bottom - 3},
                         static_cast<std::uint32_t>(r->itemData));
        r->painter->Text({r->rect.left + 16, r->rect.top, r->rect.right, r->rect.bottom},
                         std::to_string(r->itemId), r->selected ? 0xFFFFFF : 0);
        if (r->focused)
            r->painter->FocusRect(r->rect);
    } else {
        r->painter->Fill(r->rect, 0xDDE8F0);
        // The flag is true for the button alone, so the button and the picture get different
        // edges.
        r->painter->Edge(r->rect, r->control->kind == ControlKind::OwnerButton);
        DrawRectOutline({r->rect.left + 4, r->rect.top + 4, r->rect.right - 4, r->rect.bottom - 4},
                        *r->painter, 0xAA2200);
    }
    return 1;
}

TEST(DialogGoldenTest, EveryControlKindWithFocusAndATooltip) {
    auto ok = MakeControl(1, ControlKind::Button, "OK", {190, 150, 240, 164});
    ok.isDefault = true;
    auto radio = MakeControl(13, ControlKind::Radio, text::Cp932("大 (&L)"), {14, 44, 80, 54});
    // The group flag starts a radio group here; the radio with id 14 has no flag and so belongs to
    // the same group.
    radio.group = true;
    auto ticks = MakeControl(20, ControlKind::TrackBar, "", {90, 14, 190, 28});
    ticks.style = kStyleTicks;
    auto vertical = MakeControl(21, ControlKind::TrackBar, "", {196, 10, 210, 70});
    vertical.style = kStyleVertical | kStyleTicks;
    DialogTemplate t;
    t.caption = "controls";
    t.width = 250;
    t.height = 170;
    // In a caption & marks the mnemonic and && stands for a plain ampersand, so "&Check && more"
    // reads "Check & more" with the C marked.
    t.controls = {
        MakeControl(10, ControlKind::Static, text::Cp932("名前 (&N):"), {8, 4, 80, 12}),
        MakeControl(11, ControlKind::Check, "&Check && more", {8, 14, 80, 24}),
        MakeControl(12, ControlKind::GroupBox, "Size", {8, 28, 84, 72}),
        radio,
        MakeControl(14, ControlKind::Radio, text::Cp932("小 (&S)"), {14, 56, 80, 66}),
        ticks,
        vertical,
        MakeControl(22, ControlKind::Edit, "", {90, 34, 190, 46}),
        MakeControl(30, ControlKind::ListView, "", {8, 76, 130, 120}),
        MakeControl(31, ControlKind::TreeView, "", {136, 76, 210, 120}),
        MakeControl(32, ControlKind::ListBox, "", {8, 124, 80, 164}),
        MakeControl(33, ControlKind::OwnerButton, "", {86, 124, 130, 144}),
        MakeControl(34, ControlKind::Picture, "", {136, 124, 180, 164}),
        ok,
        MakeControl(2, ControlKind::Button, text::Cp932("キャンセル"), {190, 132, 240, 146}),
    };
    CDialog d(t, &Painting);
    d.Initialise(0);
    d.SendItem(11, BM_SETCHECK, 1);
    d.SendItem(14, BM_CLICK);
    for (int id : {20, 21}) {
        // The range is packed into one value, minimum in the low word and maximum in the high
        // word. With a tick every 43, the steps from 0 fall on 43, 86, 129, 172 and 215.
        d.SendItem(id, TBM_SETRANGE, 1, static_cast<std::intptr_t>(MakeWParam(0, 255)));
        d.SendItem(id, TBM_SETTICFREQ, 43);
        d.SendItem(id, TBM_SETPOS, 1, 100);
    }
    Control& list = *d.Item(30);
    InsertColumn(list, 0, {text::Cp932("名前"), 70, 0});
    InsertColumn(list, 1, {"n", 30, 2});
    InsertColumn(list, 2, {"hp", 30, 1});
    list.gridLines = true;
    for (int row = 0; row < 3; ++row) {
        InsertRow(list, row, row == 0 ? text::Cp932("アリス") : "Bob", row);
        SetCellText(list, row, 1, std::to_string(row + 1));
        SetCellText(list, row, 2, std::to_string(100 * (row + 1)));
    }
    // The coloured cell is in row 1 and the selection goes to row 2, so the selection does not
    // cover the colour.
    SetCellBackground(list, 1, 1, 0xFFCC66);
    ClickRow(list, 2);
    Control& tree = *d.Item(31);
    const auto top = InsertTreeItem(tree, 0, text::Cp932("画面"), 1);
    // The handle of the first item makes this one its child, while "Keys" goes in with parent 0
    // and stands at the top level.
    InsertTreeItem(tree, top, text::Cp932("音"), 2);
    const auto keys = InsertTreeItem(tree, 0, "Keys", 3);
    SelectTreeItem(tree, keys);
    // The value added to the list is what Painting later receives as item data and fills the bar
    // with.
    for (std::uint32_t colour : {0xCC3333u, 0x33AA33u, 0x3333CCu})
        d.SendItem(32, LB_ADDSTRING, 0, colour);
    d.SendItem(32, LB_SETCURSEL, 1);
    // Focus in the edit, with text and an input-method composition.
    d.SetFocus(d.Item(22));
    d.TypeText(text::Cp932("日本abc"));
    d.SetComposition(text::Cp932("かな"));
    // A tooltip over the OK button.
    const TooltipPtr tip = CreateTooltip(&d);
    ASSERT_TRUE(AddTooltipTool(tip.get(), d.Item(1), text::Cp932("決定して閉じます")));
    const Rect r = d.Item(1)->rect;
    d.SetPointer(r.left + 4, r.top + 4, false);
    d.Frame(0.016f);
    // The frame before this has seen the pointer over the button; the clock then moves on by the
    // whole delay, so that the next frame can open the tooltip.
    d.AdvanceClock(kTooltipInitialMs);
    d.Frame(0.016f);
    d.Frame(0.016f);  // a new window is sized in its first frame, shown in the next
    // Makes sure that the tooltip is up before the picture is compared, so a missing one is
    // reported as such and not as a difference in pixels.
    ASSERT_EQ(d.ShownTooltip(), d.Item(1));
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-controls", ToPicture(d.Picture())));
}

// A focused edit shows its selection white on blue; an edit too narrow for
// its text is scrolled so that the caret at its end stays in sight.
TEST(DialogGoldenTest, AnEditShowsItsSelectionAndKeepsItsCaretInSight) {
    DialogTemplate t;
    t.caption = "edits";
    t.width = 120;
    t.height = 40;
    t.controls = {MakeControl(20, ControlKind::Edit, "", {6, 6, 114, 18}),
                  MakeControl(21, ControlKind::Edit, "", {6, 22, 50, 34})};
    CDialog d(t, nullptr);
    d.Initialise(0);
    // Twenty characters go into the narrow edit, far more than its 44 units of width can show.
    ASSERT_TRUE(d.SetItemText(21, "0123456789abcdefghij"));
    d.SetFocus(d.Item(20));
    d.TypeText(text::Cp932("日本語abc"));
    // The first Left only moves the caret, to just before "c". The three with Shift then run over
    // "b", "a" and "語", so the selection is "語ab" and mixes single-byte and double-byte
    // characters.
    d.KeyDown(vk::kLeft);
    d.KeyDown(vk::kLeft, false, true);
    d.KeyDown(vk::kLeft, false, true);
    d.KeyDown(vk::kLeft, false, true);
    d.Frame(0.016f);
    d.Frame(0.016f);
    EXPECT_TRUE(fixtures::MatchesGolden("dialog-edit-selection", ToPicture(d.Picture())));
}

}  // namespace
}  // namespace talvenia::dialog
