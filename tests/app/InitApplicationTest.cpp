/*
 * Drives InitApplication with a fake set of start-up steps and checks the order of the steps, the
 * questions asked about damaged saves and the result when a step fails. The fake notes each acting
 * step in a list and answers with results a test has set beforehand. PlaceMainWindow,
 * CheckDesktopFor and FinishFontTable are also called directly, the first two over tables of
 * cases. Window settings, exit error and application flags are globals that outlive one call, so
 * cases that depend on them set or clear them first.
 */
#include "app/InitApplication.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/ExitError.h"
#include "app/WindowCommands.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/save/SaveState.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

// The queries RecordExists, FullScreenOnly, WorkArea and FrameMetrics leave no entry in calls; the
// other overrides append one. The expected lists therefore hold actions only, and asking a query
// more often breaks no test.
class CFakeInitSteps : public IInitSteps {
public:
    std::vector<std::string> calls;
    // Indexed by the value of SavedRecord, as loadHr is. Settings is 0, so exists[0] = false
    // stands for a first start without stored settings.
    bool exists[2] = {true, true};
    HRESULT loadHr[2] = {S_OK, S_OK};
    bool desktopOk = true;
    bool fullScreenOnly = false;
    // A failing code ends the initialisation and is returned unchanged; S_FALSE is a success code
    // and leads only to a warning.
    HRESULT cursorsHr = S_OK;
    // Returned by BuildFontTable, which FinishFontTable reaches after InitApplication has
    // returned, so a failure set here does not change the result of InitApplication.
    HRESULT fontHr = S_OK;
    HRESULT charsHr = S_OK;
    bool factory = true;
    // Left, top, right and bottom edges, not a width and a height: the clamping cases below stop
    // at right - 1 and bottom - 1.
    SWorkArea area{0, 0, 1920, 1040};

    // The word becomes part of an entry, as in "Save global", and the tests build the same string
    // again to search the list.
    static const char* Name(SavedRecord r) {
        return r == SavedRecord::Settings ? "settings" : "global";
    }
    void Call(const std::string& c) { calls.push_back(c); }

    void SeedRandom() override { Call("SeedRandom"); }
    HRESULT LoadVariableTable() override {
        Call("LoadVariableTable");
        return S_OK;
    }
    bool RecordExists(SavedRecord r) override { return exists[static_cast<int>(r)]; }
    HRESULT LoadRecord(SavedRecord r) override {
        Call(std::string("Load ") + Name(r));
        return loadHr[static_cast<int>(r)];
    }
    void ResetRecord(SavedRecord r) override { Call(std::string("Reset ") + Name(r)); }
    HRESULT SaveRecord(SavedRecord r) override {
        Call(std::string("Save ") + Name(r));
        return S_OK;
    }
    void LoadForceVictoryFlag() override { Call("LoadForceVictoryFlag"); }
    bool CheckDesktop() override {
        Call("CheckDesktop");
        return desktopOk;
    }
    bool FullScreenOnly() override { return fullScreenOnly; }
    SWorkArea WorkArea() override { return area; }
    // Default metrics belong to the outer window of 806 by 625 that the centring cases are worked
    // out from.
    SFrameMetrics FrameMetrics() override { return {}; }
    // The arguments are part of the entry, so StepsRunInOrder checks their values as well as the
    // place of the call.
    void SetupWheel(std::int32_t n, std::uint32_t ms) override {
        Call("SetupWheel " + std::to_string(n) + " " + std::to_string(ms));
    }
    HRESULT LoadCursors() override {
        Call("LoadCursors");
        return cursorsHr;
    }
    bool CreateMainWindow() override {
        Call("CreateMainWindow");
        return true;
    }
    void FitScreen() override { Call("FitScreen"); }
    void KeepSystemAwake(bool) override { Call("KeepSystemAwake"); }
    HRESULT LoadExternalCharacters() override {
        Call("LoadExternalCharacters");
        return charsHr;
    }
    void StartFontTable() override { Call("StartFontTable"); }
    HRESULT BuildFontTable() override {
        Call("BuildFontTable");
        return fontHr;
    }
    void LoadAccelerators() override { Call("LoadAccelerators"); }
    bool CreateDeviceFactory() override {
        Call("CreateDeviceFactory");
        return factory;
    }
};

