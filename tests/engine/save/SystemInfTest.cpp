/*
 * Checks the settings record in memory: its defaults, the setters that clamp, the setters that
 * refuse, and the mending of values that came from a file. Tests work mainly on the local record
 * r, but ConsumeConfirm and the screen-effect check inside IsEffectFlag use the global
 * g_SystemInf, so SetUp resets both. Refusals are judged by return value and by the lines the
 * report capture collects. The probed display mode and the configuration mode live outside the
 * records and are put back by the tests that change them.
 */
#include "engine/save/SystemInf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/tables/SpeakerTable.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

class SystemInfTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaults(&g_SystemInf);
        SetDefaults(&r);
    }
    fixtures::ReportCapture capture;
    CSystemInf r{};
};

TEST_F(SystemInfTest, DefaultsOfAFreshRecord) {
    SetProbedDisplayMode({1024, 768, 75, 22});
    SetDefaults(&r);
    EXPECT_EQ(r.m_Boot.m_nScreenWidth, 1024u);
    EXPECT_EQ(r.m_Boot.m_nScreenHeight, 768u);
    EXPECT_EQ(r.m_Boot.m_nRefreshRate, 75u);
    EXPECT_EQ(r.m_Boot.m_nColourFormat, 21u) << "the probed format is not copied";
    EXPECT_EQ(r.m_dwConfirmFlags, 0xFFFFFBFFu);
    // 0xFFFFFBFF has just bit 10 clear, so kind 10 is the one confirmation here that is off. Kinds
    // 19 and 20 are answered without a report, while 18 is answered false and reported.
    for (std::uint32_t kind = 0; kind < 18; ++kind)
        EXPECT_EQ(r.IsConfirm(kind), kind != 10) << kind;
    EXPECT_FALSE(r.IsConfirm(19));
    EXPECT_TRUE(r.IsConfirm(20));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(r.IsConfirm(18));
    EXPECT_TRUE(capture.Contains("error"));

    EXPECT_EQ(r.GetCharaColour(1, false), 0xFFFFFFFFu) << "groups 0..2 have no colour in use";
    EXPECT_EQ(r.GetCharaColour(1, true), GetSpeakerColour(1));
    EXPECT_EQ(r.GetCharaColour(5, false), GetSpeakerColour(5));
    EXPECT_EQ(r.GetCharaColour(29, true), 0xFFFFFFFFu);
    EXPECT_EQ(r.GetVolume(kVolumeBgm), 153u);
    // 0xFFFFFFFF means the cursor is not hidden; passing true gives the stored 5000 whatever the
    // switch says.
    EXPECT_EQ(r.GetCursorAutoHideDelay(false), 0xFFFFFFFFu) << "auto-hide is off by default";
    EXPECT_EQ(r.GetCursorAutoHideDelay(true), 5000u);
    EXPECT_EQ(r.m_nLastSavedSlot, -1);
    EXPECT_EQ(r.m_nReserved3, 500u);
    // SetUp doesn't reset the probed mode, so later tests would get 1024 x 768 defaults without
    // this.
    SetProbedDisplayMode({});
}

