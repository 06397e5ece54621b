/*
 * Tests the timed reveal of message text on a scene with fixed glyphs, so that progress can be
 * counted exactly. SetUp builds the scene and then initialises text_ on its graphics and cache;
 * Set chooses the mode, encodes the lines and starts the text, and Update moves the reveal on by
 * the given milliseconds. Tests that show several texts call Clear in between, because SetText
 * adds to what the field already holds. The rest covers refused arguments, wrapping, restyling and
 * the link item.
 */
#include "engine/text/AdvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedGlyphScene.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFItem.h"
#include "fixtures/Bytes.h"
#include "fixtures/MessageTextLook.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;
using fixtures::MessageTextDefaults;
using fixtures::MessageTextStyle;

// Consecutive line records.
Bytes Lines(const std::vector<std::string>& lines) {
    fixtures::ByteWriter w;
    for (const std::string& l : lines)
        w.U32(static_cast<std::uint32_t>(l.size())).Text(l);
    return w.bytes();
}

}  // namespace

// The glyph scene is made for the letters A to J, and the texts below keep to them.
class AdvText : public FixedGlyphScene {
protected:
    void SetUp() override {
        SetUpScene("ABCDEFGHIJ", 20, 24);
        ASSERT_EQ(text_.Init(4, false, &graphics_, nullptr, nullptr, 100, &cache_,
                             &MessageTextDefaults, &MessageTextStyle, nullptr, &owner_),
                  S_OK);
        ASSERT_EQ(text_.SetAreaSize(600, 400), S_OK);
    }
    // The text goes first because it was initialised with pointers to the scene's graphics and
    // cache.
    void TearDown() override {
        text_.Release();
        FixedGlyphScene::TearDown();
    }
    HRESULT Set(const std::vector<std::string>& lines, std::uint32_t ms, std::uint32_t mode = 0) {
        EXPECT_EQ(text_.SetMode(mode), S_OK);
        // Kept in a member so that the pointer given to SetText stays valid after this call
        // returns. The next Set replaces the bytes.
        lines_ = Lines(lines);
        return text_.SetText(7, static_cast<std::uint32_t>(lines.size()), lines_.data(), 0, 0, ms,
                             {});
    }
    // Updates of step ms until complete; the count.
    int StepsToComplete(std::uint32_t step) {
        int steps = 0;
        // The cap of 1000 turns a reveal that does not finish into a wrong count instead of a
        // hang. A text that is already complete gives 0.
        while (text_.State() == CAdvText::kStateRevealing && steps < 1000) {
            EXPECT_EQ(text_.Update(step), S_OK);
            ++steps;
        }
        return steps;
    }

    fixtures::SMessageTextLook owner_;
    CAdvText text_;
    Bytes lines_;
};

TEST_F(AdvText, SpeedZeroAndModeOneShowAtOnce) {
    ASSERT_EQ(Set({"ABC", "DE"}, 0), S_OK);
    EXPECT_EQ(text_.State(), CAdvText::kStateComplete) << "before the first update";
    EXPECT_NE(text_.Flags() & CAdvText::kComplete, 0u);
    // Counts the characters of the last line, DE, not those of the whole text.
    EXPECT_EQ(text_.CharsShown(), 2);
    EXPECT_EQ(text_.Tag(), 7u);
    EXPECT_EQ(text_.ShowAll(), S_FALSE) << "already complete";

    ASSERT_EQ(text_.Clear(), S_OK);
    // Mode 1 ignores the 20 ms per character but, unlike speed zero, needs one update to complete.
    ASSERT_EQ(Set({"ABC", "DE"}, 20, 1), S_OK);
    EXPECT_EQ(text_.State(), CAdvText::kStateRevealing);
    ASSERT_EQ(text_.Update(1), S_OK);
    EXPECT_EQ(text_.State(), CAdvText::kStateComplete) << "no start delay in mode 1";
    // 3 + 2 characters and 1 for the break between the lines.
    EXPECT_EQ(text_.Progress(), 6) << "five characters and the line feed";
}

