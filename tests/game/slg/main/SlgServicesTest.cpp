// The main task's services that need no running map: the HP loss of a
// damaging route, the error report, the briefing list and the sound table.
#include "game/slg/main/SlgServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/task/TaskServices.h"
#include "fixtures/ReportCapture.h"
#include "game/slg/main/SlgWindows.h"
#include "game/slg/model/SlgCharacter.h"
#include "game/slg/model/SlgUnit.h"

namespace talvenia::game::slg {

namespace {

TEST(SlgServicesTest, ADamagingRouteTakesFivePercentButNeverFellsOrLifts) {
    struct Case {
        int maxHp, hp, after;
    };
    for (const Case& c :
         {Case{10, 1, 1}, Case{100, 50, 45}, Case{100, 3, 1}, Case{100, 0, 0}, Case{40, 40, 38}}) {
        SCOPED_TRACE(::testing::Message() << c.maxHp << " / " << c.hp);
        CSLGCharacter character;
        character.SetMaxHpBase(c.maxHp);
        character.SetHp(c.hp);
        CSLGUnit unit;
        unit.roles[1] = &character;
        SLGReduceRoleValues(&unit);
        EXPECT_EQ(character.GetHp(), c.after);
    }
    SLGReduceRoleValues(nullptr);
}

TEST(SlgServicesTest, ADefenderNeedsACharacterStandingAndNoBitThree) {
    CSLGCharacter standing;
    standing.SetMaxHpBase(10);
    standing.SetHp(4);
    CSLGCharacter fallen;
    fallen.SetMaxHpBase(10);
    fallen.SetHp(0);
    CSLGUnit down, held, ready;
    down.roles[0] = &fallen;
    held.roles[0] = &standing;
    held.stateFlags |= unitbit::kAIMoved;
    ready.roles[2] = &standing;
    CSLGUnit* const none[] = {&down, &held, nullptr};
    CSLGUnit* const one[] = {&down, &ready};
    EXPECT_FALSE(SLGHasEligibleDefender(none, 3));
    EXPECT_TRUE(SLGHasEligibleDefender(one, 2));
}

class RecordingHooks final : public engine::ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
    void SetExitError(const CSourceLocation&, std::uint32_t) override {}
    void SkipNextFrameDelta() override {}
    std::vector<HRESULT> fatal;
};

TEST(SlgServicesTest, TheErrorReportKeepsAFullTextOfPercentsAndCutsAtAWholeCharacter) {
    fixtures::ReportCapture capture;
    RecordingHooks hooks;
    engine::SetTaskAppHooks(&hooks);
    // 700 "%" become 1400 bytes of format: all of them come out again.
    const std::string percents(700, '%');
    EXPECT_EQ(SLGReportError(SRCLOC, ReportLevel::Error, E_FAIL, "%s", percents.c_str()), E_FAIL);
    EXPECT_TRUE(capture.Contains(percents));
    EXPECT_EQ(hooks.fatal, std::vector<HRESULT>{E_FAIL}) << "the error level is fatal";
    EXPECT_EQ(SLGReportError(SRCLOC, ReportLevel::Warning, E_ABORT, "rate %d%%", 5), E_ABORT);
    EXPECT_TRUE(capture.Contains("rate 5%"));
    EXPECT_EQ(hooks.fatal.size(), 1u) << "a warning is only reported";
    engine::SetTaskAppHooks(nullptr);

    char five[5];
    SLGEscapePercents(five, sizeof five, "a%\x82\xa0z");
    EXPECT_STREQ(five, "a%%") << "the double-byte character does not fit whole";
    char six[6];
    SLGEscapePercents(six, sizeof six, "ab%cd");
    EXPECT_STREQ(six, "ab%%c");
}

TEST(SlgServicesTest, ABriefingEntryKeepsItsTerminatorAndWholeCharacters) {
    CBriefingDataList list;
    const std::string long300(300, 'T');
    std::string straddling(254, 'T');
    straddling += "\x82\xa0tail";  // the character would take bytes 254 and 255
    ASSERT_EQ(list.Push("short"), S_OK);
    ASSERT_EQ(list.Push(long300.c_str()), S_OK);
    ASSERT_EQ(list.Push(straddling.c_str()), S_OK);
    EXPECT_EQ(list.Push(nullptr), E_INVALIDARG);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_STREQ(list.GetEntry(0), "short");
    EXPECT_EQ(std::strlen(list.GetEntry(1)), 255u) << "255 bytes and the terminator";
    EXPECT_EQ(std::strlen(list.GetEntry(2)), 254u);
    EXPECT_EQ(list.GetEntry(3), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.m_nResult, -1);
}

TEST(SlgServicesTest, TheSoundTableNamesNineteenMembers) {
    EXPECT_STREQ(SlgSoundName(0), "map_01_Appear.ogg");
    EXPECT_STREQ(SlgSoundName(kSlgSoundPoint), "map_01_Point.ogg");
    EXPECT_STREQ(SlgSoundName(18), "map_03_Art_TouchingDown.ogg");
    EXPECT_EQ(SlgSoundName(19), nullptr);
    EXPECT_EQ(SlgSoundName(-1), nullptr);
    EXPECT_EQ(SLGLoadSLGSE(nullptr, 3, 0), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::game::slg