TEST_F(SystemInfTest, ClampingSetters) {
    struct Case {
        const char* what;
        void (*set)(CSystemInf&);
        std::uint32_t (*get)(const CSystemInf&);
        std::uint32_t expected;
    };
    // Channel numbers past the end wrap round: 7 is stored as 2, and 5 reads what was set on 0.
    const Case cases[] = {
        {"volume channel 7 is channel 2", [](CSystemInf& s) { s.SetVolume(7, 300); },
         [](const CSystemInf& s) { return s.m_nVolume[2]; }, 255},
        {"negative volume", [](CSystemInf& s) { s.SetVolume(0, -5); },
         [](const CSystemInf& s) { return s.GetVolume(5); }, 0},
        {"fade below", [](CSystemInf& s) { s.SetBgmFadeTime(100); },
         [](const CSystemInf& s) { return s.GetBgmFadeTime(); }, 500},
        {"fade above", [](CSystemInf& s) { s.SetBgmFadeTime(9000); },
         [](const CSystemInf& s) { return s.GetBgmFadeTime(); }, 5000},
        {"opacity", [](CSystemInf& s) { s.SetWindowOpacity(300); },
         [](const CSystemInf& s) -> std::uint32_t { return s.GetWindowOpacity(); }, 255},
        {"wheel 0", [](CSystemInf& s) { s.SetWheelSensitivity(0); },
         [](const CSystemInf& s) -> std::uint32_t { return s.GetWheelSensitivity(); }, 1},
        {"wheel 20", [](CSystemInf& s) { s.SetWheelSensitivity(20); },
         [](const CSystemInf& s) -> std::uint32_t { return s.GetWheelSensitivity(); }, 10},
        {"battle mode 3", [](CSystemInf& s) { s.SetBattleAnimationMode(3); },
         [](const CSystemInf& s) -> std::uint32_t { return s.GetBattleAnimationMode(); }, 0},
        {"auto-hide delay keeps the bit",
         [](CSystemInf& s) {
             // The delay shares a word with the on/off switch in bit 24. 500 is raised to 1000 and
             // the bit stays set.
             s.SetCursorAutoHide(true);
             s.SetCursorAutoHideDelay(500);
         },
         [](const CSystemInf& s) { return s.m_dwCursorAutoHide; }, (1u << 24) | 1000},
        {"antialias answers 6", [](CSystemInf& s) { s.SetTextAntialias(0); },
         [](const CSystemInf& s) -> std::uint32_t {
             // Packs getter and field into one number: 6 * 100 + 0 = 600 means the getter answers
             // 6 though 0 is stored.
             return s.GetTextAntialias() * 100 + s.m_nAntialias;
         },
         600},
        {"screen effects off without force", [](CSystemInf& s) { s.SetScreenEffects(2); },
         [](const CSystemInf& s) {
             // An unforced 0 and a forced 2 give 0 * 10 + 2 = 2.
             return s.GetScreenEffects(false) * 10 + s.GetScreenEffects(true);
         },
         2},
    };
    for (const Case& c : cases) {
        // A fresh copy keeps one case's change out of the next.
        CSystemInf s = r;
        c.set(s);
        EXPECT_EQ(c.get(s), c.expected) << c.what;
    }
}

TEST_F(SystemInfTest, RefusalsAreReportedAndChangeNothing) {
    const CSystemInf before = r;
    EXPECT_FALSE(r.SetCursorShape(5));
    EXPECT_FALSE(r.SetChoicePreset(4));
    EXPECT_FALSE(r.SetCharaVoiceVolume(3, 256));
    EXPECT_FALSE(r.SetConfirm(18, false));
    EXPECT_FALSE(r.SetEffectFlag(4, true));
    EXPECT_FALSE(r.IsEffectFlag(4, true));
    // Copying a record's boot block onto itself is refused just like a null pointer. These two
    // bring the refusals to eight, with one reported line for each.
    EXPECT_FALSE(r.SetBootBlock(r.GetBootBlock()));
    EXPECT_FALSE(r.SetBootBlock(nullptr));
    EXPECT_EQ(capture.Lines().size(), 8u);
    EXPECT_FALSE(r.SetCharaColour(29, 0));
    EXPECT_FALSE(r.SetCharaVoiceVolume(29, 1));
    EXPECT_EQ(r.GetCharaVoiceVolume(29), 0u);
    EXPECT_EQ(capture.Lines().size(), 8u) << "speaker indexes are refused quietly";
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);

    EXPECT_TRUE(r.SetCursorShape(4));
    EXPECT_TRUE(r.SetChoicePreset(3));
}

