/*
 * Follows the display settings from the stored head in g_SystemInf.m_Boot to the boot library and
 * back. LoadBootBlock copies the head into an SBootConfig, FillBootParams turns that into the
 * library's parameter block with its option bits, and RunBootConfiguration makes the call and
 * writes the player's choice back into the block. Most tests answer through a scripted library
 * that records what it was given; the last one runs the linked module behind the same interface.
 * SetUp stores known settings before each test, and the expected words are derived from them.
 */
#include "app/BootConfig.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "fixtures/ReportCapture.h"
#include "platform/bootcfg/BootCfg.h"
#include "platform/bootcfg/BootScript.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

// A library answering by script and keeping what it was given.
class CScriptedBootLibrary : public IBootLibrary {
public:
    std::uint32_t version = kBootLibraryVersion;
    // The return value and the outcome word are separate answers: a cancel arrives as S_OK with an
    // outcome, a failure as a failing HRESULT.
    HRESULT result = S_OK;
    std::uint32_t outcome = 0;
    // Applied to the block before returning, like a player's choice.
    SBootDisplayMode chosen{1280, 1024, 75, 22};
    // These are exactly the two features SetUp stores as off, while the three it stores as on are
    // missing, so taking the choice back has to flip all five flags.
    std::uint32_t chosenOptions = kBootOptVSync | kBootOptMipMap;
    std::uint32_t chosenWindowed = 0;
    SBootCfgParams seen;
    // Kept apart from seen, whose mode member is only a pointer to the caller's struct. That
    // struct is overwritten with the chosen mode before the call returns.
    SBootDisplayMode seenMode;
    int dialogCalls = 0;

    std::uint32_t DllVersion() override { return version; }
    HRESULT BootCfgDlg(std::uint32_t* out, SBootCfgParams* p) override {
        ++dialogCalls;
        // Both copies must be taken before the writes below, or the tests would see the answer
        // instead of the request.
        seen = *p;
        seenMode = *p->mode;
        *out = outcome;
        *p->mode = chosen;
        p->options = chosenOptions;
        p->windowed = chosenWindowed;
        p->deviceType = 2;
        p->adapterId = 1;
        p->textureFormat = 25;
        return result;
    }
    HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode, BootReportCallback, void*) override {
        *mode = chosen;
        return S_OK;
    }
};

// The test framework builds a new fixture object for each test, so capture, library and block
// start fresh. g_SystemInf is global and survives, which is why SetUp fills in its head every
// time.
class BootConfigTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetSaveState};
    void SetUp() override {
        SBootBlock& h = g_SystemInf.m_Boot;
        h.m_nScreenWidth = 1024;
        h.m_nScreenHeight = 768;
        h.m_nRefreshRate = 60;
        h.m_nDeviceType = 1;
        h.m_nScreenMode = 0;
        h.m_nColourFormat = 21;
        h.m_nTextureFilter = 1;
        h.m_bHardwareTnL = 1;
        h.m_bVSync = 0;
        h.m_bPixelShader = 1;
        h.m_bVertexShader = 1;
        h.m_bMipMap = 0;
        g_SystemInf.SetShowBootDialog(false);
    }
    fixtures::ReportCapture capture;
    CScriptedBootLibrary library;
    SBootConfig block;
    std::uint32_t displayFormat = 0;
};

TEST_F(BootConfigTest, DisplayHeadRoundTripsByteForByte) {
    std::uint8_t bytes[kDisplayHeadSize];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Flags are stored as 0 or 1 and the tail is zero.
    bytes[44] = 1, bytes[45] = 0, bytes[46] = 1, bytes[47] = 1, bytes[48] = 0;
    bytes[49] = bytes[50] = bytes[51] = 0;
    SBootBlock head{};
    DecodeDisplayHead(bytes, &head);
    // The first four bytes of the pattern i * 7 + 3 are 0x03, 0x0A, 0x11 and 0x18. Read with the
    // lowest byte first, they make 0x18110A03.
    EXPECT_EQ(head.m_nScreenWidth, 0x18110A03u) << "little-endian words";
    std::uint8_t again[kDisplayHeadSize];
    EncodeDisplayHead(head, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));

    // A nonzero flag byte comes back as 1.
    bytes[45] = 0x80;
    DecodeDisplayHead(bytes, &head);
    EncodeDisplayHead(head, again);
    EXPECT_EQ(again[45], 1);
}

