/*
 * Drives the picture gallery through its task and widgets, as a player would, and checks the fixed
 * catalogue behind it. A test first sets which pictures were seen or viewed, then calls Enter(),
 * which runs the tasks until the gallery takes input, and then sends button events or key bits. An
 * event only asks for a change; the steps that follow carry it out. The last two tests need no
 * screen and work on the catalogue and the global save directly.
 */
#include "game/extras/AppendixCg.h"

#include <gtest/gtest.h>

#include <set>

#include "ExtrasFixture.h"
#include "game/extras/AppendixCgViewer.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

class AppendixCgTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        // The data is written here but read only after Enter(), so a test can still replace a
        // member or set flags in between.
        WriteGalleryData();
    }
    // The gallery shown and taking input, after the pictures seen were set.
    void Enter() {
        Root()->SetMoveFunc(&AppendixPartEntryCg, nullptr);
        // Both conditions are needed: the hub's fade is a task of its own, and a test that
        // captures the screen must not catch it halfway.
        ASSERT_TRUE(RunUntil([this] {
            return Cg() && Cg()->GetState() == CTWork_AppendixCg::kInput &&
                   !IsTaskAlive(Hub()->fadeTask);
        }));
    }
    CTWork_AppendixCg* Cg() { return Screen<CTWork_AppendixCg>(); }
    void Activate(GsUIF::CItem* item) {
        ButtonEvent(Cg()->GetRootItem(), item, GsUIF::kNotifyDecide);
    }
};

TEST_F(AppendixCgTest, ThumbnailsStandInAFourColumnGridCutFromTheirSheet) {
    Enter();
    ASSERT_EQ(Cg()->GetCurrentPageRecord()->count, 16);
    // Thumbnail 9 stands in column 1 of row 2, so it is at x 272 + 130 = 402 and y 90 + 200 = 290,
    // cut from left 585 + 102 = 687 and top 603 + 154 = 757. Cells are 102 by 77 apart but only
    // 100 by 75 is taken, so the 2 pixels between them don't show.
    for (std::int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const auto& t = Cg()->GetThumb(static_cast<std::uint32_t>(i));
        EXPECT_EQ(t.item->GetAbsoluteX(), 272 + 130 * (i % 4));
        EXPECT_EQ(t.item->GetAbsoluteY(), 90 + 100 * (i / 4));
        EXPECT_EQ(t.source.left, 585 + 102 * (i % 4));
        EXPECT_EQ(t.source.top, 603 + 77 * (i / 4));
        EXPECT_EQ(t.source.right - t.source.left, 100);
        EXPECT_EQ(t.source.bottom - t.source.top, 75);
        // Up from the top row to the first mode button, down from the bottom
        // row to the first page button; the sides to the category's tab.
        if (i < 4) {
            EXPECT_EQ(t.item->GetDesc().linkUp, 1u);
        }
        if (i >= 12) {
            EXPECT_EQ(t.item->GetDesc().linkDown, 3u);
        }
        if (i % 4 == 0) {
            EXPECT_EQ(t.item->GetDesc().linkLeft, 7u);
        }
    }
    // Category 2 has one page: down leads to the first mode button.
    Activate(Cg()->GetTab(2).item);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetCategory(), 2u);
    EXPECT_EQ(Cg()->GetThumb(15).item->GetDesc().linkDown, 1u);
}

TEST_F(AppendixCgTest, WithNothingSeenOnlyFramesShowAndAThumbnailOnlySounds) {
    Enter();
    for (std::uint32_t i = 0; i < 16; ++i)
        EXPECT_FALSE(Cg()->GetThumb(i).unlocked) << i;
    Rec().sounds.clear();
    Activate(Cg()->GetThumb(0).item);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{0});
    // Two steps give a viewer the chance to open, so that its absence means something.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetState(), CTWork_AppendixCg::kInput);
    EXPECT_EQ(Cg()->GetViewerTask(), nullptr);
}