TEST_F(AdvText, RevealWaitsTwoUpdatesThenCountsCharacterTime) {
    for (const std::uint32_t mode : {0u, 2u}) {
        ASSERT_EQ(text_.Clear(), S_OK);
        ASSERT_EQ(Set({"ABCDEFGHIJ"}, 20, mode), S_OK);
        // Each of these would be enough time for 50 characters, yet both belong to the start delay
        // and show nothing.
        ASSERT_EQ(text_.Update(1000), S_OK);
        ASSERT_EQ(text_.Update(1000), S_OK);
        EXPECT_EQ(text_.CharsShown(), 0) << mode;
        EXPECT_EQ(text_.TimeRemainder(), 0u) << mode << ": the delay's time is dropped";
        // 100 ms at 20 ms a character gives 5. The next 30 ms give one more and leave 10 ms, which
        // is carried over to a later update.
        ASSERT_EQ(text_.Update(100), S_OK);
        EXPECT_EQ(text_.CharsShown(), 5) << mode;
        ASSERT_EQ(text_.Update(30), S_OK);
        EXPECT_EQ(text_.CharsShown(), 6) << mode;
        EXPECT_EQ(text_.TimeRemainder(), 10u) << mode;
        EXPECT_TRUE(text_.IsRevealing());
        EXPECT_EQ(text_.ShowAll(), S_OK);
        EXPECT_EQ(text_.State(), CAdvText::kStateComplete);
        // After completion mode 2 has no single current line to count and answers -1.
        EXPECT_EQ(text_.CharsShown(), mode == 2 ? -1 : 10);
    }
}

TEST_F(AdvText, StepsPerLayout) {
    struct Case {
        std::vector<std::string> lines;
        std::uint32_t mode;
        int steps;  // after the two of the delay
    };
    // Mode 0 goes line by line: ABC and DE take 3 + 2 steps and one more to complete, 6 in total.
    // In mode 2 the lines run side by side, so the longest counts: DEFGH takes 5 + 1, the same as
    // ABCDE alone.
    const Case cases[] = {
        // n characters take n steps, the line after starts with its first
        // character, and completion comes one step after the last one.
        {{"ABC", "DE"}, 0, 6},
        {{"ABC", "", "DE"}, 0, 7},  // an empty line costs one step
        {{"ABC", "DEFGH"}, 2, 6},
        {{"ABCDE"}, 2, 6},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(text_.Clear(), S_OK);
        ASSERT_EQ(Set(c.lines, 10, c.mode), S_OK);
        // The two updates of the start delay are taken off.
        EXPECT_EQ(StepsToComplete(10) - 2, c.steps) << testing::PrintToString(c.lines);
    }
}

TEST_F(AdvText, ATextWithoutLinesStillWaitsTheStartDelay) {
    for (const std::uint32_t mode : {0u, 2u}) {
        ASSERT_EQ(text_.Clear(), S_OK);
        ASSERT_EQ(text_.SetMode(mode), S_OK);
        lines_ = Lines({"AB"});
        // A line end equal to the line start adds no line.
        ASSERT_EQ(text_.SetText(7, 1, lines_.data(), 1, 0, 10, {}), S_OK);
        ASSERT_EQ(text_.LineCount(), 0u) << mode;
        EXPECT_EQ(StepsToComplete(10), 3) << mode << ": two of the delay, then the end";
        EXPECT_EQ(text_.CharsShown(), 0) << mode;
    }
}