TEST_F(BootConfigTest, BlockAndSettingsHeadMapBothWays) {
    ASSERT_TRUE(LoadBootBlock(&block));
    EXPECT_EQ(block.width, 1024u);
    EXPECT_EQ(block.textureFormat, 21u);
    // The settings head holds only on/off flags for the shaders; the limits are constants that
    // LoadBootBlock fills in.
    EXPECT_EQ(block.pixelShaderLimit, kPixelShaderLimit);
    EXPECT_EQ(block.vertexShaderLimit, kVertexShaderLimit);
    EXPECT_EQ(block.hardwareTnL, 1);
    EXPECT_EQ(block.mipMap, 0);
    block.width = 640;
    block.mipMap = 1;
    ASSERT_TRUE(StoreBootBlock(&block));
    EXPECT_EQ(g_SystemInf.m_Boot.m_nScreenWidth, 640u);
    EXPECT_EQ(g_SystemInf.m_Boot.m_bMipMap, 1);
    EXPECT_FALSE(LoadBootBlock(nullptr));
    EXPECT_FALSE(StoreBootBlock(nullptr));
}

TEST_F(BootConfigTest, ParameterBlockWordsAndOptionBits) {
    LoadBootBlock(&block);
    SBootDisplayMode mode;
    SBootCfgParams p;
    FillBootParams(block, false, &mode, &p);
    EXPECT_EQ(p.report, &ReportFromBootLibrary);
    // Static, so that the lambda can count without a capture.
    static int opened = 0;
    SetBootSettingsOpener([](void*) { ++opened; });
    ASSERT_NE(p.event, nullptr);
    // Event 1 must return 0 without opening anything: the count is still only 1 after the settings
    // event that follows.
    EXPECT_EQ(p.event(1, nullptr), 0);
    EXPECT_EQ(p.event(kBootEventSettings, nullptr), 0);
    EXPECT_EQ(opened, 1) << "event 2 opens the settings sheet";
    SetBootSettingsOpener(nullptr);
    EXPECT_STREQ(p.caption, "Talvenia");
    EXPECT_EQ(p.word4, 0x10000004u);
    EXPECT_EQ(p.options,
              kBootOptHardwareTnL | kBootOptVertexShader | kBootOptPixelShader | kBootOptNoDialog)
        << "bit 31 when the chooser is not to be shown";
    EXPECT_EQ(p.options, 0x80000034u);
    EXPECT_EQ(p.word7 | p.word8, 0u);
    EXPECT_EQ(p.deviceType, 1u);
    EXPECT_EQ(p.windowed, 1u) << "screen format 0 is window mode";
    // The parameter block refers to the caller's mode struct and holds no copy, so mode has to
    // live as long as p is in use.
    EXPECT_EQ(p.mode, &mode);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.refreshRate, 60u);
    EXPECT_EQ(p.textureFormat, 21u);
    EXPECT_EQ(p.word14, 2u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.sizes[i], i % 2 == 0 ? 800u : 600u);

    block.screenFormat = 22;
    block.vsync = 1;
    block.mipMap = 1;
    FillBootParams(block, true, &mode, &p);
    // All five features are now on: the earlier 0x34 plus 0x0A for VSync and mipmapping gives
    // 0x3E. Bit 31 is gone because the second argument is true.
    EXPECT_EQ(p.options, 0x3Eu);
    EXPECT_EQ(p.windowed, 0u);
    EXPECT_EQ(mode.format, 22u);
}