TEST_F(AppendixCgTest, AJoinedViewWithOneOfItsPicturesSeenStaysHiddenAndUnmarked) {
    SetGlobalFlag(501);  // entry 9: one view of 501 above 502
    Enter();
    EXPECT_FALSE(Cg()->GetThumb(9).unlocked);
    // One picture of the view was seen and not viewed, which is enough for IsViewNew. The
    // thumbnail still shows no mark, so the mark also depends on the entry being unlocked.
    EXPECT_FALSE(Cg()->GetThumb(9).isNew);
}

// Follows one picture through the whole cycle: seen, so unlocked and new; viewed as soon as the
// viewer opens; and no longer new once the gallery is back at kInput. The thumbnail's own mark is
// checked after the return, as the gallery has to take over what the viewer changed in the save.
TEST_F(AppendixCgTest, TheMarkIsGoneOnceTheViewerHasClosed) {
    SetGlobalFlag(432);
    Enter();
    ASSERT_TRUE(Cg()->GetThumb(0).unlocked);
    ASSERT_TRUE(Cg()->GetThumb(0).isNew);
    Activate(Cg()->GetThumb(0).item);
    ASSERT_TRUE(RunUntil([this] { return Cg()->GetViewerTask() != nullptr; }, 5));
    EXPECT_TRUE(IsPictureViewed(432)) << "the first view is marked as it opens";
    // The key press below counts only once the viewer takes input, so this waits for the viewer's
    // state and not just for its task.
    ASSERT_TRUE(RunUntil([this] {
        auto* v = dynamic_cast<CTWork_AppendixCgViewer*>(Cg()->GetViewerTask()->GetWork());
        return v && v->GetState() == CTWork_AppendixCgViewer::kInput;
    }));
    ASSERT_TRUE(Step(50, 0x100));
    ASSERT_TRUE(RunUntil([this] { return Cg()->GetState() == CTWork_AppendixCg::kInput; }));
    EXPECT_TRUE(Cg()->GetThumb(0).unlocked);
    EXPECT_FALSE(Cg()->GetThumb(0).isNew);
    EXPECT_EQ(GsUIF::g_UIControl.GetLayer(), 0) << "the viewer's layer is gone";
}

TEST_F(AppendixCgTest, SwitchingPastTheLastCategoryWrapsToTheFirstAndBack) {
    Enter();
    Activate(Cg()->GetTab(14).item);
    ASSERT_TRUE(Step());
    ASSERT_EQ(Cg()->GetCategory(), 14u);
    // 0x800 switches forward and 0x400 back. The step with the key asks for the switch and the
    // next one, without a key, completes it.
    ASSERT_TRUE(Step(50, 0x800));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetCategory(), 0u);
    EXPECT_EQ(Cg()->GetPage(), 0u);
    ASSERT_TRUE(Step(50, 0x400));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetCategory(), 14u);
    EXPECT_EQ(Cg()->GetPage(), 0u);
    // Within a category the switches turn the pages: category 12 has four.
    Activate(Cg()->GetTab(12).item);
    ASSERT_TRUE(Step());
    // Category 12 was opened at page 0, so going back leaves it for category 11. Two switches
    // forward then lead to page 0 and on to page 1 of category 12.
    ASSERT_TRUE(Step(50, 0x400));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetCategory(), 11u);
    ASSERT_TRUE(Step(50, 0x800));
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step(50, 0x800));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Cg()->GetCategory(), 12u);
    EXPECT_EQ(Cg()->GetPage(), 1u);
    // The number names the thumbnail sheet and not the page's place in the category: the four
    // pages of category 12 use sheets 14 to 17.
    EXPECT_EQ(Cg()->GetCurrentPageRecord()->number, 15);
}

TEST_F(AppendixCgTest, TheCurrentTabOnlySounds) {
    Enter();
    Rec().sounds.clear();
    Activate(Cg()->GetTab(0).item);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{0});
    EXPECT_EQ(Cg()->GetState(), CTWork_AppendixCg::kInput);
}