const HRESULT kDamaged = HR_DAMAGED_DATA;

class InitApplicationTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the capture and the steps and destroyed after
    // them.
    const fixtures::ScopedReset reset_{ResetAppState, ResetSaveState};
    fixtures::ReportCapture capture;
    CFakeInitSteps steps;
};

TEST_F(InitApplicationTest, StepsRunInOrder) {
    // Inside the fake's work area, and different from the centred position 557, 207, so the checks
    // below can tell a kept position from a recomputed one.
    g_SystemInf.SetWindowPosition(100, 80);
    ASSERT_EQ(InitApplication(steps), S_OK);
    // The fonts' digests begin before the records, whose writes wait for the disk.
    const std::vector<std::string> expected = {
        "SeedRandom",
        "LoadVariableTable",
        "StartFontTable",
        "Load settings",
        "Load global",
        "LoadForceVictoryFlag",
        "CheckDesktop",
        "SetupWheel 1 1000",
        "LoadCursors",
        "CreateMainWindow",
        "FitScreen",
        "KeepSystemAwake",
        "LoadExternalCharacters",
        "LoadAccelerators",
        "CreateDeviceFactory",
    };
    // Comparing the whole list also catches an extra step, such as a Save of a record that loaded
    // well or BuildFontTable running during the initialisation.
    EXPECT_EQ(steps.calls, expected);
    EXPECT_TRUE(capture.Contains("app initialization start."));
    EXPECT_TRUE(capture.Contains("window was created.\n"));
    EXPECT_EQ(g_SystemInf.GetWindowX(), 100) << "a stored position inside the work area stays";
    EXPECT_EQ(g_SystemInf.GetWindowY(), 80);
    // The fake's CheckDesktop only returns true and sets no flag, so this bit has to come from
    // outside the fake.
    EXPECT_NE(AppGlobals().AppStateFlags & kAppColourDepthUsable, 0u);
}

