/*
 * Follows an event from registration to its turn in the queue. SLGEventStackRegistory files a
 * condition in the list its kind bits name, a Check call tests that list and queues what holds,
 * and NextEventStack steps through the queue. A Check returns the length of the queue, older
 * entries included, or -1 on an error. The cases share the global controller, units, places and
 * event stack, so the fixture empties them in SetUp.
 */
#include "game/world/model/SlgEventStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using namespace eventbit;

SSLGEventFactor Number(int v) {
    return {kNumber, v, {}};
}
// The value of a text operand is its length in bytes, and registration cuts the text to it, so the
// two must agree unless a case wants a cut.
SSLGEventFactor Text(std::uint32_t flags, const std::string& text) {
    return {flags, static_cast<std::int32_t>(text.size()), text};
}

// Each case starts with two places, "gate" and "hill", and no units or events. Events left by a
// case stay until the next SetUp clears them, as TearDown empties only units, places and the
// controller.
struct EventTest : ::testing::Test {
    void SetUp() override {
        SLGCtrl().Reset();
        SLGUnitCtrl().ClearAll();
        events.ClearAll();
        fixtures::SlgMapBuilder map;
        map.AddPoint({"gate"});
        map.AddPoint({"hill"});
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
    }
    void TearDown() override {
        SLGUnitCtrl().ClearAll();
        SLGPlaceCtrl().ReleaseAll();
        SLGCtrl().Reset();
    }
    // The primary operand is taken by value, so what registration writes back into it is lost
    // here. A case that needs the written value calls SLGEventStackRegistory itself.
    HRESULT Register(std::uint32_t kind, std::uint32_t fanction, SSLGEventFactor primary,
                     std::vector<SSLGEventFactor> elements = {}, const char* label = "l") {
        return events.SLGEventStackRegistory(kind, fanction, &primary,
                                             static_cast<int>(elements.size()), elements.data(),
                                             label, "s");
    }
    CSLGEventStack& events = SLGEventStack();
};

TEST_F(EventTest, RelativeTurnEventHoldsFiveTurnsLaterAndAgain) {
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.totalTurnCount = 3;
    SSLGEventFactor primary = Number(5);
    ASSERT_EQ(
        events.SLGEventStackRegistory(kITList | 0x80, 0x10010, &primary, 0, nullptr, "a", "s"),
        S_OK);
    // Kind bit 0x80 makes the turn relative, and the caller's operand is rewritten to the absolute
    // one: 3 + 5 = 8. Four turns on, the total is 7 and nothing holds; one more makes it 8.
    EXPECT_EQ(primary.value, 8);
    ctrl.SLGAdvanceTurnCounters(4);
    EXPECT_EQ(events.CheckIT(), 0);
    ctrl.SLGAdvanceTurnCounters(1);
    EXPECT_EQ(events.CheckIT(), 1);
    // A fired event stays in its list, so a second check queues it again and the queue grows to 2.
    EXPECT_EQ(events.CheckIT(), 2);
    EXPECT_STREQ(events.GetCurrentEvent()->key, "a@s");
    EXPECT_NE(events.GetCurrentEvent()->kind & kWaitList, 0u);
}