TEST_F(AppendixCgTest, APageWithLockedUnlockedAndNewThumbnailsMatchesGolden) {
    // Picture 432 is entry 0, while 434 and 435 together belong to entry 2. With 433 already
    // viewed, the page shows unlocked thumbnails with and without the mark among locked ones.
    for (std::uint32_t n : {432u, 433u, 434u, 435u})
        SetGlobalFlag(n);
    SetPictureViewed(433);
    Enter();
    EXPECT_TRUE(Cg()->GetThumb(0).isNew);
    EXPECT_FALSE(Cg()->GetThumb(1).isNew);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("extras-gallery-page", Capture()));
}

// A thumbnail sheet larger than the room left for it in the atlas is cut
// at the atlas's edge instead of being written past it.
TEST_F(AppendixCgTest, AnOversizeThumbnailSheetIsCutAtTheAtlasEdgeAndReportedOnce) {
    // Has to come before Enter(), since it replaces the sheet that SetUp wrote.
    WriteMember("gd", "ApxCgThumb.4ag", fixtures::ApxCgThumbContainer(25, true));
    Enter();
    EXPECT_EQ(CountLines("cut at the texture's edge"), 1);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(AppendixCgTest, StatesAndTexturesBeyondTheirTablesAreRefused) {
    Enter();
    EXPECT_EQ(Cg()->SetState(13), E_INVALIDARG);
    EXPECT_EQ(Cg()->GetTexture(2), nullptr);
    EXPECT_NE(Cg()->GetTexture(1), nullptr);
    EXPECT_TRUE(capture_.Contains("error"));
}

// The catalogue's fixed shape: per category the pages, their sheet numbers
// and entry counts, the pictures and the entries with a voice.
TEST(AppendixCgRes, TheCatalogueHoldsItsCountsBoundsAndExamples) {
    // One row per category, in catalogue order. Numbers and entries run in parallel, one element
    // per page, and an entry count never exceeds the 16 thumbnails of a page.
    struct Category {
        std::vector<std::int32_t> numbers, entries;
        std::uint32_t pictures, voices;
    } expected[] = {
        {{0, 1}, {16, 9}, 63, 25},
        {{2, 3}, {16, 4}, 41, 20},
        {{4}, {16}, 37, 16},
        {{5, 6}, {16, 5}, 55, 21},
        {{7, 8}, {16, 1}, 38, 17},
        {{9, 10}, {16, 1}, 52, 17},
        {{11, 12, 13}, {16, 16, 8}, 82, 40},
        {{20}, {8}, 31, 0},
        {{21}, {8}, 27, 0},
        {{22}, {8}, 27, 0},
        {{23}, {8}, 25, 0},
        {{24}, {8}, 25, 0},
        {{14, 15, 16, 17}, {16, 16, 16, 1}, 134, 0},
        {{18}, {8}, 29, 0},
        {{19}, {5}, 18, 0},
    };
    std::uint32_t entries = 0, pictures = 0, tall = 0, wide = 0;
    std::set<std::int32_t> sheets;
    for (std::uint32_t k = 0; k < kCgCategoryCount; ++k) {
        SCOPED_TRACE(k);
        const SCgCategory* c = GetCgCategory(k);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->pageCount, static_cast<std::int32_t>(expected[k].numbers.size()));
        std::uint32_t catPictures = 0, voices = 0;
        for (std::int32_t p = 0; p < c->pageCount; ++p) {
            EXPECT_EQ(c->pages[p].number, expected[k].numbers[static_cast<std::size_t>(p)]);
            EXPECT_EQ(c->pages[p].count, expected[k].entries[static_cast<std::size_t>(p)]);
            sheets.insert(c->pages[p].number);
            for (std::int32_t e = 0; e < c->pages[p].count; ++e) {
                const SCgEntry& entry = c->pages[p].entries[e];
                const std::uint32_t views = CountViews(entry);
                EXPECT_GE(views, 1u);
                EXPECT_LE(views, 10u);
                // A view may join several pictures, so views are multiplied by the pictures in
                // each. The entry with 501 and 502 has one view of two; the one with 1040, 1041,
                // 1043 and 1044 has two views of two and counts as 4.
                catPictures += views * PicturesPerView(entry.type);
                for (std::uint32_t i = 0; i < views * PicturesPerView(entry.type); ++i) {
                    EXPECT_GE(entry.pictures[i], 418);
                    EXPECT_LE(entry.pictures[i], 1131);
                }
                // Voice 0 is a real voice, and -1 stands for none.
                voices += entry.voice >= 0 ? 1 : 0;
                tall += entry.type == 1 ? 1 : 0;
                wide += entry.type == 2 ? 1 : 0;
                ++entries;
            }
        }
        EXPECT_EQ(catPictures, expected[k].pictures);
        EXPECT_EQ(voices, expected[k].voices);
        pictures += catPictures;
    }
    EXPECT_EQ(entries, 258u);
    EXPECT_EQ(pictures, 684u);
    EXPECT_EQ(tall, 9u);
    EXPECT_EQ(wide, 1u);
    // The categories have 25 pages in all, so 25 different numbers mean that no two pages share a
    // sheet.
    EXPECT_EQ(sheets.size(), 25u);
    const SCgEntry* first = GetCgCategory(0)->pages[0].entries;
    auto same = [](const SCgEntry& e, std::int32_t type, std::int32_t voice,
                   std::vector<std::int32_t> numbers) {
        // Padding with zeros makes the comparison cover the unused places too, so an entry with
        // one picture too many fails.
        numbers.resize(kCgMaxPictures, 0);
        return e.type == type && e.voice == voice &&
               std::equal(numbers.begin(), numbers.end(), e.pictures);
    };
    EXPECT_TRUE(same(first[0], 0, 0, {432}));
    EXPECT_TRUE(same(first[2], 0, 2, {434, 435}));
    EXPECT_TRUE(same(first[9], 1, 9, {501, 502}));
    EXPECT_TRUE(same(GetCgCategory(13)->pages[0].entries[1], 2, -1, {1040, 1041, 1043, 1044}));
    // This test has no fixture and so needs its own capture, opened just before the lookup that
    // has to log an error.
    fixtures::ReportCapture capture;
    EXPECT_EQ(GetCgCategory(15), nullptr);
    EXPECT_TRUE(capture.Contains("error"));
}