TEST_F(InitApplicationTest, DamagedRecordsAskBeforeRecreating) {
    struct Case {
        SavedRecord record;
        int answer;
        const char* question;
        const char* created;
    };
    const Case cases[] = {
        {SavedRecord::Settings, dialog::IDNO, "システム設定が壊れています。\n初期化しますか？",
         "システム設定を新規作成"},
        {SavedRecord::Settings, dialog::IDYES, "システム設定が壊れています。\n初期化しますか？",
         "システム設定を新規作成"},
        {SavedRecord::GlobalSave, dialog::IDNO,
         "グローバルセーブが壊れています。\n初期化しますか？", "グローバルセーブを新規作成"},
        {SavedRecord::GlobalSave, dialog::IDYES,
         "グローバルセーブが壊れています。\n初期化しますか？", "グローバルセーブを新規作成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CFakeInitSteps::Name(c.record)) + " " + std::to_string(c.answer));
        capture.Clear();
        // The exit error is global; one left by an earlier case would upset the check for class 0
        // after a refusal.
        ClearExitError();
        // A fresh fake starts with an empty list. The fixture's steps would gather the calls of
        // all the cases, and a Save from one would be found in the next.
        CFakeInitSteps s;
        // Only the record under test is damaged; the other keeps S_OK, so the one queued answer
        // meets the one question.
        s.loadHr[static_cast<int>(c.record)] = kDamaged;
        capture.QueueAnswer(c.answer);
        const HRESULT hr = InitApplication(s);
        const auto boxes = capture.Boxes();
        ASSERT_FALSE(boxes.empty());
        // The literals here are UTF-8 while the box text is CP932, so the question is converted
        // before the search.
        EXPECT_NE(boxes.back().text.find(text::Utf8ToCp932(c.question)), std::string::npos);
        const std::string name = CFakeInitSteps::Name(c.record);
        const bool saved =
            std::find(s.calls.begin(), s.calls.end(), "Save " + name) != s.calls.end();
        if (c.answer == dialog::IDNO) {
            EXPECT_EQ(hr, HR_CANCELLED);
            // For the global record the settings were loaded earlier in the same run, so the last
            // entry is compared and not the length of the list.
            EXPECT_EQ(s.calls.back(), "Load " + name) << "nothing runs after the refusal";
            EXPECT_FALSE(saved);
            EXPECT_EQ(GetExitError().errorClass, 0u) << "a refusal records no exit error";
            bool cancelLine = false;
            for (const auto& l : capture.Lines())
                cancelLine |=
                    l.level == ReportLevel::Cancel && l.text.find("cancel") != std::string::npos;
            EXPECT_TRUE(cancelLine);
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(saved) << "the defaults are saved";
            EXPECT_TRUE(capture.Contains(text::Utf8ToCp932(c.created)));
        }
    }
}

TEST_F(InitApplicationTest, WindowPositionCentresNewSettingsAndClampsStoredOnes) {
    struct Case {
        bool newSettings;
        std::int32_t storedX, storedY;
        SWorkArea area;
        std::int32_t x, y;
    };
    // New settings ignore the stored 5, 5. Stored positions are clamped on each axis: 3000 becomes
    // 1920 - 1 = 1919 and -200 becomes 0; with a left edge of 100 and a bottom edge of 1024, -50
    // becomes 100 and 5000 becomes 1023. In the small area (600 - 625) >> 1 is -13, where a
    // division by two would give -12.
    const Case cases[] = {
        // (1920 - 806) >> 1, (1040 - 625) >> 1
        {true, 5, 5, {0, 0, 1920, 1040}, 557, 207},
        // a work area smaller than the window: the arithmetic shift keeps the sign
        {true, 5, 5, {0, 0, 800, 600}, -3, -13},
        {false, 3000, -200, {0, 0, 1920, 1040}, 1919, 0},
        {false, -50, 5000, {100, 30, 1280, 1024}, 100, 1023},
        {false, 640, 480, {0, 0, 1920, 1040}, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // PlaceMainWindow writes its result back to the same global, so each case has to store its
        // own starting position.
        g_SystemInf.SetWindowPosition(c.storedX, c.storedY);
        PlaceMainWindow(c.newSettings, c.area, SFrameMetrics{});
        EXPECT_EQ(g_SystemInf.GetWindowX(), c.x);
        EXPECT_EQ(g_SystemInf.GetWindowY(), c.y);
    }

    // First start through the whole initialisation: created, saved, centred.
    steps.exists[0] = false;
    ASSERT_EQ(InitApplication(steps), S_OK);
    // Entries 0 to 2 are SeedRandom, LoadVariableTable and StartFontTable. A missing record is
    // reset without a Load, and the reset comes before the save so that the defaults are what is
    // stored.
    EXPECT_EQ(steps.calls[3], "Reset settings");
    EXPECT_EQ(steps.calls[4], "Save settings");
    // The last table case left 640, 480 in the settings, so 557, 207 can only come from this run.
    EXPECT_EQ(g_SystemInf.GetWindowX(), 557);
    EXPECT_EQ(g_SystemInf.GetWindowY(), 207);
}

TEST_F(InitApplicationTest, DesktopCheck) {
    struct Case {
        SDesktopInfo desktop;
        bool windowed;
        int answer;  // 0: no question expected
        bool result, fullScreenOnly;
    };
    // The two refusals differ: at 8 bits fullScreenOnly is already true when the user says no,
    // while on the 800 by 600 desktop it stays false.
    const Case cases[] = {
        {{true, 1920, 1080, 16}, true, 0, true, false},  // 16 bits pass
        {{true, 1920, 1080, 32}, true, 0, true, false},
        {{true, 1920, 1080, 15}, true, dialog::IDYES, true, true},
        {{true, 1920, 1080, 8}, true, dialog::IDNO, false, true},
        {{true, 800, 600, 32}, true, dialog::IDYES, true, true},  // smaller than the outer window
        {{true, 800, 600, 32}, true, dialog::IDNO, false, false},
        {{true, 800, 600, 32}, false, 0, true, true},  // asked only when window mode was chosen
        {{false, 0, 0, 0}, true, -1, false, false},    // no monitor data: an error box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height) +
                     " " + std::to_string(c.desktop.bitsPerPixel));
        capture.Clear();
        const std::size_t before = capture.Boxes().size();
        // A case that ends as full screen only has switched windowed mode off in the global
        // settings, so every case sets it again.
        g_SystemInf.SetWindowed(c.windowed);
        if (c.answer > 0)
            capture.QueueAnswer(c.answer);
        bool fullScreenOnly = false;
        EXPECT_EQ(CheckDesktopFor(c.desktop, SFrameMetrics{}, &fullScreenOnly), c.result);
        EXPECT_EQ(fullScreenOnly, c.fullScreenOnly);
        // An answer of -1 queues nothing but still expects one box, the error without a choice.
        EXPECT_EQ(capture.Boxes().size() - before, c.answer != 0 ? 1u : 0u);
        // This holds for the refused 8-bit case too: windowed mode is off although the check
        // returned false.
        if (c.fullScreenOnly) {
            EXPECT_FALSE(g_SystemInf.IsWindowed());
        }
        if (c.answer == dialog::IDNO) {
            EXPECT_TRUE(capture.Contains(
                text::Cp932("ユーザーはフルスクリーン起動をキャンセルしました。")));
        }
    }
}

TEST_F(InitApplicationTest, LaterFailuresAndWarnings) {
    {
        CFakeInitSteps s;
        s.desktopOk = false;
        // The step reports only false; InitApplication turns that into HR_CANCELLED.
        EXPECT_EQ(InitApplication(s), HR_CANCELLED);
        EXPECT_EQ(s.calls.back(), "CheckDesktop");
    }
    {
        CFakeInitSteps s;
        s.cursorsHr = kDamaged;
        EXPECT_EQ(InitApplication(s), kDamaged);
        EXPECT_EQ(s.calls.back(), "LoadCursors");
    }
    {
        CFakeInitSteps s;
        s.cursorsHr = S_FALSE;  // one cursor replaced by the arrow: a warning
        // FinishFontTable tolerates this code: it logs the warning and returns S_OK. With E_FAIL,
        // further down, it returns the failure and records an exit error.
        s.fontHr = HR_REFUSED;
        capture.Clear();
        EXPECT_EQ(InitApplication(s), S_OK);
        EXPECT_TRUE(capture.Contains(text::Cp932("カーソルを読み込めませんでした。")));
        EXPECT_FALSE(capture.Contains(text::Cp932("フォントテーブルの構築に失敗しました。")))
            << "the table is built later";
        EXPECT_EQ(FinishFontTable(s), S_OK);
        EXPECT_EQ(s.calls.back(), "BuildFontTable");
        EXPECT_TRUE(capture.Contains(text::Cp932("フォントテーブルの構築に失敗しました。")));
    }
    {
        CFakeInitSteps s;
        s.fullScreenOnly = true;
        g_SystemInf.SetWindowed(true);
        EXPECT_EQ(InitApplication(s), S_OK);
        EXPECT_FALSE(g_SystemInf.IsWindowed());
        EXPECT_TRUE(AppGlobals().FullScreenOnly) << "the window commands no longer switch the mode";
        // AppGlobals is shared with the blocks that follow, so the flag is put back by hand.
        AppGlobals().FullScreenOnly = false;
    }
    {
        ClearExitError();
        CFakeInitSteps s;
        s.fontHr = E_FAIL;
        EXPECT_EQ(InitApplication(s), S_OK);
        // The failing font result is not seen yet; the exit error appears only once
        // FinishFontTable has run.
        EXPECT_EQ(GetExitError().errorClass, 0u);
        EXPECT_EQ(FinishFontTable(s), E_FAIL);
        EXPECT_NE(GetExitError().errorClass, 0u);
    }
    {
        ClearExitError();
        CFakeInitSteps s;
        s.factory = false;
        EXPECT_EQ(InitApplication(s), E_FAIL);
        // The fake returns a plain false, so both E_FAIL and this class are chosen by the
        // initialisation. ClearExitError above rules out a leftover from the font failure.
        EXPECT_EQ(GetExitError().errorClass, 11u);
        EXPECT_EQ(GetExitError().kind, 0u);
    }
}

}  // namespace

}  // namespace talvenia::app
