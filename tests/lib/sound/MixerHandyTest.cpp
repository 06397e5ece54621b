// The mixer's line list (rings of lines and controls) and the instances
// that take lines out of it and set their volumes.
#include "lib/sound/MixerHandy.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "lib/base/TryAllocate.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// Exercises the ring links and names of mixer lines and controls on bare objects, then CMixerHandy
// instances against the audio layer's mixer. An instance's Init takes a line of the wanted type
// out of a list shared by the instances, GetVolume and SetVolume work on that line, and Term puts
// it back; the last Term frees the list. The mixer's lines are shared state too, so the fixture
// resets them around each test. Walk follows a ring until it is back at its start, so it needs a
// closed ring whose nodes are all CMixerControl.
std::vector<CMixerControl*> Walk(CMixerControl* from) {
    std::vector<CMixerControl*> out;
    CChain* n = from;
    do {
        out.push_back(static_cast<CMixerControl*>(n));
        n = n->NextInRing();
    } while (n != from);
    return out;
}

TEST(MixerLine, NamesRingsAndControls) {
    CMixerControl c;
    const std::string n63(63, 'a');
    c.SetName(n63.c_str());
    EXPECT_EQ(std::string(c.name), n63);
    c.SetName((n63 + "bc").c_str());
    EXPECT_EQ(std::string(c.name), n63) << "the first 63 are kept";

    CMixerLine head;
    // A line that was given no type matches 0, and the search includes the line it is called on.
    EXPECT_EQ(head.FindByType(0), &head);
    CMixerLine a, b;
    a.type = 4;
    b.type = 0x1008;
    head.AppendToRing(&a);
    head.AppendToRing(&b);
    EXPECT_EQ(Walk(&head), (std::vector<CMixerControl*>{&head, &a, &b}));
    EXPECT_EQ(head.FindByType(0x1008), &b);
    EXPECT_EQ(head.FindByType(0x1005), nullptr);
    head.AppendToRing(&a);  // moved to the end, not duplicated
    EXPECT_EQ(Walk(&head), (std::vector<CMixerControl*>{&head, &b, &a}));
    a.Unlink();
    b.Unlink();

    CMixerLine line;
    line.ClearControls();
    EXPECT_EQ(line.Controls(), nullptr);
    auto* x = new CMixerControl2();
    auto* y = new CMixerControl2();
    auto* z = new CMixerControl2();
    line.AddControl(x);
    line.AddControl(y);
    line.AddControl(z);
    EXPECT_EQ(line.Controls(), z);
    // New controls join at the end of the ring while the line points at the newest, so a walk from
    // z goes on to the oldest: z, x, y.
    EXPECT_EQ(Walk(z), (std::vector<CMixerControl*>{z, x, y}));
    line.ClearControls();
    EXPECT_EQ(line.Controls(), nullptr);

    // Destroying a line with controls frees none and leaves its ring alone.
    CMixerLine left, right;
    left.AppendToRing(&right);
    auto* kept = new CMixerControl2();
    {
        CMixerLine doomed;
        left.AppendToRing(&doomed);
        doomed.AddControl(kept);
        doomed.Unlink();
    }
    // A control alone on its ring points to itself. It is still the test's to delete, since the
    // line's destructor did not free it.
    EXPECT_EQ(kept->NextInRing(), kept);
    delete kept;
    EXPECT_EQ(left.NextInRing(), &right);
    right.Unlink();
}

class MixerHandyTest : public ::testing::Test {
protected:
    void SetUp() override { audio::ResetMixerLines(); }
    void TearDown() override { audio::ResetMixerLines(); }
    fixtures::ReportCapture capture_;
};

TEST_F(MixerHandyTest, InstancesOfATypeTakeSuccessiveLines) {
    // Makes two wave-out lines with the one already there: after the first Init one is left to
    // count.
    audio::AddMixerSource(audio::kLineWaveOut, "Wave 2", true, true);
    audio::AddMixerSource(0x1009, "Line in", true, true);  // not a kept type
    CMixerHandy first, second, third;
    ASSERT_EQ(first.Init(audio::kLineWaveOut, 0), 1);
    EXPECT_EQ(CMixerHandy::CountLines(audio::kLineWaveOut), 1u) << "one taken";
    EXPECT_EQ(first.Init(audio::kLineWaveOut, 0), 1) << "once only";
    ASSERT_EQ(second.Init(audio::kLineWaveOut, 0), 1);
    // The repeated Init above took no second line, else second would have failed; now both lines
    // are in use and third gets none.
    EXPECT_EQ(third.Init(audio::kLineWaveOut, 0), 0);
    EXPECT_TRUE(capture_.Contains(text::Cp932("CMixerHandy::Init( 目的のタイプがありません )\n")));

    ASSERT_EQ(first.SetVolume(1000), 1);
    ASSERT_EQ(second.SetVolume(2000), 1);
    std::uint32_t v = 0;
    ASSERT_EQ(first.GetVolume(&v), 1);
    EXPECT_EQ(v, 1000u) << "a line of its own";
    ASSERT_EQ(second.GetVolume(&v), 1);
    EXPECT_EQ(v, 2000u);
    const audio::MixerGain g = audio::OutputMixerGain();
    EXPECT_FLOAT_EQ(g.left, g.right) << "both channels alike";

    second.Term();
    EXPECT_EQ(CMixerHandy::CountLines(audio::kLineWaveOut), 1u) << "given back";
    first.Term();
    EXPECT_FALSE(CMixerHandy::LineList().IsLinked()) << "the last one frees the list";
}

