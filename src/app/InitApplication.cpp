/*
 * Takes the program from process start to a created window and device factory, stopping at the
 * first step that returns a failure. The order carries data: the saved records must be in place
 * before the desktop check, which may turn windowed mode off in g_SystemInf, and the window
 * position is stored there before the window is created. Font work starts early and is completed
 * separately through FinishFontTable or TellFontTableResult. Damaged records, missing cursors and
 * refused fonts need not end start-up.
 */
#include "app/InitApplication.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/AppInitSteps.h"
#include "app/ExitError.h"
#include "app/WindowCommands.h"
#include "engine/save/SystemInf.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

// A record that does not exist is created without a question; the player is asked only when one
// exists but fails to load. In both cases the defaults replace it in memory before they are saved.
HRESULT LoadOrRecreate(IInitSteps& s, SavedRecord record, bool* created) {
    const bool settings = record == SavedRecord::Settings;
    *created = false;
    if (s.RecordExists(record)) {
        const HRESULT hr = s.LoadRecord(record);
        if (Succeeded(hr))
            return S_OK;
        ReportHResultError(SRCLOC, hr);
        const char* question = settings
                                   ? text::Cp932(
                                         "システム設定が壊れています。\n初期化しますか？\n\n"
                                         "「いいえ」を選択するとゲームを終了します。")
                                   : text::Cp932(
                                         "グローバルセーブが壊れています。\n初期化しますか？\n\n"
                                         "「いいえ」を選択するとゲームを終了します。");
        // Any answer but Yes counts as declining, so the damaged record is never overwritten
        // without consent.
        if (MsgBox(nullptr, dialog::MB_YESNO | dialog::MB_ICONINFORMATION, nullptr, "%s",
                   question) != dialog::IDYES) {
            Report(SRCLOC, ReportLevel::Cancel, "cancel");
            return HR_CANCELLED;
        }
    }
    Report(SRCLOC, ReportLevel::Information, "%s",
           settings ? text::Cp932("システム設定を新規作成")
                    : text::Cp932("グローバルセーブを新規作成"));
    s.ResetRecord(record);
    // A failed save is reported but not returned: the defaults are already in memory, so this run
    // can go on, and *created is still set.
    const HRESULT hr = s.SaveRecord(record);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    *created = true;
    return S_OK;
}

void PlaceMainWindow(bool newSettings, const SWorkArea& a, const SFrameMetrics& f) {
    std::int32_t x, y;
    if (newSettings) {
        // The outer size is the client size plus the frame on both sides and one caption. The
        // default metrics add 6 to the width and 25 to the height.
        x = (a.right - (kVirtualScreenWidth + 2 * f.cxFixedFrame)) >> 1;
        y = (a.bottom - (kVirtualScreenHeight + f.cyCaption + 2 * f.cyFixedFrame)) >> 1;
    } else {
        // The upper bound is right - 1, so the window's corner stays on the area: with 0 to 1920,
        // a stored 2500 becomes 1919. The inner max keeps the bounds in order for an empty area,
        // since std::clamp is undefined when the upper bound lies below the lower.
        x = std::clamp(g_SystemInf.GetWindowX(), a.left, std::max(a.left, a.right - 1));
        y = std::clamp(g_SystemInf.GetWindowY(), a.top, std::max(a.top, a.bottom - 1));
    }
    g_SystemInf.SetWindowPosition(x, y);
}

namespace {

bool AskFullScreenOnly(const char* question) {
    if (MsgBox(nullptr, dialog::MB_YESNO | dialog::MB_ICONQUESTION, nullptr, "%s", question) ==
        dialog::IDYES)
        return true;
    Report(SRCLOC, ReportLevel::Information, "%s",
           text::Cp932("ユーザーはフルスクリーン起動をキャンセルしました。"));
    return false;
}

}  // namespace