TEST_F(EventTest, FiredEventsQueueInListOrderAndDeletesKeepTheRunningOne) {
    ASSERT_EQ(Register(kITList | 0x2, 0x10001, Number(0), {}, "first"), S_OK);
    ASSERT_EQ(Register(kITList | 0x2, 0x10001, Number(0), {}, "second"), S_OK);
    ASSERT_EQ(events.CheckIT(), 2);
    EXPECT_STREQ(events.GetCurrentEvent()->label, "first");
    EXPECT_STREQ(events.GetCurrentEvent()->next->label, "second");

    // Deleting takes the event out of the list at once, but its queued entry must stay readable
    // because it is the one running.
    ASSERT_EQ(events.DeleteByName("first", "s"), S_OK);
    EXPECT_EQ(events.Count(CSLGEventStack::kIT), 1);
    EXPECT_STREQ(events.GetCurrentEvent()->label, "first");
    ASSERT_EQ(events.NextEventStack(), S_OK);
    EXPECT_STREQ(events.GetCurrentEvent()->label, "second");
    // Once the queue has moved past "first", only the key of "second" is left.
    EXPECT_EQ(events.KeyCount(), 1u);
    ASSERT_EQ(events.NextEventStack(), S_OK);
    EXPECT_EQ(events.GetCurrentEvent(), nullptr);
    // Running an event does not unregister it: the queue is empty, yet "second" is still listed
    // and could fire again.
    EXPECT_EQ(events.Count(CSLGEventStack::kIT), 1);
    events.ClearAll();
    EXPECT_EQ(events.KeyCount(), 0u);
}

TEST_F(EventTest, RegistrationChecksOperandsAndComparisons) {
    fixtures::ReportCapture reports;
    // An unknown unit is reported and skipped with S_OK, so the count has to be checked as well;
    // an unknown place fails the call.
    EXPECT_EQ(Register(kMoveList | 0x100, 0x10001, Text(kUnitByName, "nobody")), S_OK);
    EXPECT_EQ(events.Count(CSLGEventStack::kMove), 0);
    EXPECT_TRUE(reports.Contains(text::Cp932(
        "SLGEventFactorCheck_Unit - 指定されたユニット \"nobody\" は存在していません。")));
    EXPECT_EQ(Register(kMoveList | 0x100, 0x10001, Text(kPlaceByName, "nowhere")), E_FAIL);
    // The low half of the function value carries the comparison and may not be 0. The next refusal
    // has a comparison but lacks the upper half.
    EXPECT_EQ(Register(kITList, 0x10000, Number(1)), E_INVALIDARG);
    EXPECT_TRUE(reports.Contains(text::Cp932(
        "SLGEventStackRegistory - 指定された不等号が不正な値です。 ( dwFanction = 0x00000000 )")));
    EXPECT_EQ(Register(kITList, 0x1, Number(1)), E_INVALIDARG);
    // The kind names no list to file the event in.
    EXPECT_EQ(Register(0x1, 0x10001, Number(1)), E_FAIL);
    EXPECT_EQ(events.SLGEventStackRegistory(kITList, 0x10001, nullptr, 0, nullptr, "a", "s"),
              E_INVALIDARG);
    EXPECT_EQ(events.KeyCount(), 0u);
    EXPECT_EQ(CSLGEventStack::IsArrowCheck(0, 1, 1), -1);
}

TEST_F(EventTest, TextsAreCutToTheirLengthAndElementsToSixteen) {
    // The length 100 runs past the 4 bytes of "gate", so the stored value is corrected to 4.
    SSLGEventFactor place{kPlaceByName, 100, "gate"};
    std::vector<SSLGEventFactor> elements(20, place);
    elements[1] = {kPlaceByName, 2, "hill"};
    // With a name bit set the value counts as a length even beside kNumber, and a negative one
    // leaves an empty text with length 0.
    elements[2] = {kNumber | kPlaceByName, -3, "gate"};
    ASSERT_EQ(events.SLGEventStackRegistory(kMoveEndList | 0x200000, 0x10001, &place, 20,
                                            elements.data(), "a", "s"),
              S_OK);
    const SSLGEventStackInf* r = events.First(CSLGEventStack::kMoveEnd);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->primary.value, 4);
    EXPECT_EQ(r->primary.text, "gate");
    ASSERT_EQ(r->elements.size(), 16u);
    EXPECT_EQ(r->elements[1].text, "hi");
    EXPECT_EQ(r->elements[1].value, 2);
    EXPECT_EQ(r->elements[2].text, "");
    EXPECT_EQ(r->elements[2].value, 0);
}