TEST_F(SystemInfTest, ConfirmConsumptionAndEffectFlags) {
    EXPECT_TRUE(ConsumeConfirm(2, false));
    EXPECT_TRUE(g_SystemInf.IsConfirm(2));
    // Passing true clears the flag after reading it: the call still answers true, and the next
    // look finds it off.
    EXPECT_TRUE(ConsumeConfirm(2, true));
    EXPECT_FALSE(g_SystemInf.IsConfirm(2));
    EXPECT_TRUE(ConsumeConfirm(19, true));
    EXPECT_TRUE(ConsumeConfirm(20, true));
    EXPECT_FALSE(ConsumeConfirm(18, true));

    r.SetEffectFlag(2, false);
    EXPECT_TRUE(r.IsEffectFlag(0, false));
    EXPECT_FALSE(r.IsEffectFlag(2, false));
    g_SystemInf.SetScreenEffects(0);
    EXPECT_FALSE(r.IsEffectFlag(0, false)) << "the global record's screen effects decide";
    EXPECT_TRUE(r.IsEffectFlag(0, true));
    r.SetUiAnimation(false);
    EXPECT_FALSE(r.IsUiAnimation());
    // UI animation is effect flag 1 under another name, so setting the flag turns it back on.
    r.SetEffectFlag(1, true);
    EXPECT_TRUE(r.IsUiAnimation());
}

TEST_F(SystemInfTest, SpeakerColoursAndVoices) {
    EXPECT_TRUE(r.SetCharaColour(1, 0x123456));
    EXPECT_FALSE(r.IsCharaColourOn(1)) << "the colour keeps its unused mark";
    EXPECT_TRUE(r.SetCharaColourOn(1, true));
    EXPECT_EQ(r.GetCharaColour(1, false), 0x123456u);
    r.SetCharaVoiceOff(4);
    EXPECT_FALSE(r.IsCharaVoiceOn(4));
    EXPECT_TRUE(r.IsCharaVoiceOn(5));
    r.SetCharaVoice(4, true);
    EXPECT_TRUE(r.IsCharaVoiceOn(4));
    EXPECT_FALSE(r.IsCharaVoiceOn(40));
    // The default already has bit 0 set, so adding 0x6 gives 7, and clearing 0x1 leaves 6.
    r.SetFaceFlags(0x6, true);
    EXPECT_EQ(r.GetFaceFlags(), 7);
    r.SetFaceFlags(0x1, false);
    EXPECT_EQ(r.GetFaceFlags(), 6);
}

TEST_F(SystemInfTest, ClampToAccessorRangesMendsFileValues) {
    r.m_nCursorShape = 9;
    r.m_wWindowOpacity = 300;
    // Read as a signed value this is negative, so it becomes 0 where 999 becomes 255.
    r.m_nVolume[1] = 0x80000000;
    r.m_nVolume[2] = 999;
    r.m_wCharaVoiceVolume[28] = 4000;
    r.m_nBgmFadeTime = 100;
    r.m_nChoicePreset = 7;
    r.m_nWheelSensitivity = 0;
    // The limit applies to the low part: 50000 becomes 10000 and the switch in bit 24 is kept.
    r.m_dwCursorAutoHide = (1u << 24) | 50000;
    r.m_nBattleAnimationMode = 5;
    r.ClampToAccessorRanges();
    EXPECT_EQ(r.m_nCursorShape, 0);
    EXPECT_EQ(r.m_wWindowOpacity, 255);
    EXPECT_EQ(r.m_nVolume[1], 0u);
    EXPECT_EQ(r.m_nVolume[2], 255u);
    EXPECT_EQ(r.m_wCharaVoiceVolume[28], 255);
    EXPECT_EQ(r.m_nBgmFadeTime, 500u);
    EXPECT_EQ(r.m_nChoicePreset, 0);
    EXPECT_EQ(r.m_nWheelSensitivity, 1);
    EXPECT_EQ(r.m_dwCursorAutoHide, (1u << 24) | 10000);
    EXPECT_EQ(r.m_nBattleAnimationMode, 0);
}

TEST_F(SystemInfTest, Switches) {
    EXPECT_FALSE(IsConfigurationMode());
    BeginConfigurationMode();
    EXPECT_TRUE(IsConfigurationMode());
    EndConfigurationMode();
    EXPECT_FALSE(IsConfigurationMode());
    EXPECT_EQ(GetDataSourceMode(), 2u);
    EXPECT_EQ(r.GetFrameTime(), 33u);
    EXPECT_EQ(r.GetFrameRateLimit(), 5u);
    EXPECT_EQ(r.SetShowBootDialog(true), 1);
}

}  // namespace

}  // namespace talvenia::engine