// Views unlock when all their pictures were seen and are new while one of
// them was seen but not viewed; marking a view marks all its pictures.
TEST(AppendixCgRes, ViewsUnlockAndStayNewByTheirPictures) {
    // The flags live in a global save that outlasts the test. It is reset here for a known start
    // and again at the end, so that later tests don't find these pictures seen.
    ResetGlobalSave();
    const SCgEntry wide = GetCgCategory(13)->pages[0].entries[1];  // 1040+1041 | 1043+1044
    EXPECT_FALSE(IsEntryUnlocked(wide));
    SetGlobalFlag(1043);
    EXPECT_FALSE(IsViewUnlocked(wide, 1));
    EXPECT_TRUE(IsViewNew(wide, 1)) << "one picture seen and not viewed";
    EXPECT_FALSE(IsEntryUnlocked(wide));
    SetGlobalFlag(1044);
    EXPECT_TRUE(IsViewUnlocked(wide, 1));
    // One complete view unlocks the entry, even though nothing of view 0 was seen.
    EXPECT_TRUE(IsEntryUnlocked(wide));
    EXPECT_FALSE(IsViewUnlocked(wide, 2)) << "past the views";
    MarkViewViewed(wide, 1);
    EXPECT_TRUE(IsPictureViewed(1043));
    EXPECT_TRUE(IsPictureViewed(1044));
    // View 0 doesn't count as new, because none of its pictures was seen.
    EXPECT_FALSE(IsEntryNew(wide));
    // The entry has views 0 and 1, so 5 is out of range and must mark no picture.
    MarkViewViewed(wide, 5);  // nothing
    EXPECT_FALSE(IsPictureViewed(1040));
    ResetGlobalSave();
}

}  // namespace

}  // namespace talvenia::game
