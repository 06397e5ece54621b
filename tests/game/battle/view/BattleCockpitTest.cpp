// The battle cockpit: the hit point gauge's drain, its colours, the name
// plates, the steering functions' slot rules, the lamps' timing and their
// refusals, and the drawn strip against goldens.
#include "game/battle/view/BattleCockpit.h"

#include "CockpitFixture.h"
#include "fixtures/GoldenImage.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

using BattleCockpitTest = CockpitFixture;

TEST(HitPointColourTest, ShadesFromWhiteThroughYellowToRed) {
    struct Case {
        float value;
        std::int32_t max;
        std::uint32_t colour;
    };
    // Colours are laid out as 0xBBGGRR. From half upward they are white; down to a quarter blue
    // fades, so 40 of 100 gives (0.40 - 0.25) / 0.25 * 255 = 153, or 0x99. Below that green fades:
    // 0.10 / 0.25 * 255 = 102, or 0x66. A maximum of 0 gives red and must not be divided by.
    const Case cases[] = {
        {100, 100, 0xFFFFFF}, {50, 100, 0xFFFFFF}, {40, 100, 0x99FFFF}, {25, 100, 0x00FFFF},
        {10, 100, 0x0066FF},  {0, 100, 0x0000FF},  {5, 0, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitPointColour(c.value, c.max), c.colour) << c.value << "/" << c.max;
}

TEST_F(BattleCockpitTest, AFallDrainsInExactlyOnePointTwoSecondsWhateverItsSize) {
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    status_[0].hitPoints = 40;
    status_[1].hitPoints = 99;
    SCockpitSlot& big = w->side[0].slot[0];
    SCockpitSlot& small = w->side[0].slot[1];
    // Each fall gets its own speed from its size, so both are halfway after 600 ms: 100 to 40
    // shows 70, and 100 to 99 shows 99.5. A fixed speed would finish the small one long before the
    // large.
    w->Update(600);
    EXPECT_FLOAT_EQ(big.shownHp, 70);
    EXPECT_GT(big.drainSpeed, 0);
    EXPECT_FLOAT_EQ(small.shownHp, 99.5f);
    // At 1199 ms the large gauge still has 60 / 1200 = 0.05 to go, so the fall may not end a step
    // early; the last millisecond brings it to exactly 40.
    w->Update(599);
    EXPECT_GT(big.shownHp, 40);
    w->Update(1);
    EXPECT_FLOAT_EQ(big.shownHp, 40);
    EXPECT_FLOAT_EQ(small.shownHp, 99);
    w->Update(500);  // it stops at the new value
    EXPECT_FLOAT_EQ(big.shownHp, 40);
    // A recovery rises the same way.
    status_[0].hitPoints = 100;
    // From 40 back to 100 the same 1200 ms apply, with the speed worked out afresh for the new
    // distance.
    w->Update(1200);
    EXPECT_FLOAT_EQ(big.shownHp, 100);
}

TEST_F(BattleCockpitTest, HoldingFastForwardRunsEightTimesAsFast) {
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    status_[0].hitPoints = 40;
    HoldFast();
    InputFrame();
    // 150 ms times eight is 1200 ms, exactly one whole drain, so the gauge has just arrived.
    w->Update(150);
    EXPECT_FLOAT_EQ(w->side[0].slot[0].shownHp, 40);
}

TEST_F(BattleCockpitTest, AMissingNamePlateIsReportedOnceAndLeavesTheRowWithoutName) {
    // Set before the cockpit is made, since the plates are looked up while it is built. Image
    // numbers count from 1 here and from 0 in the report, which is why 9 appears there as 8.
    status_[1].nameImage = 9;  // the container holds three
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    const std::string text =
        text::Utf8ToCp932("キャラクター 0 用の名前画像 8 が存在していません。");
    // Lines are counted instead of searching for one match, because a second identical report
    // would otherwise go unnoticed.
    std::size_t reports = 0;
    for (const auto& line : capture_.Lines())
        reports += line.text.find(text) != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(w->side[0].slot[1].nameRect.Empty());
    EXPECT_EQ(w->side[0].slot[0].nameRect.left, 928);
    // The missing plate takes up no room: the third row's picture lies directly after the first's.
    // Rows must therefore go by their own rectangle and not compute one from the row number.
    EXPECT_EQ(w->side[0].slot[2].nameRect.top, 26);  // the plates are packed
}

TEST_F(BattleCockpitTest, SlotRulesOfTheSteeringFunctions) {
    CTWork_BattleCockpit* w = MakeCockpit(0, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->side[1].singleCharacter);
    // Side 0 has three rows, so the slot is taken as given; side 1 was built with a single
    // character and maps any valid slot to its first row, for SetActive and SetDown alike.
    EXPECT_EQ(TCtrlChild_BattleCockpit_SetActive(node_, 0, 2), S_OK);
    EXPECT_TRUE(w->side[0].slot[2].active);
    // A single-character side always means its first row.
    EXPECT_EQ(TCtrlChild_BattleCockpit_SetActive(node_, 1, 2), S_OK);
    EXPECT_TRUE(w->side[1].slot[0].active);
    EXPECT_FALSE(w->side[1].slot[2].active);
    EXPECT_EQ(TCtrlChild_BattleCockpit_SetDown(node_, 1, 1, true), S_OK);
    EXPECT_TRUE(w->side[1].slot[0].down);
    // -1 from side 1 clears both sides.
    EXPECT_EQ(TCtrlChild_BattleCockpit_SetActive(node_, 1, -1), S_OK);
    EXPECT_FALSE(w->side[0].slot[2].active);
    EXPECT_FALSE(w->side[1].slot[0].active);
    EXPECT_EQ(TCtrlChild_BattleCockpit_Blink(node_, 0, 1), S_OK);
    // A remaining duration doubles as the on switch: it holds 2000 ms after the call and is back
    // at 0, meaning no blink, once that time has run.
    EXPECT_EQ(w->side[0].slot[1].blink.duration, 2000);
    w->Update(2000);
    EXPECT_EQ(w->side[0].slot[1].blink.duration, 0);
    // Valid sides are 0 and 1, valid slots 0 to 2 plus -1 for clearing. Both ends are tried one
    // step outside, and -2 shows that not every negative slot means clear.
    for (auto [side, slot] : {std::pair{2, 0}, {-1, 0}, {0, 3}, {0, -2}})
        EXPECT_EQ(TCtrlChild_BattleCockpit_SetActive(node_, side, slot), E_INVALIDARG)
            << side << "," << slot;
    // A node that is no cockpit is answered with HR_NOT_READY instead of being treated as one.
    EXPECT_EQ(TCtrlChild_BattleCockpit_SetActive(Root(), 0, 0), HR_NOT_READY);
}

TEST_F(BattleCockpitTest, TimingLampShowsTenImagesAndRefusesOthers) {
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    CBattleCockpitTimingLamp& lamp = w->timingLamp[0];
    // Above 9 there is no cell to draw.
    EXPECT_EQ(lamp.Start(10), E_INVALIDARG);
    EXPECT_EQ(lamp.Start(-1), E_INVALIDARG);
    // -1 means that no lamp is lit, and the refused starts have left it so.
    EXPECT_EQ(lamp.Image(), -1);
    ASSERT_EQ(TCtrlChild_BattleCockpit_TimingLamp(node_, 0, 9), S_OK);
    // 100 ms is less than the 250 ms of fading in, so the lamp is still in state 1 when it is
    // asked to go out.
    w->Update(100);
    EXPECT_EQ(lamp.State(), 1);
    // Asked out while appearing: full opacity, then 250 ms out.
    ASSERT_EQ(TCtrlChild_BattleCockpit_TimingLamp(node_, 0, -1), S_OK);
    EXPECT_EQ(lamp.Opacity(), 255);
    w->Update(125);
    // Half of the 250 ms have passed: 255 * 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(lamp.Opacity(), 128);
    w->Update(125);
    EXPECT_EQ(lamp.Image(), -1);
    // Shown in full: 250 in, 2000 held, 250 out.
    ASSERT_EQ(TCtrlChild_BattleCockpit_TimingLamp(node_, 0, 3), S_OK);
    w->Update(250);
    // One millisecond short of the 2000 held, so it is still state 2. The next update of 1 ends
    // the hold exactly, and the full 250 ms of fading out then remain.
    w->Update(1999);
    EXPECT_EQ(lamp.State(), 2);
    w->Update(1);
    w->Update(250);
    EXPECT_EQ(lamp.Image(), -1);
}

TEST_F(BattleCockpitTest, HitPointNumbersQueuedTogetherKeepTheListBusyToTheLast) {
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    const float world[3] = {300, 50, 7};
    // Extra, secondary and main value: delays 0, 600 and 1200 ms.
    ASSERT_EQ(TCtrlChild_BattleCockpit_ShowHitPoints(node_, 1, 0, true, false, 12, true, -4, world,
                                                     nullptr),
              S_OK);
    ASSERT_EQ(w->hitPointLamp.Units().size(), 3u);
    // A zero has no sign of its own, so the flag makes it a loss; for other values a minus sign is
    // enough. The units lie in the order in which they appear, which puts the main value last.
    EXPECT_TRUE(w->hitPointLamp.Units()[2].negative);  // 0 with the flag
    EXPECT_TRUE(w->hitPointLamp.Units()[1].negative);  // -4 without it
    EXPECT_FALSE(w->hitPointLamp.Units()[0].negative);
    EXPECT_EQ(w->hitPointLamp.Units()[0].world[1], 0);  // on the ground
    int elapsed = 0;
    while (TCtrlChild_BattleCockpit_IsHitLampBusy(node_) && elapsed < 10000) {
        w->Update(20);
        elapsed += 20;
    }
    // The last number starts at 1200 ms and lives for 2300, so the list is busy for 3500 ms in
    // all. That is a multiple of the 20 ms step, which allows an exact comparison; the loop's
    // limit of 10000 keeps a list that stays busy from hanging the run.
    EXPECT_EQ(elapsed, 1200 + 2300);
    // Skip-empty drops a main value of 0.
    ASSERT_EQ(TCtrlChild_BattleCockpit_ShowHitPoints(node_, 0, 0, false, true, 0, false, 0, world,
                                                     nullptr),
              S_OK);
    // The other two values are absent as well, so no unit is added and the list is idle without an
    // update.
    EXPECT_FALSE(TCtrlChild_BattleCockpit_IsHitLampBusy(node_));
}

TEST_F(BattleCockpitTest, LabelsAndRoleLampsFollowTheirKinds) {
    CTWork_BattleCockpit* w = MakeCockpit();
    ASSERT_NE(w, nullptr);
    const float world[3] = {0, 0, 0};
    // Kinds run from 0 to 43: 44 and -1 are the first ones refused on either side, by the 3D and
    // the 2D call alike.
    EXPECT_EQ(w->hitEffectLamp.Add3D(0, 44, world, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(w->hitEffectLamp.Add2D(0, -1, 0, 0, 0, 0), E_INVALIDARG);
    const std::pair<int, int> types[] = {{15, 1}, {1, 2},  {10, 2}, {5, 3}, {37, 3},
                                         {18, 4}, {38, 4}, {16, 0}, {43, 0}};
    for (auto [kind, type] : types)
        EXPECT_EQ(HitEffectAnimationType(kind), type) << kind;
    // Flags 0x10 and 0x20 and changes 3 (down) and 1 (up), 400 ms apart.
    SCockpitCharaStatus changes;
    // The index is the change's number less one, and the sign gives the direction. All four lamps
    // go into one list with waits of 0, 400, 800 and 1200 ms, so flags and changes share a single
    // running delay.
    changes.changes[2] = -1;
    changes.changes[0] = 2;
    int reference = 0;
    ASSERT_EQ(TCtrlChild_BattleCockpit_ShowStatusChanges(node_, 0, true, &reference, 0, 0x30,
                                                         &changes, world),
              S_OK);
    std::vector<std::pair<int, int>> kinds;
    for (const auto& u : w->hitEffectLamp.Units())
        kinds.emplace_back(u.kind, u.wait);
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{1, 0}, {3, 400}, {22, 800}, {17, 1200}}));
    EXPECT_EQ(TCtrlChild_BattleCockpit_ShowStatusChanges(node_, 0, true, nullptr, 0, 0x30, nullptr,
                                                         world),
              E_INVALIDARG);
    // A role lamp: 500 in, 1000 shown, 500 out; it turns like a card.
    EXPECT_EQ(TCtrlChild_BattleCockpit_AddRoleLamp(node_, 3, 0, 0, 0), E_INVALIDARG);
    ASSERT_EQ(TCtrlChild_BattleCockpit_AddRoleLamp(node_, 1, 400, 300, 0), S_OK);
    w->Update(100);
    // The factor 1 - 1.5 * zoom is negative as long as zoom is above two thirds, and a negative
    // scale shows the card mirrored. At 500 ms zoom has come down to 0 and the factor to 1, the
    // card at full size.
    EXPECT_LT(1 - 1.5f * w->roleLamp.Units()[0].zoom, 0);  // still mirrored
    w->Update(400);
    EXPECT_FLOAT_EQ(w->roleLamp.Units()[0].zoom, 0);
    // Starts at 500 because 100 and 400 ms have already run; the whole life is 500 + 1000 + 500 =
    // 2000.
    int elapsed = 500;
    while (TCtrlChild_BattleCockpit_IsRoleLampBusy(node_) && elapsed < 5000) {
        w->Update(20);
        elapsed += 20;
    }
    EXPECT_EQ(elapsed, 2000);
    // -1 is a valid role lamp, unlike 3, and ending with true removes it at once instead of
    // letting it fade.
    ASSERT_EQ(TCtrlChild_BattleCockpit_AddRoleLamp(node_, -1, 400, 300, 0), S_OK);
    ASSERT_EQ(TCtrlChild_BattleCockpit_EndRoleLamps(node_, true), S_OK);
    EXPECT_FALSE(TCtrlChild_BattleCockpit_IsRoleLampBusy(node_));
}