// Works on plain values and leaves its outcome in three places: the result, *fullScreenOnly and
// the windowed setting in g_SystemInf.
bool CheckDesktopFor(const SDesktopInfo& d, const SFrameMetrics& f, bool* fullScreenOnly) {
    *fullScreenOnly = false;
    if (!d.valid) {
        MsgBox(nullptr, dialog::MB_OK | dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("モニタの情報を取得できませんでした。\n終了します"));
        Report(SRCLOC, ReportLevel::Error, "CreateCompatibleDC failed.");
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    Report(SRCLOC, ReportLevel::Information, "desktop resolution : %ux%u pixel %u bit colors",
           d.width, d.height, d.bitsPerPixel);
    if (d.bitsPerPixel < 16) {
        *fullScreenOnly = true;
        // Set before the question, so windowed mode is off whatever the answer; the answer only
        // decides whether start-up goes on.
        g_SystemInf.SetWindowed(false);
        return AskFullScreenOnly(
            text::Cp932("現在のカラーモードがハイカラー（16 bit）以上ではない為、ウィンドウモードが"
                        "使用できません。\nフルスクリーンのみでゲームを実行しますか？"));
    }
    // Held in signed 64 bits so that the comparison with the unsigned desktop size involves no
    // sign conversion. A desktop of exactly the outer size still allows a window.
    const std::int64_t outerWidth = kVirtualScreenWidth + 2 * f.cxFixedFrame;
    const std::int64_t outerHeight = kVirtualScreenHeight + f.cyCaption + 2 * f.cyFixedFrame;
    if (outerWidth > d.width || outerHeight > d.height) {
        const char* text = text::Cp932(
            "現在の画面解像度がウインドウモードで起動できるサイズを満たしていないため、"
            "\nウィンドウモードが使用できません。\nフルスクリーンのみでゲームを実行"
            "しますか？");
        Report(SRCLOC, ReportLevel::Information, "%s", text);
        // A player whose settings already choose full screen loses nothing and is not asked.
        // Declining returns before the setting or *fullScreenOnly is changed.
        if (g_SystemInf.IsWindowed() && !AskFullScreenOnly(text))
            return false;
        *fullScreenOnly = true;
        g_SystemInf.SetWindowed(false);
    }
    return true;
}

HRESULT InitApplication(IInitSteps& s) {
    Report(SRCLOC, ReportLevel::Information, "app initialization start.");
    s.SeedRandom();
    HRESULT hr = s.LoadVariableTable();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);

    // The fonts' digests need only the data folder: begun before the records,
    // whose writes wait for the disk when they are made anew, they take that
    // time even where both threads share one processor.
    s.StartFontTable();
    bool newSettings = false;
    hr = LoadOrRecreate(s, SavedRecord::Settings, &newSettings);
    if (Failed(hr))
        return hr;
    bool newGlobal = false;
    hr = LoadOrRecreate(s, SavedRecord::GlobalSave, &newGlobal);
    if (Failed(hr))
        return hr;
    s.LoadForceVictoryFlag();

    // Declining and missing monitor data both arrive as false, so both end start-up with
    // HR_CANCELLED.
    if (!s.CheckDesktop()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_CANCELLED;
    }
    AppGlobals().AppStateFlags |= kAppColourDepthUsable;
    // Must follow CheckDesktop, which is where CAppInitSteps fills its fullScreenOnly_.
    AppGlobals().FullScreenOnly = s.FullScreenOnly();
    // CheckDesktopFor has done this already, but another IInitSteps may only report the flag.
    if (AppGlobals().FullScreenOnly)
        g_SystemInf.SetWindowed(false);

    PlaceMainWindow(newSettings, s.WorkArea(), s.FrameMetrics());
    s.SetupWheel(1, 1000);

    hr = s.LoadCursors();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // S_FALSE is a success code and passes the Failed test above, so replaced cursors need this
    // check of their own. It only warns, and start-up goes on.
    if (hr == S_FALSE) {
        Report(SRCLOC, ReportLevel::Error, "error");
        MsgBox(nullptr, dialog::MB_OK | dialog::MB_ICONWARNING, nullptr, "%s",
               text::Cp932("カーソルを読み込めませんでした。\n"
                           "一部のカーソルは代替カーソルが使用されます。"));
    }

    if (!s.CreateMainWindow())
        return E_FAIL;
    s.FitScreen();
    s.KeepSystemAwake(g_SystemInf.IsKeepDisplayOn());
    Report(SRCLOC, ReportLevel::Information, "window was created.\n");

    hr = s.LoadExternalCharacters();
    if (Failed(hr)) {
        ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    s.LoadAccelerators();
    if (!s.CreateDeviceFactory()) {
        SetExitError(SRCLOC, 11, 0, 0);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT FinishFontTable(IInitSteps& s) {
    return TellFontTableResult(s.BuildFontTable());
}

HRESULT TellFontTableResult(HRESULT hr) {
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        // Only HR_REFUSED is forgiven; any other failure is recorded as fatal and returned.
        if (hr != HR_REFUSED) {
            ReportFatalHr(SRCLOC, hr);
            return hr;
        }
        MsgBox(nullptr, dialog::MB_OK | dialog::MB_ICONWARNING, nullptr, "%s",
               text::Cp932("フォントテーブルの構築に失敗しました。\n"
                           "一部の文字は正常に表示できません。"));
    }
    return S_OK;
}

// Here rather than beside the other steps: the application globals and the
// archive library both name HdDataFolder.
bool CAppInitSteps::CheckDesktop() {
    SDesktopInfo desktop;
    // Checked on the signed values, because a negative size would turn into a huge one in the
    // casts below. CheckDesktopFor tests valid before it looks at the sizes.
    desktop.valid =
        AppGlobals().DesktopDisplayMode.width > 0 && AppGlobals().DesktopDisplayMode.height > 0;
    desktop.width = static_cast<std::uint32_t>(AppGlobals().DesktopDisplayMode.width);
    desktop.height = static_cast<std::uint32_t>(AppGlobals().DesktopDisplayMode.height);
    desktop.bitsPerPixel = static_cast<std::uint32_t>(AppGlobals().DesktopDisplayMode.bitsPerPixel);
    return CheckDesktopFor(desktop, FrameMetrics(), &fullScreenOnly_);
}

}  // namespace talvenia::app