TEST_F(AdvText, SettersRefuseWhatTheyCannotTake) {
    // Alpha is clamped to 256 instead of being refused, unlike the flags and the mode below.
    EXPECT_EQ(text_.SetAlpha(300), S_OK);
    EXPECT_EQ(text_.Alpha(), 256u);
    EXPECT_EQ(text_.SetLayoutFlags(64), E_INVALIDARG);
    // 63 sets all six low bits, the largest accepted value; 64 is the first bit beyond them.
    EXPECT_EQ(text_.SetLayoutFlags(63), S_OK);
    EXPECT_EQ(text_.SetMode(3), E_INVALIDARG);
    EXPECT_EQ(text_.SetMode(0x102), S_OK) << "the low byte is tested";
    EXPECT_EQ(text_.SetText(0, 0, lines_.data(), 0, 0, 0, {}), E_INVALIDARG);

    CAdvText loose;
    const Bytes l = Lines({"A"});
    EXPECT_EQ(loose.SetText(0, 1, l.data(), 0, 0, 0, {}), HR_NOT_READY);
    // First a capacity of zero lines, then a null cache. Each alone makes Init fail.
    EXPECT_EQ(loose.Init(0, false, &graphics_, nullptr, nullptr, 1, &cache_, &MessageTextDefaults,
                         &MessageTextStyle, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(loose.Init(1, false, &graphics_, nullptr, nullptr, 1, nullptr, &MessageTextDefaults,
                         &MessageTextStyle, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(AdvText, OffsetsOutOfRangeAreReported) {
    const Bytes l = Lines({"ABC", "DE"});
    capture_.Clear();
    EXPECT_EQ(text_.SetText(0, 1, l.data(), 2, 0, 0, {}), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains(":line=1, offset=2"));
    capture_.Clear();
    EXPECT_EQ(text_.SetText(0, 1, l.data(), 0, 4, 0, {}), E_FAIL);
    EXPECT_TRUE(capture_.Contains(":char=3, offset=4"));

    ASSERT_EQ(text_.SetText(0, 1, l.data(), 0, 1, 0, {}), S_OK);
    EXPECT_EQ(text_.Field().CharCount(), 2u) << "the line from its second byte on";
    ASSERT_EQ(text_.SetText(0, 2, l.data(), 1, 0, 0, {}), S_OK);
    EXPECT_EQ(text_.Field().CharCount(), 4u) << "the line DE alone, continuing the paragraph";
}

TEST_F(AdvText, AMessageWrappingBeyondTheCapacityIsShown) {
    // Ten characters at two a line make 5 lines, one more than the 4 that SetUp passed to Init.
    ASSERT_EQ(text_.SetAreaSize(50, 400), S_OK);  // two characters a line
    ASSERT_EQ(Set({"ABCDEFGHIJ"}, 10), S_OK);
    EXPECT_EQ(text_.LineCount(), 5u);
    EXPECT_EQ(text_.LineTable().size(), 5u);
    // 10 characters and the completing step; a wrapped line costs no extra step, unlike an empty
    // one.
    EXPECT_EQ(StepsToComplete(10) - 2, 11);
    EXPECT_EQ(text_.Draw(), S_OK);
}

TEST_F(AdvText, AFontFailureFailsTheText) {
    owner_.fontId = 99;  // not in the font table
    EXPECT_EQ(Set({"ABC"}, 0), E_FAIL);
    // The failed text must not be left half started, or updates would try to reveal it.
    EXPECT_EQ(text_.State(), CAdvText::kStateIdle);
}

TEST_F(AdvText, PlainRestyleDropsTheShadow) {
    ASSERT_EQ(Set({"AB"}, 0), S_OK);
    EXPECT_FALSE(text_.IsPlainLayout());
    EXPECT_NE(text_.Field().Char(0).Style().flags & 0x10000u, 0u);
    text_.SetPlainText(true);
    // Restyle works on characters already in the field, so the same text loses its flag and level
    // without a new SetText.
    ASSERT_EQ(text_.Restyle(true), S_OK);
    EXPECT_TRUE(text_.IsPlainLayout());
    EXPECT_EQ(text_.Field().Char(0).Style().flags & 0x10000u, 0u);
    EXPECT_EQ(text_.Field().Char(0).Style().level, 0);

    gpu::Rect r;
    EXPECT_EQ(text_.GetTextRect(nullptr), E_INVALIDARG);
    text_.SetPosition(100, 50);
    ASSERT_EQ(text_.Restyle(false), S_OK);
    ASSERT_EQ(text_.GetTextRect(&r), S_OK);
    EXPECT_GE(r.left, 100 + 24);
    EXPECT_GE(r.top, 50);
}

TEST_F(AdvText, TheLinkItemIsDisabledWhileRevealing) {
    GsUIF::CControl control;
    // The root must exist first, since the text hangs its link item below it. The control is
    // declared before the text and so outlives it.
    ASSERT_TRUE(control.BuildRoot());
    CAdvText t;
    ASSERT_EQ(t.Init(2, true, &graphics_, &control, nullptr, 100, &cache_, &MessageTextDefaults,
                     &MessageTextStyle, nullptr, &owner_),
              S_OK);
    EXPECT_NE(t.Flags() & CAdvText::kTextFlag, 0u);
    GsUIF::CItem* item = t.Field().GetLinkRootItem();
    ASSERT_NE(item, nullptr);
    // The id is the 100 passed to Init.
    EXPECT_EQ(item->GetDesc().id, 100);
    const Bytes l = Lines({"AB"});
    ASSERT_EQ(t.SetText(0, 1, l.data(), 0, 0, 10, {}), S_OK);
    // Links cannot be used before the whole text is shown; completing the reveal enables the item
    // again.
    EXPECT_TRUE(item->IsDisabled());
    ASSERT_EQ(t.ShowAll(), S_OK);
    EXPECT_FALSE(item->IsDisabled());
    // Takes the link item out of the control's tree, so the item pointer must not be used from
    // here on.
    t.Release();
    EXPECT_EQ(control.GetRootItem()->GetChildCount(), 0u);
    EXPECT_EQ(t.SetText(0, 1, l.data(), 0, 0, 10, {}), HR_NOT_READY) << "after release";
}

}  // namespace talvenia::engine
