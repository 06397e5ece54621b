/*
 * Opens debug list windows on a simulated dialog platform and checks their saved layout, header
 * tips, owner messages, row handling and custom drawing. The fixture points the save folder at a
 * temporary directory and replaces the owner channel with lambdas, so messages meant for the owner
 * land in vectors and its focus is a plain flag. Tests move the window on by hand: they send
 * messages, run frames or advance the clock, then read the window, the captured reports or the
 * layout file. LoadLayout has to come before a save, because it gives the window its file path.
 */
#include "engine/debugwnd/DebugListWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/save/SaveFolder.h"
#include "fixtures/Bytes.h"
#include "fixtures/DebugLayoutWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/Controls.h"

namespace talvenia::engine {
namespace {

// Records the data of deleted rows in the order the window hands it back, so a test can check both
// which rows were reported and when.
class Counting : public CDebugListWindow {
public:
    std::vector<std::intptr_t> deleted;
    void OnDeleteItem(std::intptr_t data) override { deleted.push_back(data); }
};

class DebugListWindowTest : public ::testing::Test {
protected:
    // The save folder is set before a window is opened, since the layout file is looked for
    // beneath it. The lambdas capture this, so the channel may be installed only while the fixture
    // lives; TearDown puts the previous one back.
    void SetUp() override {
        SetSaveFolderPath(dir_.path().string() + "/");
        DebugOwnerChannel channel;
        channel.hasFocus = [this](platform::WindowHandle) { return ownerFocused_; };
        channel.post = [this](platform::WindowHandle, std::uint32_t m) { posted_.push_back(m); };
        channel.send = [this](platform::WindowHandle, std::uint32_t m) { sent_.push_back(m); };
        channel.focus = [](platform::WindowHandle) {};
        previous_ = SetDebugOwnerChannel(channel);
    }
    void TearDown() override {
        SetDebugOwnerChannel(previous_);
        SetSaveFolderPath("");
    }

    // Opens with the class name "test", from which the layout file gets its name dbw-test.ini.
    // 0x8123 is the message the owner should receive, and the tests compare posted_ and sent_
    // against it.
    bool Open(CDebugListWindow& w, int width = 300, std::uint32_t timer = 0) {
        return w.OpenWindow(Owner(), width, 200, "test", Columns(), {}, 0x8123, timer);
    }
    static std::vector<DebugColumn> Columns() {
        return {{"a", 160, 0}, {"b", 120, 0}, {"c", 50, 1}};
    }
    // The owner only has to be a non-null handle that stays the same for the test. The channel's
    // lambdas ignore its value, so the address of a member will do.
    platform::WindowHandle Owner() {
        return reinterpret_cast<platform::WindowHandle>(&ownerFocused_);
    }
    std::string LayoutFile() const { return dir_.File("dbw-test.ini"); }
    // Lists the widths by column index, not by position on screen: after a drag to order 2, 0, 1
    // the first value is still that of column "a".
    static std::vector<int> Widths(const CDebugListWindow& w) {
        std::vector<int> out;
        for (const auto& c : w.List()->columns)
            out.push_back(c.width);
        return out;
    }

