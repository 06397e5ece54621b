// The choices: what is offered, what "rv" becomes, the save after the pick.
#include <functional>

#include "AdvFixture.h"
#include "engine/advwindow/AdvWindow.h"
#include "engine/dialog/Dest.h"
#include "engine/save/AutoSave.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;

class ChoiceCommandTest : public AdvFixture {
protected:
    // Null stands alike for no story work, a dead task and a work that can't be fetched, so tests
    // can poll this while the dialog opens or closes.
    CTWork_Dest* Dest() {
        CTWork_Dest* w = nullptr;
        CTaskInfo* node = Adv() != nullptr ? Adv()->m_pDestTask : nullptr;
        return node != nullptr && IsTaskAlive(node) && Succeeded(GetTaskWork(node, &w)) ? w
                                                                                        : nullptr;
    }
    // The index counts the entries shown, not the choices in the script. Dest() must be non-null
    // by now, so wait for the dialog first.
    void Choose(std::uint32_t i) {
        GsUIF::SNotify n{GsUIF::kNotifyClicked, Dest()->GetEntry(i).item};
        Dest()->GetPanel()->SendMessage(GsUIF::kMsgNotify, &n);
    }
    // Valid only while the loaded table holds "rv", since the lookup's result is dereferenced
    // directly.
    std::int32_t Rv() { return *GetScenarioVariableByName("rv"); }
    // The variable table of the next start.
    void LoadVariables(const std::vector<fixtures::VariableEntry>& entries) {
        ShutdownScenarioVariables();
        fixtures::WriteFileBytes(dir_.File("vars2.vr3"), fixtures::VariableTableFile(entries));
        lib::CRWFile table;
        ASSERT_EQ(table.Open(dir_.File("vars2.vr3").c_str(), true, false, false), S_OK);
        ASSERT_EQ(LoadScenarioVariableTable(&table), S_OK);
    }
};

TEST_F(ChoiceCommandTest, ConditionsDecideWhatIsShownAndRvCountsTheShownOnes) {
    // Each choice of 101 is a text followed by its condition. Of the three, condition 2 drops
    // "hidden", which leaves "open" and "greyed" as the two entries.
    WriteMain("text 0 7 0 \"before\"\n101/3 \"hidden\" 2 \"open\" 0 \"greyed\" 1\n103\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    Press(uitest::kCmdLeftButton);  // past the reveal
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; }));
    Press(uitest::kCmdLeftButton);  // the page
    ASSERT_TRUE(Until(
        [&] { return Dest() != nullptr && Dest()->GetState() == CTWork_Dest::kWaitingState; }));
    EXPECT_EQ(Dest()->GetCount(), 2u) << "condition 2 is left out";
    EXPECT_FALSE(AdvWindow::IsShown(Adv()->GetCurrentWindow()) &&
                 !AdvWindow::IsMotionRunning(Adv()->GetCurrentWindow()))
        << "the message window closes";
    // Entry 0 is "open", the second choice in the script. Rv must become 1, a one-based place
    // among the shown entries; counting script places would give 2.
    Choose(0);
    ASSERT_TRUE(Until([&] { return Adv()->m_pDestTask == nullptr || Dest() == nullptr; }));
    ASSERT_TRUE(Until([&] { return Rv() != 0; }));
    EXPECT_EQ(Rv(), 1) << "the first of the shown choices";
    ASSERT_EQ(CountAutoSaves(), 2u) << "the start and the choice";
    SAutoSaveEntry newest{};
    // Index 0 is the newest entry, so of the two saves this is the one made by the choice.
    ASSERT_EQ(GetAutoSaveEntry(0, &newest), S_OK);
    EXPECT_EQ(newest.situation, 1u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(ChoiceCommandTest, TooManyChoicesOrTooLongATextFailTheCommand) {
    // Sixty bytes and six choices are the most that pass, and each limit is tried on both sides.
    // In the 101/2 case the second text lacks its condition, so three arguments stand where two
    // pairs are needed.
    const std::string sixty(60, 'a'), sixtyOne(61, 'a');
    const struct {
        const char* what;
        std::string script;
        bool fails;
    } cases[] = {
        {"60 bytes", "100/1 \"" + sixty + "\"\n103\n", false},
        {"61 bytes", "100/1 \"" + sixtyOne + "\"\n103\n", true},
        {"six", "100/6 \"1\" \"2\" \"3\" \"4\" \"5\" \"6\"\n103\n", false},
        {"seven", "100/7 \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\"\n103\n", true},
        {"a count that disagrees", "101/2 \"1\" 0 \"2\"\n103\n", true},
        {"a condition of 3", "101/1 \"1\" 3\n103\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list keeps codes across rounds, so without this a failing case would make the next
        // passing one look failed.
        hooks_.fatal.clear();
        WriteMain(c.script);
        EnterStory(0);
        ASSERT_TRUE(IsRunning());
        for (int i = 0; i < 4; ++i)
            Step(16);
        EXPECT_EQ(!hooks_.fatal.empty(), c.fails);
        if (c.fails) {
            EXPECT_EQ(hooks_.fatal.front(), E_FAIL);
        }
        // The story ends with its part's work.
        ASSERT_TRUE(ReleaseTaskWork(Root()));
        // The root outlives its work here, so it gets an empty move function and one frame before
        // the next round enters the story again.
        Root()->SetMoveFunc(&NullMove, nullptr);
        Step(16);
    }
}

TEST_F(ChoiceCommandTest, WithoutAnRvVariableTheChoiceIsReportedAndTheStoryGoesOn) {
    // The table's sole entry is nCheat, so Rv() can't be called in this test; reaching window mode
    // 2 is what shows that the story went on.
    LoadVariables({{0, "nCheat"}});
    WriteMain("100/2 \"one\" \"two\"\ntext 0 9 0 \"after\"\n103\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until(
        [&] { return Dest() != nullptr && Dest()->GetState() == CTWork_Dest::kWaitingState; }));
    Choose(1);
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 2; })) << "the next message";
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