TEST_F(EventTest, MoveContactHoldsAtItsPlaceAndLeavesTheSlotsAlone) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    CSLGPlace* gate = SLGPlaceCtrl().FindPlace("gate");
    CSLGPlace* hill = SLGPlaceCtrl().FindPlace("hill");
    auto* c = new CSLGCharacter;
    units.AddCharacterToSide(false, c, "hero");
    CSLGUnit* unit = nullptr;
    ASSERT_EQ(units.MakeUnit("party", false, hill, nullptr, 0, 0, kPlayerOwner, c, nullptr, nullptr,
                             0, &unit),
              S_OK);
    // The unit is taken off again so that the slots of "hill" start empty and a slot filled by the
    // check would show.
    hill->RemoveUnit(unit);
    ASSERT_EQ(Register(kMoveList | 0x100, 0x10001, Text(kUnitByName, "party"),
                       {Text(kPlaceByName, "gate")}),
              S_OK);
    ASSERT_EQ(Register(kMoveList, 0x10001, Text(kUnitByName, "party"), {Text(kPlaceByName, "gate")},
                       "nocontact"),
              S_OK);
    EXPECT_EQ(events.CheckMove(unit, hill), 0);
    EXPECT_EQ(CSLGPlace::CountUnits(hill->playerUnits), 0);
    // Only the event with bit 0x100 fires; "nocontact" has the same unit and place but lacks the
    // bit.
    EXPECT_EQ(events.CheckMove(unit, gate), 1);
    EXPECT_STREQ(events.GetCurrentEvent()->label, "l");
    EXPECT_EQ(CSLGPlace::CountUnits(gate->playerUnits), 0);

    // An error part-way leaves the slots as they were.
    ASSERT_EQ(Register(kMoveList | 0x100 | 0x200000, 0x10001, Text(kUnitByName, "party"),
                       {Text(kPlaceByName, "lost")}, "broken"),
              S_OK);
    // The unknown place "lost" passed registration, as it is an element and not the primary
    // operand. It is found only now, and the check answers -1 instead of a count.
    EXPECT_EQ(events.CheckMove(unit, gate), -1);
    EXPECT_EQ(CSLGPlace::CountUnits(gate->playerUnits), 0);
}

TEST_F(EventTest, HPWithoutAMaximumCountsAsNothingLeft) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    auto* c = new CSLGCharacter;
    c->SetNumber(3);
    units.AddCharacterToSide(false, c, "hero");
    // No maximum was set, so there is nothing to divide the HP by; the condition must still
    // compare as 0.
    ASSERT_EQ(c->GetMaxHp(), 0);
    ASSERT_EQ(Register(kAfterBattleList | 0x1000, 0x10008, Number(0),
                       {SSLGEventFactor{kCharaByNumber, 3, {}}}),
              S_OK);
    EXPECT_EQ(events.CheckAfterBattle(nullptr, nullptr), 1);
    ASSERT_EQ(Register(kAfterBattleList | 0x2000, 0x10008, Number(0), {}, "remaining"), S_OK);
    // One entry is still queued from the first check and two more join it: 1 + 2 = 3.
    EXPECT_EQ(events.CheckAfterBattle(nullptr, nullptr), 3);  // both hold, again
}

TEST_F(EventTest, LevelUpMatchesTheCharacterJustLevelled) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    auto* c = new CSLGCharacter;
    units.AddCharacterToSide(false, c, "hero");
    ASSERT_EQ(Register(kLevelUpList, 0x10001, Text(kCharaByName, "hero")), S_OK);
    // With no levelled character set, the event cannot match, whatever name it holds.
    EXPECT_EQ(events.CheckLevelUp(), 0);
    events.SetLevelUpCharacter(c);
    EXPECT_EQ(events.CheckLevelUp(), 1);
    // The stack outlives the case, so the pointer is dropped before TearDown clears the
    // characters.
    events.SetLevelUpCharacter(nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