    fixtures::TempDir dir_;
    fixtures::ReportCapture reports_;
    DebugOwnerChannel previous_;
    bool ownerFocused_ = true;
    std::vector<std::uint32_t> posted_, sent_;
};

TEST_F(DebugListWindowTest, SavedLayoutRoundTripsAndHasItsSize) {
    {
        CDebugListWindow w;
        ASSERT_TRUE(Open(w));
        // The load fails for lack of a file, yet it must be called: it leaves the window with the
        // path that SaveLayout needs below.
        EXPECT_FALSE(w.LoadLayout()) << "no file yet";
        EXPECT_TRUE(reports_.Contains("ini file open failed. : "));
        w.Window()->MoveTo(40, 50);
        dialog::TrackColumn(*w.List(), 1, 99);
        dialog::DragColumns(*w.List(), {2, 0, 1});
        ASSERT_TRUE(w.SaveLayout());
    }
    const fixtures::Bytes bytes = fixtures::ReadFileBytes(LayoutFile());
    // Three columns give 24 + 24 + 2 = 50 bytes: a fixed part, eight bytes for each column and two
    // at the end.
    EXPECT_EQ(bytes.size(), 24u + 8 * 3 + 2);
    fixtures::DebugLayout expected{40, 50, 300, 200, {160, 99, 50}, {2, 0, 1}};
    EXPECT_EQ(bytes, fixtures::DebugLayoutBytes(expected));

    CDebugListWindow w;
    ASSERT_TRUE(Open(w));
    ASSERT_TRUE(w.LoadLayout());
    // The layout stores position and size, the rectangle holds edges: 40 + 300 = 340 and 50 + 200
    // = 250.
    EXPECT_EQ(w.Window()->WindowRect(), (dialog::Rect{40, 50, 340, 250}));
    EXPECT_EQ(Widths(w), (std::vector<int>{160, 99, 50}));
    EXPECT_EQ(w.List()->order, (std::vector<int>{2, 0, 1}));
    // Tip areas are indexed by column while their position follows the display order. Column 2
    // comes first at 0 and is 50 wide, so column 0 starts at 50.
    EXPECT_EQ(w.HeaderTipAreas()[2].left, 0) << "the tips follow the order";
    EXPECT_EQ(w.HeaderTipAreas()[0].left, 50);
}

TEST_F(DebugListWindowTest, HeaderTipsFollowTheColumnsAfterAMove) {
    CDebugListWindow w;
    ASSERT_TRUE(
        w.OpenWindow(Owner(), 300, 200, "tips", Columns(), {"", "second column"}, 0x8123, 0));
    dialog::CDialog& window = *w.Window();
    // The first frame lets the window notice the pointer, the clock then runs through the
    // tooltip's initial delay, and the second frame brings up the text to be read.
    const auto tipAt = [&](int x) {
        window.SetPointer(x, 3, false);
        window.Frame(0.016f);
        window.AdvanceClock(dialog::kTooltipInitialMs);
        window.Frame(0.016f);
        return window.ShownTooltipText();
    };
    EXPECT_EQ(tipAt(10), "a") << "no tip text: the column's own";
    EXPECT_EQ(tipAt(170), "second column");
    // The first column made narrower: the tips move once the notice is handled.
    dialog::TrackColumn(*w.List(), 0, 100);
    window.AdvanceClock(0);
    // Column 1 now starts at 100 instead of 160, so x = 110, which lay in column 0 before, has to
    // show the second tip.
    EXPECT_EQ(w.HeaderTipAreas()[1].left, 100);
    EXPECT_EQ(tipAt(110), "second column");
}

// Each case writes a changed layout file and opens a fresh window on it. A refused file must leave
// the opened rectangle, widths and order untouched; an accepted one may still have single parts
// dropped, with a report saying so.
TEST_F(DebugListWindowTest, DamagedCopiesAreRefusedOrPartlyApplied) {
    const fixtures::DebugLayout good{10, 20, 400, 300, {70, 80, 90}, {1, 2, 0}};
    struct Case {
        const char* name;
        fixtures::Bytes bytes;
        bool loads;
        dialog::Rect rect;
        std::vector<int> widths;
        std::vector<int> order;
        const char* report;
    };
    fixtures::Bytes width = fixtures::DebugLayoutBytes(good);
    // Replaces the low byte of the first width, 70 becoming 75. The load still succeeds and 75 is
    // what the window shows.
    width[fixtures::kDebugLayoutColumnsOffset] = 75;  // outside the CRC
    fixtures::Bytes height = fixtures::DebugLayoutBytes(good);
    // 300 is 0x12C, so its low byte changes from 0x2C to 1. This field is covered by the CRC, and
    // the whole file is refused.
    height[fixtures::kDebugLayoutHeightOffset] = 1;
    fixtures::DebugLayout repeated = good;
    // Column 0 appears twice and column 1 is missing, so this is no permutation. Position, size
    // and widths are applied, but the order stays as opened.
    repeated.order = {0, 0, 2};
    fixtures::DebugLayout more = good;
    // Four stored columns against three in the window: the file is refused as a whole, although
    // its CRC holds.
    more.widths.push_back(5);
    more.order.push_back(3);
    // With two columns for a window of three, the rectangle is taken, the stored widths 33 and 44
    // are ignored, and the order 1, 0 is completed with the remaining column 2.
    fixtures::DebugLayout fewer{10, 20, 400, 300, {33, 44}, {1, 0}};
    fixtures::Bytes tag = fixtures::DebugLayoutBytes(good);
    tag[0] = 'X';
    fixtures::Bytes cut = fixtures::DebugLayoutBytes(good);
    cut.resize(cut.size() - 1);
    // A size no screen has, with a CRC that holds.
    fixtures::DebugLayout huge = good;
    // Width and height are each limited to kMaxClientExtent on loading, so the expected right and
    // bottom edges are 10 and 20 plus that limit.
    huge.width = huge.height = 0x40000;
    const dialog::Rect opened{0, 0, 300, 200}, stored{10, 20, 410, 320};
    const std::vector<int> openedWidths{160, 120, 50}, openedOrder{0, 1, 2};
    const std::vector<Case> cases = {
        {"width", width, true, stored, {75, 80, 90}, {1, 2, 0}, nullptr},
        {"height", height, false, opened, openedWidths, openedOrder, "ini file load failed."},
        {"order 0 0 2",
         fixtures::DebugLayoutBytes(repeated),
         true,
         stored,
         {70, 80, 90},
         openedOrder,
         "error"},
        {"more columns", fixtures::DebugLayoutBytes(more), false, opened, openedWidths, openedOrder,
         "ini file load failed."},
        {"fewer columns",
         fixtures::DebugLayoutBytes(fewer),
         true,
         stored,
         openedWidths,
         {1, 0, 2},
         "warning"},
        {"tag", tag, false, opened, openedWidths, openedOrder, "ini file load failed."},
        {"cut", cut, false, opened, openedWidths, openedOrder, "ini file load failed."},
        {"size past any screen",
         fixtures::DebugLayoutBytes(huge),
         true,
         {10, 20, 10 + dialog::kMaxClientExtent, 20 + dialog::kMaxClientExtent},
         {70, 80, 90},
         {1, 2, 0},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteFileBytes(LayoutFile(), c.bytes);
        // Reports of the previous case would otherwise satisfy the check for this one.
        reports_.Clear();
        CDebugListWindow w;
        ASSERT_TRUE(Open(w));
        EXPECT_EQ(w.LoadLayout(), c.loads);
        EXPECT_EQ(w.Window()->WindowRect(), c.rect);
        EXPECT_EQ(Widths(w), c.widths);
        EXPECT_EQ(w.List()->order, c.order);
        if (c.report != nullptr) {
            EXPECT_TRUE(reports_.Contains(c.report));
        }
        // The stored size is drawn with.
        EXPECT_NO_THROW(w.Window()->Frame(1.0f / 60));
    }
}

TEST_F(DebugListWindowTest, CloseHidesAndSavesDestroyDoesNot) {
    CDebugListWindow w;
    ASSERT_TRUE(Open(w));
    // Never loaded: no path, nothing saved.
    reports_.Clear();
    EXPECT_FALSE(w.SaveLayout());
    EXPECT_TRUE(reports_.Contains("no ini file name."));
    EXPECT_FALSE(std::filesystem::exists(LayoutFile()));

    // There is still no file to read, but the window now knows its path, which is what lets the
    // close below save.
    w.LoadLayout();
    reports_.Clear();
    w.Window()->Send(dialog::WM_CLOSE);
    EXPECT_FALSE(w.Window()->IsShown());
    EXPECT_FALSE(w.Window()->Ended());
    EXPECT_TRUE(reports_.Contains("debug window ini save."));
    EXPECT_TRUE(std::filesystem::exists(LayoutFile()));

    // The file is removed first so that a save during CloseWindow would show up as a new one.
    std::filesystem::remove(LayoutFile());
    w.CloseWindow();
    EXPECT_FALSE(std::filesystem::exists(LayoutFile()));
    EXPECT_EQ(w.Window(), nullptr);
    EXPECT_TRUE(Open(w)) << "the class was unregistered";
}

TEST_F(DebugListWindowTest, WidthMinusOneAddsTheMetricsToTheColumns) {
    CDebugListWindow w;
    ASSERT_TRUE(
        w.OpenWindow(Owner(), -1, 100, "wide",
                     {{"a", 160, 0}, {"b", 120, 0}, {"c", 50, 0}, {"d", 50, 0}, {"e", 50, 0}}, {},
                     kNoOwnerMessage, 0));
    // The columns add up to 160 + 120 + 3 * 50 = 430; the scroll bar, frame and edge metrics come
    // on top.
    EXPECT_EQ(w.Window()->ClientWidth(), 430 + kMetricHScroll + 4 * kMetricFrame + 2 * kMetricEdge);
    CDebugListWindow second;
    EXPECT_FALSE(second.OpenWindow(Owner(), 10, 10, "wide", {}, {}, kNoOwnerMessage, 0))
        << "the class name is taken";
    // The name is a free one here, so it is the null owner that gets the call refused.
    EXPECT_FALSE(second.OpenWindow(nullptr, 10, 10, "other", {}, {}, kNoOwnerMessage, 0));
}

TEST_F(DebugListWindowTest, TheTimerPostsOnlyWhileTheOwnerHasTheFocus) {
    CDebugListWindow w;
    ASSERT_TRUE(Open(w, 300, 100));
    w.Window()->AdvanceClock(300);
    // Open passed a timer value of 0, and the window still posts three times in 300 ms, once per
    // 100 ms.
    EXPECT_EQ(posted_, (std::vector<std::uint32_t>(3, 0x8123)));
    ownerFocused_ = false;
    w.Window()->AdvanceClock(300);
    EXPECT_EQ(posted_.size(), 3u);
    w.Window()->Send(dialog::WM_ACTIVATE);
    // The owner is without the focus at this point: activation sends its message regardless, and
    // through send rather than post.
    EXPECT_EQ(sent_, (std::vector<std::uint32_t>{0x8123})) << "activation asks once";
}

TEST_F(DebugListWindowTest, RowsKeepOneEmptyRowAndHandTheirDataBack) {
    Counting w;
    // -1 tells a window that has not been opened from an open one without rows, which gives 0.
    EXPECT_EQ(w.GetRowCount(), -1);
    ASSERT_TRUE(Open(w));
    EXPECT_EQ(w.GetRowCount(), 0);
    dialog::InsertRow(*w.List(), 0, "x", 11);
    dialog::InsertRow(*w.List(), 1, "y", 22);
    EXPECT_EQ(w.GetRowCount(), 2);
    EXPECT_TRUE(w.IsValidRow(1, 0));
    // Two rows hold data, so index 2 is the empty row at the end, which does not count as valid.
    // Row -1 passes only when the second argument is 1.
    EXPECT_FALSE(w.IsValidRow(2, 0));
    EXPECT_FALSE(w.IsValidRow(-1, 0));
    EXPECT_TRUE(w.IsValidRow(-1, 1));
    EXPECT_EQ(w.GetItemData(1), 22);
    w.Window()->SendItem(kDebugListId, dialog::LVM_DELETEITEM, 0);
    EXPECT_EQ(w.deleted, (std::vector<std::intptr_t>{11}));
    w.ResetRows();
    // Row 11 was handed back by the single deletion, so the reset adds just 22. The empty row
    // produces no entry of its own.
    EXPECT_EQ(w.deleted, (std::vector<std::intptr_t>{11, 22}));
    EXPECT_EQ(w.GetRowCount(), 0);
}

// A window that shows the lines with attached data on a background of
// their own, through its list's custom-draw notices.
class Marking : public CDebugListWindow {
public:
    // Custom draw runs in two stages: the answer to the prepaint notice asks for a notice per
    // item, without which the item branch would not be reached. Returning true marks the notice as
    // handled, so that *result is used.
    bool OnNotify(dialog::NotifyHeader* header, std::intptr_t* result) override {
        if (header->code != dialog::NM_CUSTOMDRAW)
            return false;
        auto* n = reinterpret_cast<dialog::CustomDrawNotify*>(header);
        *result = dialog::CDRF_DODEFAULT;
        if (n->stage == dialog::CDDS_PREPAINT) {
            *result = dialog::CDRF_NOTIFYITEMDRAW;
        } else if (n->stage == dialog::CDDS_ITEMPREPAINT && GetItemData(n->item) != 0) {
            // The notice takes colours as 0xBBGGRR while the picture holds 0xRRGGBB, so this value
            // is read back as 0xF0F0FF.
            n->textBackground = 0xFFF0F0;
            *result = dialog::CDRF_NEWFONT;
        }
        return true;
    }
};

TEST_F(DebugListWindowTest, ADerivedWindowColoursLinesThroughTheListsCustomDraw) {
    Marking w;
    ASSERT_TRUE(Open(w));
    dialog::Control& list = *w.List();
    dialog::InsertRow(list, 0, "plain", 0);
    dialog::InsertRow(list, 1, "with text", 42);
    dialog::CDialog& window = *w.Window();
    window.Frame(0.016f);
    const auto picture = window.Picture();
    ASSERT_GT(picture.width, 0u);
    // Samples the middle line of a row at x = 200, inside the second column, which starts at 160.
    // The mask drops the top byte so that only the colour is compared.
    const auto rowColour = [&](int row) {
        const int y = list.rect.top + dialog::ListHeaderHeight(list) +
                      row * dialog::ListRowHeight(list) + dialog::ListRowHeight(list) / 2;
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + 200] & 0xFFFFFF;
    };
    EXPECT_EQ(rowColour(0), 0xFFFFFFu);
    EXPECT_EQ(rowColour(1), 0xF0F0FFu) << "red 0xF0, green 0xF0, blue 0xFF";
    EXPECT_EQ(rowColour(2), 0xFFFFFFu) << "the empty row after the data";
}

TEST(DebugHelpersTest, FindLastCharWalksByCharacters) {
    // 0x5C is the trail byte of the first character, not a backslash.
    const char text[] =
        "\x95\x5C"
        "a\\b\\c";
    EXPECT_EQ(FindLastChar(text, '\\'), text + 5);
    EXPECT_EQ(FindLastChar("\x95\x5C", '\\'), nullptr);
    EXPECT_EQ(FindLastCharAlias("abc", 'z'), nullptr);
    EXPECT_EQ(FindLastChar(nullptr, 'a'), nullptr);
}

}  // namespace
}  // namespace talvenia::engine
