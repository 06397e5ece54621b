/*
 * Drives the popup menu as a user would, with simulated pointer moves, buttons and key commands,
 * and checks layout, focus, submenus, closing and drawing. The fixture builds one menu with a
 * submenu; OpenPopupMenu turns it into a task whose work holds a container of widgets. The opener
 * hears from the popup through reports: {1, command} asks whether it may close, with the test's
 * answer as the reply, and {0, id} tells that it ended, with id 0 when nothing was chosen. Closing
 * takes effect in the next frame, so tests call Step between two openings.
 */
#include "engine/tray/PopupMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Surface.h"
#include "engine/save/SystemInf.h"
#include "fixtures/InterfaceArt.h"

namespace talvenia::engine {

namespace {

using namespace uitest;
using GsMenu::CTWork_PopupMenu;

// The sound hook is a plain function and can't carry state, so its record lives in this static. It
// outlasts a single test, which is why SetUp clears it.
std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}
bool RecordSound(std::int32_t index) {
    Sounds().push_back(index);
    return true;
}

GsMenuEntry Entry(std::uint32_t id, std::uint32_t flags = 0) {
    GsMenuEntry e{};
    e.id = id;
    e.flags = flags;
    return e;
}

// The ids of the widgets, top level first.
constexpr std::uint16_t kTopEdge = 0xFFFF, kA = 0xFFFE, kSep = 0xFFFD, kB = 0xFFFC, kC = 0xFFFB,
                        kD = 0xFFFA, kBottom = 0xFFF9, kSubTop = 0xFFF8, kE = 0xFFF7, kF = 0xFFF6,
                        kSubBottom = 0xFFF5;

// Provides the menu and its image and opens the popup on request. The menu is a member because the
// request holds only a pointer to it.
class PopupMenuTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        Sounds().clear();
        GsMenu::SetMenuSoundFunc(&RecordSound);
        // The image has to exist before LoadMenuResources, which fails without it.
        WriteMember("wnd", "MenuBase.png", fixtures::MenuBasePng());
        ASSERT_EQ(GsMenu::LoadMenuResources(), S_OK);
        // A (1), separator, B (2, greyed), C (3, checkable, checked),
        // D (4) with the submenu E (5), F (6).
        ASSERT_EQ(menu.InsertItem(~0u, &a), S_OK);
        const GsMenuEntry sep = Entry(0, GsMenu::kSeparator);
        ASSERT_EQ(menu.InsertItem(~0u, &sep), S_OK);
        const GsMenuEntry b = Entry(2, GsMenu::kGreyed);
        ASSERT_EQ(menu.InsertItem(~0u, &b), S_OK);
        const GsMenuEntry c = Entry(3, GsMenu::kCheckable | GsMenu::kChecked);
        ASSERT_EQ(menu.InsertItem(~0u, &c), S_OK);
        const GsMenuEntry d = Entry(4);
        ASSERT_EQ(menu.InsertItem(~0u, &d), S_OK);
        GsMenu::CMenu* sub = nullptr;
        // D is at position 4, counted from 0 with the separator included, and its id is 4 as well.
        ASSERT_EQ(menu.CreateSubMenu(4, &sub), S_OK);
        const GsMenuEntry e = Entry(5), f = Entry(6);
        ASSERT_EQ(sub->InsertItem(~0u, &e), S_OK);
        ASSERT_EQ(sub->InsertItem(~0u, &f), S_OK);
    }
    void TearDown() override {
        tasks_->controller.Clear();  // the popup's work goes before the tree
        // The hook and the menu image go only after the popup's work is gone, as the popup uses
        // both.
        GsMenu::SetMenuSoundFunc(nullptr);
        GsMenu::ReleaseMenuResources();
        PopupFixture::TearDown();
    }

    // Fields not set here are zero, so by default the first entry gets no focus and a new layer is
    // pushed.
    GsMenuOpenParam Request(std::int32_t x, std::int32_t y) {
        GsMenuOpenParam r{};
        r.x = x;
        r.y = y;
        r.control = &GsUIF::g_UIControl;
        r.containerId = 100;
        r.movePriority = 10;
        r.drawPriority = 10;
        r.menu = &menu;
        return r;
    }
    void Open(std::int32_t x = 100, std::int32_t y = 100) {
        const GsMenuOpenParam r = Request(x, y);
        ASSERT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), S_OK);
    }
    // Needs an open popup: after a failed lookup the result is null, and the callers use it
    // without a test.
    CTWork_PopupMenu* Work() {
        CTWork_PopupMenu* w = nullptr;
        EXPECT_EQ(GetTaskWork(popup, &w), S_OK);
        return w;
    }
    GsUIF::CItem* Widget(std::uint16_t id) { return Work()->GetContainer()->FindChild(id); }
    // All levels have widgets from the start, so a closed submenu is recognised by its disabled
    // widgets and not by missing ones.
    bool Enabled(std::uint16_t id) { return (Widget(id)->GetFlags() & GsUIF::kDisabled) == 0; }
    // The centre of a widget in screen pixels.
    void Point(std::uint16_t id) {
        const GsUIF::CItem* w = Widget(id);
        // Entries are 22 high but only 20 apart, so neighbours share two rows; the centre belongs
        // to one entry alone. For A at (101, 112) that is (173, 123).
        MoveTo(w->GetAbsoluteX() + w->GetWidth() / 2, w->GetAbsoluteY() + w->GetHeight() / 2);
    }

    GsMenuEntry a = Entry(1);
    GsMenu::CMenu menu;
    // Set by OpenPopupMenu and reset to null when the task is released, which the tests use as the
    // sign that the popup has ended.
    CTaskInfo* popup = nullptr;
};