TEST_F(MixerHandyTest, AMuteOnlyLineHasNoVolume) {
    audio::ResetMixerLines();
    audio::AddMixerSource(audio::kLineCompactDisc, "CD", false, true);
    CMixerHandy keep, cd, speakers;
    ASSERT_EQ(keep.Init(0, 0), 1);
    ASSERT_EQ(cd.Init(audio::kLineCompactDisc, 0), 1);
    EXPECT_FALSE(cd.HasVolumeControl());
    std::uint32_t v = 7;
    EXPECT_EQ(cd.GetVolume(&v), 0);
    EXPECT_EQ(cd.SetVolume(1), 0);
    EXPECT_TRUE(capture_.Contains("error"));
    ASSERT_EQ(speakers.Init(audio::kLineSpeakers, 0), 1);
    EXPECT_TRUE(speakers.HasVolumeControl());
    EXPECT_EQ(speakers.GetVolume(&v), 1);
    // Still the maximum: the refused SetVolume(1) on the other line did not reach this one.
    EXPECT_EQ(v, audio::kMixerVolumeMax);
}

TEST_F(MixerHandyTest, AChannelBufferWithoutMemoryDropsTheVolumeControl) {
    CMixerHandy speakers;
    // Armed right before Init because it hits the next array allocation. Init still gives 1: the
    // line is taken and only its volume control is missing, so GetVolume fails until Term and a
    // new Init.
    FailNextArrayAllocation();
    ASSERT_EQ(speakers.Init(audio::kLineSpeakers, 0), 1);
    EXPECT_FALSE(speakers.HasVolumeControl());
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("CMixerHandy::Init( ヴォリューム用にメモリを確保できませんでした )\n")));
    std::uint32_t v = 0;
    EXPECT_EQ(speakers.GetVolume(&v), 0);
    speakers.Term();
    ASSERT_EQ(speakers.Init(audio::kLineSpeakers, 0), 1) << "the line was given back";
    EXPECT_TRUE(speakers.HasVolumeControl());
    EXPECT_EQ(speakers.GetVolume(&v), 1);
}

TEST_F(MixerHandyTest, FailedCallsAreReportedWithTheirTexts) {
    CMixerHandy m;
    EXPECT_EQ(m.Init(audio::kLineSpeakers, audio::MixerGetNumDevs()), 0);
    audio::FailNextMixerCall("mixerOpen", audio::kMixerAllocated);
    EXPECT_EQ(m.Init(audio::kLineSpeakers, 0), 0);
    EXPECT_TRUE(capture_.Contains(text::Cp932(
        "mixerOpen( "
        "指定されたリソースは、割り当て可能な最大数のクライアントに既に割り当てられています。 )")));
    // 77 is 0x4D, the value looked for in the report below.
    audio::FailNextMixerCall("mixerGetLineControls", 77);
    EXPECT_EQ(m.Init(audio::kLineSpeakers, 0), 0) << "the speakers' controls failed: no lines";
    EXPECT_TRUE(capture_.Contains("CheckControls( 0x0000004d )"));
    EXPECT_TRUE(capture_.Contains(text::Cp932("CMixerHandy::Init( ラインがありません )\n")));
    // The result code comes back unchanged, whether it is success, a code with a text or one shown
    // only as a number. A null label is reported as MMRESULT.
    EXPECT_EQ(ReportMixerResult(0, "x"), 0u);
    EXPECT_EQ(ReportMixerResult(1025, nullptr), 1025u);
    EXPECT_TRUE(capture_.Contains(text::Cp932("MMRESULT( コントロール参照は無効です。 )")));
    EXPECT_EQ(ReportMixerResult(3, nullptr), 3u);
    EXPECT_TRUE(capture_.Contains("MMRESULT = 0x00000003"));
    EXPECT_EQ(m.Init(audio::kLineSpeakers, 0), 1) << "opens once the mixer answers";
}

}  // namespace

}  // namespace talvenia::lib