// The strip drawn alone on a slate screen, after a fall has half drained.
class BattleCockpitGoldenTest : public CockpitFixture {
protected:
    // Direct3D takes draw calls between BeginScene and EndScene, and the picture is captured after
    // the scene is closed. Clearing to a fixed colour first keeps the previous case's picture out
    // of the golden.
    fixtures::Picture Draw(CTWork_BattleCockpit* w) {
        (void)g_Graphics.GetDevicePointer()->Clear(0, nullptr, 1, 0xFF303848, 1, 0);
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(w->Draw(), S_OK);
        EXPECT_EQ(g_Graphics.EndScene(), S_OK);
        return Capture();
    }
};

TEST_F(BattleCockpitGoldenTest, TheStripInItsForms) {
    struct Case {
        const char* golden;
        std::uint32_t flags;
        bool single;
    };
    const Case cases[] = {{"battle-cockpit", 0, false},
                          {"battle-cockpit-single", 0, true},
                          {"battle-cockpit-masked", cockpit::kMaskedNumbers, false},
                          {"battle-cockpit-bars", cockpit::kBarsOnly, false}};
    for (const Case& c : cases) {
        // Removes the cockpit of the previous case, which would otherwise be left in the task tree
        // beside the new one.
        tasks_->controller.Clear();
        // Back to full before the new cockpit is built: the last round ended with 40 and 0, and
        // gauges starting there would have nothing to drain.
        for (SCockpitCharaStatus& s : status_)
            s.hitPoints = 100;
        CTWork_BattleCockpit* w = MakeCockpit(c.flags, c.single);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(TCtrlChild_BattleCockpit_SetActive(node_, 0, 1), S_OK);
        ASSERT_EQ(TCtrlChild_BattleCockpit_SkillInfo(node_, 0, "Skill", 2), S_OK);
        ASSERT_EQ(TCtrlChild_BattleCockpit_RzSkillInfo(node_, 1, "Set-up", 0), S_OK);
        ASSERT_EQ(TCtrlChild_BattleCockpit_TimingLamp(node_, 1, 4), S_OK);
        // Lowered after the cockpit exists, so that the gauges have a fall to show. At 600 of 1200
        // ms the drop to 40 stands at 70 and the one to 0 at 50, while the timing lamp is past its
        // 250 ms of fading in and held at full.
        status_[4].hitPoints = 40;
        status_[2].hitPoints = 0;
        ASSERT_EQ(TCtrlChild_BattleCockpit_SetDown(node_, 0, 2, true), S_OK);
        w->Update(600);  // the gauge half drained, the panels shown
        EXPECT_TRUE(fixtures::MatchesGolden(c.golden, Draw(w)));
    }
}