struct Rect {
    std::int32_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};
// Lets a failed comparison print the four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

TEST_F(PopupMenuTest, LevelsAreLaidOutWithDownwardIdsAndLinks) {
    Open(100, 100);
    // Each widget starts two pixels above the end of the one before: A at 112 with height 22 puts
    // the separator at 132, and its height 12 puts B at 142. The submenu starts at 101 + 144 + 1 =
    // 246, with E level with D at 182 and its top edge 10 higher. Links run round the entries of a
    // level and skip the separator, so A leads down to B and D back to A.
    struct Case {
        std::uint16_t id;
        Rect rect;
        std::uint32_t up, down, left, right;
        bool enabled;
    } cases[] = {
        // The top level's left edge at x + 1, its first entry at y + 12.
        {kTopEdge, {101, 102, 144, 12}, kD, kA, kD, kA, true},
        {kA, {101, 112, 144, 22}, kD, kB, 0x30000, 0x30000, true},
        {kSep, {101, 132, 144, 12}, kA, kB, 0x30000, 0x30000, true},
        {kB, {101, 142, 144, 22}, kA, kC, 0x30000, 0x30000, true},
        {kC, {101, 162, 144, 22}, kB, kD, 0x30000, 0x30000, true},
        {kD, {101, 182, 144, 22}, kC, kA, 0x30000, kE, true},
        {kBottom, {101, 202, 144, 12}, kD, kA, kD, kA, true},
        // The submenu right of its entry, closed; left goes back to D.
        {kSubTop, {246, 172, 144, 12}, kF, kE, kF, kE, false},
        {kE, {246, 182, 144, 22}, kF, kF, kD, 0x30000, false},
        {kF, {246, 202, 144, 22}, kE, kE, kD, 0x30000, false},
        {kSubBottom, {246, 222, 144, 12}, kF, kE, kF, kE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        const GsUIF::CItem* w = Widget(c.id);
        // Stops here when a widget is missing, since the lines below dereference it.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ((Rect{w->GetAbsoluteX(), w->GetAbsoluteY(), w->GetWidth(), w->GetHeight()}),
                  c.rect);
        const GsUIFItemDesc& d = w->GetDesc();
        EXPECT_EQ(d.linkUp, c.up);
        EXPECT_EQ(d.linkDown, c.down);
        EXPECT_EQ(d.linkLeft, c.left);
        EXPECT_EQ(d.linkRight, c.right);
        EXPECT_EQ(Enabled(c.id), c.enabled);
    }
    // Seven widgets of the top level and four of the submenu, created together at the opening.
    EXPECT_EQ(Work()->GetContainer()->GetChildCount(), 11u);
    EXPECT_NE(Widget(kA)->GetFlags() & GsUIF::kGroupHead, 0u) << "the first entry heads";
    EXPECT_EQ(Widget(kE)->GetFlags() & GsUIF::kGroupHead, 0u);
    // Opening plays sound 3, once.
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{3});
}

