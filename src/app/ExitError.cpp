#include "app/ExitError.h"

#include <cstdio>

#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

ExitErrorRecord g_exitError;
// The recorded error was told in a box of its own already: showing it only
// clears it.
bool g_toldAlready = false;
// The class of the run's first exit error; showing the error keeps it.
std::uint32_t g_firstClass = 0;
constexpr std::uint32_t kLastClass = 15;

const char* ClassText(std::uint32_t errorClass) {
    static const char* const kTexts[] = {
        "",
        text::Cp932("エラーが発生しました。"),
        text::Cp932(
            "正しくインストールが完了していない可能性があります。再インストールをしてください。"),
        text::Cp932(
            "インストールしたデータが破損している可能性があります。再インストールをしてください。"),
        text::Cp932("セーブデータが破損している可能性があります。"),
        text::Cp932("ファイルアクセス権がありませんでした。"),
        text::Cp932("ファイル読み取り権がありませんでした。"),
        text::Cp932("ファイル書き込み権がありませんでした。"),
        text::Cp932(
            "ファイルが他のアプリケーションによって使用されていたためアクセスできませんでした。"),
        text::Cp932("ファイルが他のアプリケーションによって使用されていたため読み取ることができませ"
                    "んでした。"),
        text::Cp932("ファイルが他のアプリケーションによって使用されていたため書き込むことができませ"
                    "んでした。"),
        text::Cp932("Direct3D を初期化できませんでした。"),
        text::Cp932("Direct3D のデバイスを初期化できませんでした。\n他のモードをお試しください。"),
        text::Cp932("3D "
                    "デバイスは指定されたモードをサポートしていませんでした。\n他のモードをお試しく"
                    "ださい。"),
        text::Cp932("Direct3D が処理を行うために必要なディスプレイメモリがありませんでした。"),
        text::Cp932("エラーが発生しました。"),
    };
    return errorClass < std::size(kTexts) ? kTexts[errorClass] : "";
}

}  // namespace

bool SetExitError(const CSourceLocation& where, std::uint32_t errorClass, std::uint32_t kind,
                  std::uint32_t code) {
    Report(where, ReportLevel::Error, "ExitErrorReprot entry : error=%u, type=%u, code=0x%08x",
           errorClass, kind, code);
    if (g_exitError.errorClass != 0)
        return true;
    g_exitError = {errorClass, kind, code};
    if (g_firstClass == 0)
        g_firstClass = errorClass;
    return false;
}

bool SetToldExitError(const CSourceLocation& where, std::uint32_t errorClass, std::uint32_t kind,
                      std::uint32_t code) {
    if (SetExitError(where, errorClass, kind, code))
        return true;
    g_toldAlready = true;
    return false;
}

bool HasExitError() {
    return g_exitError.errorClass != 0;
}

ExitErrorRecord GetExitError() {
    return g_exitError;
}

void ClearExitError() {
    g_exitError = {};
    g_toldAlready = false;
    g_firstClass = 0;
}

int ExitErrorStatus() {
    if (g_firstClass == 0)
        return 0;
    return static_cast<int>(g_firstClass <= kLastClass ? g_firstClass : 1);
}

std::uint32_t ExitErrorClassOfHr(HRESULT hr, bool writing) {
    if (Succeeded(hr))
        return 0;
    switch (hr) {
        case HR_WRONG_SAVE_FORMAT:
            return 4;
        case HR_SHARING_READ:
            return 9;
        case HR_SHARING_WRITE:
            return 10;
        case HR_ACCESS_READ:
            return 6;
        case HR_ACCESS_WRITE:
            return 7;
        case HR_FILE_NOT_FOUND:
        case HR_PATH_NOT_FOUND:
        case HR_HANDLE_EOF:
        case HR_DAMAGED_DATA:
            return 3;
        // Read side: a file that is short, not a regular file (a FIFO, a
        // device) or not what its reader takes is damaged or missing data;
        // the same codes from a write are the generic failure.
        case HR_READ_FAULT:
        case HR_OPEN_FAILED:
        case HR_BAD_FILE_TYPE:
        case HR_INVALID_DATA:
            return writing ? 1 : 3;
        case E_ACCESSDENIED:
            return writing ? 7 : 6;
        case HR_SHARING_VIOLATION:
            return writing ? 10 : 9;
        case HR_OUT_OF_VIDEO_MEMORY:
            return 14;
        case HR_NOT_AVAILABLE:
            return 13;
        default:
            return 1;
    }
}

namespace {

bool RecordFatal(const CSourceLocation& where, HRESULT hr, bool save) {
    std::uint32_t errorClass = ExitErrorClassOfHr(hr, false);
    // A success is no error: recording class 0 would only block the next real one.
    if (errorClass == 0)
        return HasExitError();
    ReportHResultError(where, hr);
    if (save && errorClass == 3)
        errorClass = 4;
    return SetExitError(where, errorClass, 3, static_cast<std::uint32_t>(hr));
}

}  // namespace

bool ReportFatalHr(const CSourceLocation& where, HRESULT hr) {
    return RecordFatal(where, hr, false);
}

bool ReportFatalSaveHr(const CSourceLocation& where, HRESULT hr) {
    return RecordFatal(where, hr, true);
}

std::string FormatExitErrorText(const ExitErrorRecord& record) {
    static const char* const kPrefixes[] = {"", "gr", "xr", "hr"};
    const char* text = record.kind < 4 ? ClassText(record.errorClass) : "";
    char prefix[20];
    if (record.kind < 4)
        std::snprintf(prefix, sizeof prefix, "%s", kPrefixes[record.kind]);
    else
        std::snprintf(prefix, sizeof prefix, "%u-", record.kind);
    char box[2048];
    std::snprintf(box, sizeof box, text::Cp932("%s [ %s%08x ]\n\nアプリケーションを終了します。"),
                  text, prefix, record.code);
    return box;
}

void ShowExitError(platform::WindowHandle owner) {
    if (g_exitError.errorClass == 0)
        return;
    if (!g_toldAlready) {
        const std::string text = FormatExitErrorText(g_exitError);
        MsgBox(owner, dialog::MB_ICONERROR, nullptr, "%s", text.c_str());
    }
    g_exitError.errorClass = 0;
    g_toldAlready = false;
}

}  // namespace talvenia::app