TEST_F(BattleCockpitGoldenTest, EachLampKind) {
    CTWork_BattleCockpit* w = MakeCockpit(cockpit::kBarsOnly);
    ASSERT_NE(w, nullptr);
    const float world[3] = {200, 0, 0};
    ASSERT_EQ(TCtrlChild_BattleCockpit_ShowHitPoints(node_, 0, -120, false, false, 0, false, 0,
                                                     world, nullptr),
              S_OK);
    const float world2[3] = {600, 0, 0};
    ASSERT_EQ(TCtrlChild_BattleCockpit_ShowHitPoints(node_, 1, 35, false, false, 0, false, 0,
                                                     world2, nullptr),
              S_OK);
    ASSERT_EQ(w->hitEffectLamp.Add2D(0, 15, 400, 200, 0, 0), S_OK);
    ASSERT_EQ(w->hitEffectLamp.Add2D(0, 21, 400, 260, 0, 0), S_OK);
    ASSERT_EQ(TCtrlChild_BattleCockpit_AddRoleLamp(node_, 0, 300, 420, 0), S_OK);
    ASSERT_EQ(TCtrlChild_BattleCockpit_AddRoleLamp(node_, -1, 500, 420, 0), S_OK);
    const gpu::Matrix ground = gpu::MatrixTranslation(0, 360, 0);
    // Set after the lamps were added, and it still moves them: a world height of 0 plus the
    // translation of 360 gives the screenY checked below.
    ASSERT_EQ(TCtrlChild_BattleCockpit_SetViewTransform(node_, &ground), S_OK);
    // Late enough for the role lamps to have finished their 500 ms turn, early enough for the hit
    // point numbers, which live 2300 ms, to be still up.
    w->Update(600);
    EXPECT_EQ(w->hitPointLamp.Units()[0].screenY, 360);
    EXPECT_TRUE(fixtures::MatchesGolden("battle-lamps", Draw(w)));
}

}  // namespace

}  // namespace talvenia::game::battle