TEST_F(PopupMenuTest, LevelsMoveToFitTheScreen) {
    // At the right edge the level opens left of x, and its submenu left of
    // its entry.
    Open(700, 100);
    // To the right the level would end at 701 + 144 = 845, beyond the 800 pixel screen, so it
    // takes x as its right edge. The submenu has no room on the right either and goes a further
    // 144 to the left.
    EXPECT_EQ(Widget(kA)->GetAbsoluteX(), 700 - 144);
    EXPECT_EQ(Widget(kE)->GetAbsoluteX(), 700 - 2 * 144);
    // Low on the screen the level ends at the bottom.
    GsMenu::ClosePopupMenu(popup);
    // ClosePopupMenu only requests the end; the frame releases the task, so that the next Open
    // starts without a popup.
    Step();
    Open(100, 590);
    // Unmoved, D would start at 590 + 82 = 672. It is the last entry that ends at 600, not the
    // bottom edge below it.
    EXPECT_EQ(Widget(kD)->GetAbsoluteY() + 22, 600);

    // A menu taller than the screen starts at the top.
    GsMenu::ClosePopupMenu(popup);
    Step();
    // Thirty more entries at 20 pixels each take 600 on their own, so the level can't fit in any
    // position.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(menu.InsertItem(~0u, &a), S_OK);
    Open(100, 300);
    EXPECT_EQ(Widget(kA)->GetAbsoluteY(), 0);
}

TEST_F(PopupMenuTest, HighlightingOpensAndClosesSubmenusAndKeysWalkThem) {
    Open();
    Point(kD);
    EXPECT_TRUE(Enabled(kE));
    // The count covers open submenus only; the top level isn't part of it.
    EXPECT_EQ(Work()->GetOpenLevelCount(), 1u);
    Point(kA);
    EXPECT_FALSE(Enabled(kE)) << "another entry of the parent level closes it";
    EXPECT_EQ(Work()->GetOpenLevelCount(), 0u);

    Point(kD);
    // Pointing at D opened the submenu but left the focus on D; only the right command moves it to
    // E.
    Press(kCmdRight);
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Widget(kE));
    EXPECT_EQ(Work()->GetCurrentLevel(), 1);
    Press(kCmdUp);
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Widget(kF)) << "wraps in the level";
    Press(kCmdLeft);
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Widget(kD));
    Press(kCmdDown);
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Widget(kA)) << "wraps past the bottom";
    Press(kCmdDown);
    // B is greyed, yet it still takes the focus.
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Widget(kB)) << "skips the separator";
    // Walking the menu tells the opener nothing.
    EXPECT_TRUE(reports.empty());
}

TEST_F(PopupMenuTest, PressOnTheOpenerDragAndReleaseChooses) {
    MoveTo(90, 90);
    Down(kCmdLeftButton);  // the press that opens the menu
    // The popup opens while the button is already down, so it sees a release without having seen
    // the press, and that release has to count as a choice.
    Open(90, 90);
    Point(kC);  // dragged there with the button held
    Up(kCmdLeftButton);
    EXPECT_EQ(reports, (std::vector<Report>{{0, 3}}));
    EXPECT_EQ(popup, nullptr) << "ended and released";
    // A choice plays sound 1.
    EXPECT_EQ(Sounds().back(), 1);
}