TEST_F(BootConfigTest, ChoiceIsTakenBackAndLogged) {
    library.chosenOptions = kBootOptVSync | kBootOptMipMap | kBootOptDontShowLater;
    // SetUp stored the show flag as off, so it is the second argument alone that brings the
    // chooser up here.
    ASSERT_EQ(RunBootConfiguration(library, true, false, &block, &displayFormat), S_OK);
    EXPECT_EQ(library.seen.options & kBootOptNoDialog, 0u) << "the boot option shows the chooser";
    EXPECT_FALSE(g_SystemInf.GetShowBootDialog()) << "bit 28 stops showing it later";
    EXPECT_EQ(block.width, 1280u);
    EXPECT_EQ(block.height, 1024u);
    EXPECT_EQ(block.refreshRate, 75u);
    EXPECT_EQ(block.screenFormat, 22u);
    EXPECT_EQ(block.deviceType, 2u);
    EXPECT_EQ(block.adapterId, 1u);
    EXPECT_EQ(block.textureFormat, 25u);
    EXPECT_EQ(displayFormat, 22u);
    EXPECT_EQ(block.vsync, 1);
    EXPECT_EQ(block.mipMap, 1);
    // The returned option word replaces the feature flags and is not merged with them: this one
    // was stored as 1 and is off because its bit did not come back.
    EXPECT_EQ(block.hardwareTnL, 0);
    EXPECT_TRUE(capture.Contains("BootSetting :\n  Width=1280\n  Height=1024\n"));
    EXPECT_TRUE(capture.Contains("  VSync=enable\n"));
    EXPECT_TRUE(capture.Contains("  HardwareTnL=disable\n"));

    // Window mode keeps screen format 0 but passes the mode's format on.
    library.chosenWindowed = 1;
    // Now neither the boot option nor the stored flag, left off by the first run, asks for the
    // chooser, so the no-dialog bit must be set.
    ASSERT_EQ(RunBootConfiguration(library, false, false, &block, &displayFormat), S_OK);
    EXPECT_NE(library.seen.options & kBootOptNoDialog, 0u)
        << "the library is called even when the chooser is not shown";
    EXPECT_EQ(block.screenFormat, 0u);
    EXPECT_EQ(displayFormat, 22u);
}

TEST_F(BootConfigTest, RefusalsEndStartUp) {
    // Each part of the version takes one byte: 0x20103 is 2, 1 and 3, printed as 2.1.3 in the
    // message. The check comes before the dialog, so dialogCalls stays 0.
    library.version = 0x20103;
    EXPECT_EQ(RunBootConfiguration(library, false, false, &block, &displayFormat), S_FALSE);
    EXPECT_TRUE(capture.Contains(text::Cp932("Z3IRedoRuvA.dll（バージョン 2.1.3）は未対応です。")));
    EXPECT_EQ(library.dialogCalls, 0);

    library.version = kBootLibraryVersion;
    library.outcome = kBootOutcomeCancel;
    capture.Clear();
    EXPECT_EQ(RunBootConfiguration(library, false, false, &block, &displayFormat), S_FALSE);
    EXPECT_FALSE(capture.Contains("BootSetting")) << "a cancel ends quietly";

    // The cancel is taken back first, so that the failing result alone decides. It is passed on
    // unchanged, unlike the S_FALSE of the two refusals above.
    library.outcome = 0;
    library.result = E_FAIL;
    EXPECT_EQ(RunBootConfiguration(library, false, false, &block, &displayFormat), E_FAIL);
    EXPECT_TRUE(capture.Contains(text::Cp932("エラーが発生したため終了します。")));
}

TEST_F(BootConfigTest, TheLinkedModuleAnswersThroughTheSameContract) {
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    bootcfg::SetRuntime(&runtime);
    struct Case {
        const char* script;
        HRESULT hr;
        // screenFormat is only compared as zero or nonzero, so the 1 in the first row means some
        // full-screen format. For the cancelled row, neither number is checked.
        std::uint32_t width, screenFormat;
        bool showLater;
    };
    const Case cases[] = {
        {"mode=800x600; dontshow", S_OK, 800, 1, false},
        {"window", S_OK, 1024, 0, true},
        {"cancel", S_FALSE, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The framework runs SetUp once per test and not per row. Without this call the second row
        // would start from the 800 chosen in the first instead of 1024.
        SetUp();
        g_SystemInf.m_Boot.m_nScreenMode = 22;  // full screen stored
        bootcfg::CScriptedChooser chooser(c.script);
        bootcfg::SetChooser(&chooser);
        ASSERT_EQ(RunBootConfiguration(BootLibrary(), true, false, &block, &displayFormat), c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(block.width, c.width);
            EXPECT_EQ(block.screenFormat != 0, c.screenFormat != 0);
        }
        // SetUp turned the flag off, so a true here was written by the run itself, and that
        // happens even when the player cancels.
        EXPECT_EQ(g_SystemInf.GetShowBootDialog(), c.showLater);
        bootcfg::SetChooser(nullptr);
    }
    bootcfg::SetRuntime(nullptr);
}

}  // namespace

}  // namespace talvenia::app
