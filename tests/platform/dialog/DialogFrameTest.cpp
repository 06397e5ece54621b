/*
 * Checks a property sheet that pairs a tree with one page window, the frame classes that tie a
 * dialog to an object, and the helper for an owner-drawn list box. For the sheet, an owner dialog
 * with two placeholder controls passes its messages to the sheet first and records the page
 * notifications that are left over. Templates must be registered and the owner initialised before
 * the sheet is created, and the sheet is cleared when the owner is destroyed. Expected failures
 * are counted through the dialog reporter, which is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/Controls.h"
#include "platform/dialog/DialogReport.h"
#include "platform/dialog/Dlgframe.h"
#include "platform/dialog/DrawLB.h"
#include "platform/dialog/ListPropSheet.h"
#include "platform/input/VirtualKey.h"

namespace talvenia::dialog {
namespace {

constexpr int kTree = 100, kPage = 101, kBlank = 900, kPageTemplate = 901;
// A message in the WM_APP range, which is left to applications, so it cannot be mistaken for a
// system message.
constexpr std::uint32_t kNotify = WM_APP + 5;

ControlTemplate Ctl(int id, ControlKind kind, Rect du) {
    return MakeControl(id, kind, "", du, false);
}

DialogTemplate Sized(std::vector<ControlTemplate> controls) {
    return MakeTemplate("sheet", 300, 200, std::move(controls));
}

// Counts the reports "error" while it lives.
struct Errors {
    int count = 0;
    DialogReporter previous;
    Errors() {
        // The reporter captures this, so the object must stay at its address until the destructor
        // has put the previous reporter back.
        previous = SetDialogReporter([this](const char*, int, DialogReportLevel, const char* text) {
            if (std::string(text) == "error")
                ++count;
        });
    }
    ~Errors() { SetDialogReporter(std::move(previous)); }
};

// Both sides of a page switch can be steered from a test: the pages answer kNotify with
// pageAnswer_, the owner with ownerAnswer_, and a 1 from either keeps the current page.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplate(kBlank, Sized({}));
        RegisterDialogTemplate(kPageTemplate, Sized({Ctl(1, ControlKind::Static, {0, 0, 40, 10})}));
        owner_ = std::make_unique<CDialog>(
            Sized({Ctl(kTree, ControlKind::Placeholder, {0, 0, 80, 200}),
                   Ctl(kPage, ControlKind::Placeholder, {90, 0, 300, 200})}),
            [this](CDialog& w, std::uint32_t m, std::uint64_t wp,
                   std::intptr_t lp) -> std::intptr_t {
                std::intptr_t result = 0;
                // The sheet comes first. If it takes the message, its result is the owner's answer
                // and the code below does not see the message.
                if (sheet_.HandleOwnerMessage(w, m, wp, lp, &result))
                    return result;
                if (m == WM_DESTROY)
                    sheet_.Clear();
                if (m == kNotify) {
                    codes_.push_back(reinterpret_cast<const PageNotification*>(lp)->code);
                    return ownerAnswer_;
                }
                return 0;
            });
        owner_->Initialise(0);
        ASSERT_TRUE(sheet_.Create(*owner_, kTree, kPage, kBlank, kNotify));
    }

    // Builds a valid description that a test can spoil in one place. A parent of -1 puts the page
    // at the top of the tree; a null name goes with length 0.
    PageDescription Page(std::uint32_t id, std::int32_t parent = -1, const char* name = "p") {
        PageDescription d;
        d.id = id;
        d.parent = parent;
        d.name = name;
        d.nameLength = name != nullptr ? static_cast<std::uint32_t>(std::string(name).size()) : 0;
        d.templateId = kPageTemplate;
        d.pageProc = [this](CDialog&, std::uint32_t m, std::uint64_t,
                            std::intptr_t) -> std::intptr_t {
            if (m == WM_INITDIALOG)
                ++inits_;
            return m == kNotify ? pageAnswer_ : 0;
        };
        // The value tells pages apart later: page 3 carries 43 and page 7 carries 47.
        d.userValue = 40 + static_cast<std::intptr_t>(id);
        return d;
    }

    CListPropSheet sheet_;  // outlives its owner, which clears it as it goes
    std::unique_ptr<CDialog> owner_;
    std::vector<int> codes_;
    int inits_ = 0;
    std::intptr_t pageAnswer_ = 0;
    std::intptr_t ownerAnswer_ = 0;
};

TEST_F(SheetTest, AddPageRefusesBadIdsAndNamesNamelessPages) {
    Errors errors;
    // One more than 0xFFFF, the largest 16-bit value.
    const PageDescription big = Page(0x10000);
    EXPECT_FALSE(sheet_.AddPage(&big));
    const PageDescription orphan = Page(3, 44);
    EXPECT_FALSE(sheet_.AddPage(&orphan));
    const PageDescription five = Page(5);
    EXPECT_TRUE(sheet_.AddPage(&five));
    EXPECT_FALSE(sheet_.AddPage(&five)) << "a second id 5";
    EXPECT_FALSE(sheet_.AddPage(nullptr));
    // One report for each refusal: the large id, the unknown parent 44, the second 5 and the null
    // description.
    EXPECT_EQ(errors.count, 4);
    // Without a name the sheet makes the label from the id, giving "item 7". Parent 5 has to be in
    // the sheet already.
    const PageDescription nameless = Page(7, 5, nullptr);
    ASSERT_TRUE(sheet_.AddPage(&nameless));
    const auto items = VisibleTreeItems(*sheet_.Tree());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->text, "item 7");
    EXPECT_EQ(items[1]->parent, items[0]->handle);

    PageDescription back;
    // The id is the key of the lookup; GetPage fills in the rest.
    back.id = 7;
    ASSERT_TRUE(sheet_.GetPage(&back));
    EXPECT_EQ(back.userValue, 47);
    EXPECT_EQ(back.parent, 5);
}

TEST_F(SheetTest, SelectionReselectionReloadAndVeto) {
    // Added out of id order, so that the first page by id (3) and the first item in the tree (9)
    // are different pages.
    for (std::uint32_t id : {9u, 3u, 5u}) {
        const PageDescription d = Page(id);
        ASSERT_TRUE(sheet_.AddPage(&d));
    }
    ASSERT_NE(sheet_.PageWindow(), nullptr) << "the blank page";
    ASSERT_TRUE(sheet_.SelectPage(-1));
    EXPECT_EQ(sheet_.GetCurrentPageId(), 3) << "the first page in id order";
    // Code 1 asks before the switch and can be refused; code 2 follows once the switch goes ahead.
    EXPECT_EQ(codes_, (std::vector<int>{1, 2}));
    EXPECT_EQ(inits_, 1);
    EXPECT_EQ(sheet_.PageWindow()->UserValue(), 43);

    const CDialog* shown = sheet_.PageWindow();
    ASSERT_TRUE(sheet_.SelectPage(3));
    EXPECT_EQ(sheet_.PageWindow(), shown);
    EXPECT_EQ(inits_, 1) << "reselecting does nothing";
    ASSERT_TRUE(sheet_.ReloadPage());
    EXPECT_EQ(inits_, 2) << "a reload re-creates the page";

    // The page answers code 1 with 1: it stays.
    pageAnswer_ = 1;
    codes_.clear();
    // A refused switch still returns true, so a caller has to compare the current page id to learn
    // whether the page changed.
    EXPECT_TRUE(sheet_.SelectPage(9));
    EXPECT_EQ(sheet_.GetCurrentPageId(), 3);
    EXPECT_TRUE(codes_.empty()) << "the owner is not asked after the page refused";
    pageAnswer_ = 0;
    ownerAnswer_ = 1;
    // Now the page agrees and the owner refuses, with the same outcome.
    sheet_.SelectPage(5);
    EXPECT_EQ(sheet_.GetCurrentPageId(), 3);
    ownerAnswer_ = 0;
    Errors errors;
    // Unlike a refusal, an unknown id returns false and is reported.
    EXPECT_FALSE(sheet_.SelectPage(77));
    EXPECT_EQ(errors.count, 1);

    // A click on the tree switches the page inside the owner's frame.
    const Control& tree = *sheet_.Tree();
    const int x = tree.rect.left + 8, y = tree.rect.top + 2 + 3;
    // Hover, press and release, with a frame after each so that the dialog takes in every pointer
    // state.
    for (const bool down : {false, true, false}) {
        owner_->SetPointer(x, y, down);
        owner_->Frame(0.016f);
    }
    EXPECT_EQ(sheet_.GetCurrentPageId(), 9) << "the first item in the tree";
    owner_->Frame(0.016f);

    sheet_.Clear();
    EXPECT_EQ(sheet_.PageWindow(), nullptr);
    EXPECT_EQ(owner_->Item(kTree), nullptr);
}

TEST(SheetCreateTest, AMissingPlaceholderIsReported) {
    Errors errors;
    CDialog owner(Sized({}), nullptr);
    CListPropSheet sheet;
    EXPECT_FALSE(sheet.Create(owner, kTree, kPage, kBlank, kNotify));
    // Both placeholders are absent, but the failure is reported once.
    EXPECT_EQ(errors.count, 1);
}

class Guarded : public CDlgframe {
public:
    bool allow = false;
    bool CanClose(CDialog&) override { return allow; }
};

class Std : public CDlgframeStd {
public:
    int frames = 0;
    void OnInitFrame(CDialog&, CGdiFont& font) override {
        ++frames;
        height = font.Height();
    }
    std::int32_t height = 0;
};

TEST(DlgframeTest, CanCloseFalseIgnoresEscapeAndTheCloseBox) {
    Guarded frame;
    CDialog d(Sized({}), &CDlgframe::DialogProc);
    // DialogProc finds its frame object through this initial value, so the frame is declared
    // before the dialog and outlives it.
    d.Initialise(reinterpret_cast<std::intptr_t>(&frame));
    d.KeyDown(vk::kEscape);
    d.Send(WM_CLOSE);
    EXPECT_FALSE(d.Ended());
    frame.allow = true;
    d.Send(WM_CLOSE);
    EXPECT_TRUE(d.Ended());
    // The plain frame closes with 0, where the standard frame of the next test closes with
    // IDCANCEL.
    EXPECT_EQ(d.Result(), 0);
}

TEST(DlgframeTest, StandardFrameEndsOneTwoTwo) {
    struct Case {
        std::uint32_t message;
        std::uint64_t wparam;
        int result;
    };
    // IDOK is 1 and IDCANCEL is 2; closing the window counts as cancelling.
    for (const Case c : {Case{WM_COMMAND, IDOK, IDOK}, Case{WM_COMMAND, IDCANCEL, IDCANCEL},
                         Case{WM_CLOSE, 0, IDCANCEL}}) {
        Std frame;
        CDialog d(Sized({}), &CDlgframe::DialogProc);
        d.Initialise(reinterpret_cast<std::intptr_t>(&frame));
        EXPECT_EQ(frame.frames, 1);
        EXPECT_EQ(frame.height, 12);
        EXPECT_NE(frame.Font().Handle(), nullptr);
        EXPECT_EQ(frame.Font().HeightPlusOne(), 13);
        d.Send(c.message, c.wparam, 0);
        EXPECT_TRUE(d.Ended());
        EXPECT_EQ(d.Result(), c.result) << c.message << " " << c.wparam;
    }
}

TEST(DrawLBTest, ItemsCarryTheirValuesAndTheFunctionsGetThem) {
    CDialog d(Sized({Ctl(50, ControlKind::ListBox, {0, 0, 100, 100})}), nullptr);
    d.Initialise(0);
    std::vector<std::intptr_t> drawn;
    int measuredWith = 0;
    CDrawLB lb;
    EXPECT_FALSE(lb.Attach(nullptr, nullptr, nullptr, 0));
    // The draw function must see 9, the context set after attaching, and not the 77 passed here.
    ASSERT_TRUE(lb.Attach(
        d.Item(50),
        [&](MeasureItemRecord* r, int h) {
            measuredWith = h;
            r->itemHeight = 20;
        },
        [&](DrawItemRecord*, std::intptr_t context, std::intptr_t data) {
            EXPECT_EQ(context, 9);
            drawn.push_back(data);
        },
        77));
    lb.SetDrawContext(9);
    EXPECT_EQ(lb.AddItem(1234), 0);
    EXPECT_EQ(lb.AddItem(5678), 1);
    EXPECT_EQ(d.SendItem(50, LB_GETITEMDATA, 1), 5678);
    MeasureItemRecord m;
    // The record's height, 16, is handed to the measure function as its second argument; the 20 it
    // writes stays in the record.
    m.itemHeight = 16;
    lb.OnMeasureItem(&m);
    EXPECT_EQ(measuredWith, 16);
    EXPECT_EQ(m.itemHeight, 20);
    DrawItemRecord r;
    // Only the item data is filled in: the draw function gets its value from the record, not from
    // a row looked up in the list.
    r.itemData = 5678;
    lb.OnDrawItem(&r);
    EXPECT_EQ(drawn, (std::vector<std::intptr_t>{5678}));
    lb.Detach();
    EXPECT_EQ(d.SendItem(50, LB_GETCOUNT), 0) << "detaching empties the list";
    EXPECT_FALSE(d.Item(50)->proc) << "and gives the list its procedure back";
}

}  // namespace
}  // namespace talvenia::dialog