TEST_F(PopupMenuTest, GreyedEntriesAndSubmenuOpenersAreNeverChosen) {
    // A release over them chooses nothing and, like any release that chose
    // nothing, asks the opener; this opener keeps the popup open.
    answer = S_FALSE;
    Open();
    // The point lies inside B's rectangle, (101, 142) with 144 x 22.
    Click(150, 152);  // B
    EXPECT_EQ(reports, (std::vector<Report>{{1, kCmdLeftButton}}));
    Point(kD);
    Press(kCmdLeftButton);
    // The decide command on D adds no report, so the list still holds just the two releases: it
    // neither chooses D nor asks to close.
    Press(kCmdDecide);
    EXPECT_EQ(reports, (std::vector<Report>{{1, kCmdLeftButton}, {1, kCmdLeftButton}}));
    EXPECT_TRUE(popup->IsMoveEnabled());
    reports.clear();
    Point(kE);
    Press(kCmdDecide);
    // The same command on an entry without a submenu ends the popup with that entry's id.
    EXPECT_EQ(reports, (std::vector<Report>{{0, 5}}));
}

TEST_F(PopupMenuTest, AReleaseOverAGreyedEntryClosesWhenTheOpenerAgrees) {
    Open();
    Click(150, 152);  // B
    // The opener's answer isn't set to S_FALSE here, so the question is followed at once by the
    // end report with id 0.
    EXPECT_EQ(reports, (std::vector<Report>{{1, kCmdLeftButton}, {0, 0}}));
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(Sounds().back(), 2);
}

// Each action runs twice on the same popup, first with an opener that refuses and then with one
// that agrees. The reported value is the command that made the request.
TEST_F(PopupMenuTest, CloseRequestsAskTheOpener) {
    struct Case {
        const char* name;
        std::function<void(PopupMenuTest&)> act;
        std::uint32_t value;
    } cases[] = {
        {"release outside", [](PopupMenuTest& t) { t.Click(600, 500); }, 1},
        {"menu command", [](PopupMenuTest& t) { t.Press(kCmdMenu); }, 0x200},
        {"cancel, nothing focused", [](PopupMenuTest& t) { t.Press(kCmdCancel); }, 0x100},
        {"right release",
         [](PopupMenuTest& t) {
             t.MoveTo(600, 500);
             t.Press(kCmdRightButton);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        answer = S_FALSE;  // keep it open
        Open();
        Step();  // a task linked now first moves in the next frame
        c.act(*this);
        ASSERT_EQ(reports, (std::vector<Report>{{1, c.value}}));
        EXPECT_TRUE(popup->IsMoveEnabled());
        answer = S_OK;  // now let it close
        // Drops the opening sound, so that only the closing sound 2 is left to compare.
        Sounds().clear();
        c.act(*this);
        // The reports weren't cleared in between: the refused question, the granted one, then the
        // end.
        EXPECT_EQ(reports, (std::vector<Report>{{1, c.value}, {1, c.value}, {0, 0}}));
        EXPECT_EQ(Sounds(), std::vector<std::int32_t>{2});
        EXPECT_EQ(popup, nullptr);
    }
}

// Unlike cancel with nothing focused, this one doesn't ask the opener: the end report comes alone,
// without a {1, command} before it.
TEST_F(PopupMenuTest, CancelOnAFocusedEntryClosesAtOnce) {
    Open();
    Point(kA);
    Press(kCmdCancel);
    EXPECT_EQ(reports, (std::vector<Report>{{0, 0}}));
    EXPECT_EQ(Sounds().back(), 2);
}

TEST_F(PopupMenuTest, FocusFirstNeedsTheAutomaticSelection) {
    for (bool autoSelect : {false, true}) {
        SCOPED_TRACE(autoSelect);
        // focusFirst is set in both rounds, so the global setting alone decides whether A receives
        // the focus.
        g_SystemInf.SetAutoSelectDefault(autoSelect);
        GsMenuOpenParam r = Request(100, 100);
        r.focusFirst = 1;
        ASSERT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), S_OK);
        EXPECT_EQ(GsMenu::HasPopupMenuFocus(popup), autoSelect);
        EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), autoSelect ? Widget(kA) : nullptr);
        GsMenu::ClosePopupMenu(popup);
        Step();
    }
    // The setting is global and the last round left it true, so it is switched off for the tests
    // that follow.
    g_SystemInf.SetAutoSelectDefault(false);
}

TEST_F(PopupMenuTest, TheLayerIsPushedUnlessKept) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const std::int32_t before = GsUIF::g_UIControl.GetLayer();
        GsMenuOpenParam r = Request(100, 100);
        r.keepLayer = keep ? 1 : 0;
        ASSERT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), S_OK);
        // Without keepLayer the popup raises the control's layer by one; the destruction of its
        // work brings it back, as checked after the Step.
        EXPECT_EQ(GsUIF::g_UIControl.GetLayer(), keep ? before : before + 1);
        GsMenu::ClosePopupMenu(popup);
        // The task still exists right after the request to close.
        EXPECT_NE(popup, nullptr);
        Step();  // the node is released and its work destroyed
        EXPECT_EQ(popup, nullptr);
        EXPECT_EQ(GsUIF::g_UIControl.GetLayer(), before);
        EXPECT_EQ(GsUIF::g_UIControl.GetRootItem()->GetChildCount(), 0u) << "widgets gone";
    }
}

TEST_F(PopupMenuTest, AtMostTwentyLevelsOpen) {
    Open();
    fixtures::ReportCapture capture;
    // Calls OpenLevel directly and for the same entry each time, as the menu has only one submenu.
    // Every call up to the limit counts, and the 21st adds nothing.
    for (int i = 0; i < 21; ++i)
        Work()->OpenLevel(Widget(kD));
    EXPECT_EQ(Work()->GetOpenLevelCount(), GsMenu::kMaxOpenLevels);
    // Closing from level 0 drops all of them in one call and disables the submenu's widgets again.
    Work()->CloseLevels(0);
    EXPECT_EQ(Work()->GetOpenLevelCount(), 0u);
    EXPECT_FALSE(Enabled(kE));
}

TEST_F(PopupMenuTest, Refusals) {
    GsMenuOpenParam r = Request(0, 0);
    r.menu = nullptr;
    EXPECT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), E_INVALIDARG);
    r = Request(0, 0);
    r.control = nullptr;
    EXPECT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), E_INVALIDARG);
    EXPECT_EQ(GsMenu::OpenPopupMenu(&popup, opener, nullptr), E_INVALIDARG);

    // Without the menu image the opening fails and the task is disabled.
    GsMenu::ReleaseMenuResources();
    r = Request(0, 0);
    EXPECT_EQ(GsMenu::OpenPopupMenu(&popup, opener, &r), E_INVALIDARG);
    // A failed opening may still leave a task behind, so callers have to look at the result and
    // not at the pointer.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsMoveEnabled());

    EXPECT_FALSE(GsMenu::IsPopupMenu(nullptr));
    EXPECT_FALSE(GsMenu::IsPopupMenu(opener));
    // The disabled task still counts as a popup menu, since the check is about the kind of task
    // and not its state.
    EXPECT_TRUE(GsMenu::IsPopupMenu(popup));
    EXPECT_FALSE(GsMenu::HasPopupMenuFocus(nullptr));
    EXPECT_FALSE(GsMenu::HasPopupMenuFocus(opener));
    // Null and a task of another kind are accepted here; nothing is expected of these calls except
    // that they return.
    GsMenu::ClosePopupMenu(nullptr);
    GsMenu::ClosePopupMenu(opener);
}

// Entries with labels from the menu sheet; B's label is the sheet's white
// block, so its greyed alpha shows as the midpoint of white and ground.
TEST_F(PopupMenuTest, DrawnWithASubmenuOpenAndGreyedAndCheckedEntries) {
    for (std::uint32_t p = 0; p < menu.GetItemCount(); ++p) {
        GsMenuEntry e{};
        ASSERT_EQ(menu.GetItem(p, &e), S_OK);
        if (e.flags & GsMenu::kSeparator)
            continue;
        e.image = GsMenu::GetMenuImage();
        // Labels are stacked 14 pixels apart by menu position, and the separator uses up a row
        // too: D at position 4 is 56 below the top label.
        const std::int32_t v = fixtures::kMenuLabelTop + static_cast<std::int32_t>(p) * 14;
        // Each state of an entry gets the same cell, so the picture doesn't depend on which state
        // the popup picks.
        for (GsMenuEntry::SCell& c : e.cells)
            c = e.id == 2 ? GsMenuEntry::SCell{fixtures::kMenuWhiteX, fixtures::kMenuWhiteY}
                          : GsMenuEntry::SCell{0, v};
        e.width = e.id == 2 ? 16 : fixtures::kMenuLabelWidth;
        e.height = fixtures::kMenuLabelHeight;
        e.offsetX = 18;
        e.offsetY = 4;
        ASSERT_EQ(menu.SetItem(p, &e), S_OK);
    }
    Open(100, 100);
    Point(kD);  // opens the submenu
    // Moves into the submenu, which stays open because E belongs to it and isn't another entry of
    // the parent level.
    Point(kE);
    ASSERT_TRUE(Enabled(kE));
    const fixtures::Picture shot = Capture();
    EXPECT_TRUE(fixtures::MatchesGolden("popup-menu-submenu", shot));

    // B's label at (101 + 18, 142 + 4), its ground just left of it.
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
    };
    // Samples the label 4 pixels in from its left edge and the ground 2 pixels before it, on the
    // same row, so both have the same background.
    const std::uint32_t label = at(119 + 4, 146 + 10), ground = at(119 - 2, 146 + 10);
    for (int shift : {0, 8, 16}) {
        const int l = static_cast<int>((label >> shift) & 0xFF);
        const int g = static_cast<int>((ground >> shift) & 0xFF);
        // Greyed means alpha 128 of 255. Over a ground channel of 32, white gives (255 * 128 + 32
        // * 127) / 255 = 143; the tolerance of 2 allows for rounding in the blend.
        EXPECT_NEAR(l, (255 * 128 + g * 127) / 255, 2) << shift;
    }
}

// The capture pass (draw mode 2) draws the scene without the popup: a task
// drawn after it sees the first entry's pixel unpainted there.
TEST_F(PopupMenuTest, CapturedPicturesNeverShowThePopup) {
    // Reads the pixel at (150, 120), which lies inside entry A, and masks the top byte so that
    // only the colour is compared.
    const auto pixel = [] {
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        std::uint32_t v;
        std::memcpy(&v, s.Bits() + 120 * s.Pitch() + 150 * 4, 4);
        return v & 0xFFFFFFu;
    };
    // Draw priorities set the order: 1 for this background, 10 for the popup, 100 for the spy,
    // which thus sees what the popup has added.
    CTaskInfo* clear = tasks_->Add(nullptr, "clear", 0, true, 1);
    // Repaints the whole screen in each pass; otherwise the popup's pixels from an earlier pass
    // could still be there when the spy looks.
    tasktest::Work(clear)->draw = [](CTaskInfo*) {
        const gpu::Rect screen{0, 0, 800, 600};
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(
            draw2d::FillRectangle(&g_Graphics, &screen, 0, 0, 1.0f, 1.0f, 0.0f, 0x202020, 255, 0),
            S_OK);
        EXPECT_EQ(g_Graphics.EndScene(), S_OK);
        return TaskResult::Continue;
    };
    std::vector<std::pair<std::uint32_t, bool>> seen;  // draw mode, popup visible
    CTaskInfo* spy = tasks_->Add(nullptr, "spy", 0, true, 100);
    tasktest::Work(spy)->draw = [&](CTaskInfo*) {
        seen.emplace_back(GetDrawMode(), pixel() != 0x202020u);
        return TaskResult::Continue;
    };
    Open();            // draw priority 10: between the two
    CSurface picture;  // the fake device only counts the copy
    // The waiting surface makes the next Step draw twice, first in mode 2 for the capture and then
    // in mode 0 for the screen.
    ASSERT_EQ(tasks_->controller.AddCaptureSurface(&picture, nullptr), S_OK);
    Step();
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, bool>>{{2, false}, {0, true}}));
}

TEST_F(PopupMenuTest, MissingImageFailsTheLoad) {
    // SetUp has already loaded the image, so the failed load must also clear what was there
    // before.
    std::filesystem::remove(dir_.path() / "wnd" / "MenuBase.png");
    EXPECT_EQ(GsMenu::LoadMenuResources(), HR_FILE_NOT_FOUND);
    EXPECT_EQ(GsMenu::GetMenuImage(), nullptr) << "nothing half made is left";
}

}  // namespace

}  // namespace talvenia::engine
