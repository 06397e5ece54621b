#include "app/Environment.h"

#include <cstdarg>
#include <string>

#include "app/AppGlobals.h"
#include "lib/archive/ArchiveMember.h"
#include "app/ExitError.h"
#include "app/WinUtil.h"
#include "engine/save/SaveFolder.h"
#include "lib/base/ProductInfo.h"
#include "lib/report/Log.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/File.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/SystemInfo.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::app {

namespace {

constexpr char kUserSubfolder[] = "/Dorv/Talvenia";
constexpr char kSaveSubfolder[] = "/Dorv/Talvenia/Savedata/";
constexpr char kEditionCode[] = "LNX1";

// Folders made here are native paths: only '/' separates, a backslash is
// part of a name.
bool IsSeparator(char c) {
    return c == '/';
}

// Reads one folder value, reporting a broken one; false ends the read.
bool ReadFolderValue(const os::CInstallConfig& config, const char* name, const char* env,
                     std::string* out, const char* logFirst, const char* boxText,
                     const char* logAfter) {
    const std::uint32_t err = config.QueryFolder(name, env, kFolderValueCapacity, out);
    if (err == os::ERROR_SUCCESS)
        return true;
    if (logFirst)
        Report(SRCLOC, ReportLevel::Error, "%s", logFirst);
    ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s", boxText);
    if (logAfter)
        Report(SRCLOC, ReportLevel::Error, "%s", logAfter);
    SetExitError(SRCLOC, 2, 3, static_cast<std::uint32_t>(HResultFromWin32(err)));
    return false;
}

// ReportBox in MsgBox's shape, for the callers that pick one of the two.
int ReportBoxAt(platform::WindowHandle owner, std::uint32_t flags, const char* caption,
                const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportBoxV(SRCLOC, owner, flags, caption, format, args);
    va_end(args);
    return dialog::IDOK;  // a logged box has nothing to choose
}

// A step that has shown its own box fails: the exit error keeps the class
// for the status and shows no second box.
bool FailTold(const CSourceLocation& where, std::uint32_t errorClass = 1, std::uint32_t kind = 0,
              std::uint32_t code = 0) {
    SetToldExitError(where, errorClass, kind, code);
    return false;
}

bool TooLong(const std::string& folder, const char* which) {
    if (folder.size() < kFolderPathLimit)
        return false;
    MsgBox(nullptr, dialog::MB_ICONERROR, nullptr,
           text::Cp932("インストール先のパスが長すぎます。(%s)"), which);
    Report(SRCLOC, ReportLevel::Error, "error");
    FailTold(SRCLOC);
    return true;
}

}  // namespace

bool CreateFolderPath(const char* path, bool tell) {
    if (path == nullptr)
        return false;
    // A caller with a box of its own only has the reason logged.
    const auto box = tell ? &MsgBox : &ReportBoxAt;
    const std::string full = path;
    // Native paths are UTF-8, whose multibyte characters never hold a
    // separator byte, so the walk is bytewise.
    for (std::size_t pos = 1; pos <= full.size(); ++pos) {
        if (pos != full.size() && !IsSeparator(full[pos]))
            continue;
        if (IsSeparator(full[pos - 1]))
            continue;
        const std::string prefix = full.substr(0, pos);
        switch (os::GetPathKind(prefix.c_str())) {
            case os::PathKind::Folder:
                continue;
            case os::PathKind::File:
                box(nullptr, dialog::MB_ICONERROR, nullptr,
                    text::Cp932("フォルダの作成に失敗しました。\nフォルダと同名のファイルが既に存在"
                                "しています。\nファイルの名前を変更するか、他のフォルダへ移動、"
                                "または削除してください。\n\npath=\"%s\""),
                    prefix.c_str());
                return false;
            case os::PathKind::Missing:
                if (!os::CreateFolder(prefix.c_str())) {
                    const std::uint32_t err = os::GetLastError();
                    box(nullptr, dialog::MB_ICONERROR, nullptr,
                        text::Cp932("フォルダの作成に失敗しました。\n\ncode=%u\npath=\"%s\""), err,
                        prefix.c_str());
                    os::SetLastError(err);
                    return false;
                }
                break;
        }
    }
    return true;
}

bool ReadInstallFolders() {
    os::CInstallConfig config;
    const std::uint32_t err = config.Open(product::kInstallKey, {kInstallEnv, kHdEnv, kCdEnv});
    if (err != os::ERROR_SUCCESS) {
        Report(SRCLOC, ReportLevel::Error, "Reg key read failed.");
        Report(SRCLOC, ReportLevel::Error, "error : code=%u, file=\"%s\"", err,
               config.Path().c_str());
        ReportBox(SRCLOC, nullptr, dialog::MB_ICONERROR, nullptr, "%s",
                  text::Cp932("レジストリをオープン出来ません。"));
        SetExitError(SRCLOC, 2, 3, static_cast<std::uint32_t>(HResultFromWin32(err)));
        return false;
    }
    if (!ReadFolderValue(config, "Install", kInstallEnv, &AppGlobals().InstallFolder, nullptr,
                         text::Cp932("レジストリの値名 Install が壊れています。"),
                         "Reg \"Install\" read failed."))
        return false;
    if (!ReadFolderValue(config, "HD", kHdEnv, &AppGlobals().HdDataFolder,
                         "Reg \"HD\" read failed.",
                         text::Cp932("レジストリの値名 HD が壊れています。"), nullptr))
        return false;
    if (!ReadFolderValue(config, "CD", kCdEnv, &AppGlobals().CdDataFolder,
                         "Reg \"CD\" read failed.",
                         text::Cp932("レジストリの値名 CD が壊れています。"), nullptr))
        return false;
    if (TooLong(AppGlobals().InstallFolder, "Install") ||
        TooLong(AppGlobals().CdDataFolder, "CD") || TooLong(AppGlobals().HdDataFolder, "HD"))
        return false;
    AppGlobals().MultiUser = true;
    SetHdDataFolder(AppGlobals().HdDataFolder.c_str());
    SetCdDataFolder(AppGlobals().CdDataFolder.c_str());
    return true;
}

bool GetExeFolder() {
    std::string path = os::GetExecutablePath();
    const auto cut = path.find_last_of('/');
    if (cut != std::string::npos)
        path.resize(cut + 1);
    if (path.empty() || path.size() >= kFolderPathLimit) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("実行ファイルのパスが長すぎます。"));
        return FailTold(SRCLOC);
    }
    AppGlobals().ExeFolder = path;
    return true;
}

bool BuildSaveFolderPath() {
    if (!AppGlobals().MultiUser)
        return false;
    const std::string path = os::GetDocumentsFolder() + kSaveSubfolder;
    if (path.size() >= kFolderPathLimit) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, "%s",
               text::Cp932("セーブフォルダのパスが長すぎます。"));
        return FailTold(SRCLOC);
    }
    AppGlobals().SaveFolder = path;
    SetSaveFolderPath(AppGlobals().SaveFolder);
    return true;
}

bool PrepareSaveFolder() {
    if (os::GetPathKind(AppGlobals().InstallFolder.c_str()) != os::PathKind::Folder) {
        const char* text = text::Cp932(
            "インストール先のフォルダ \"%s\" が存在していません。\n正しくインストールされていないか"
            "、構成が破壊されている可能性があります。\n");
        Report(SRCLOC, ReportLevel::Error, text, AppGlobals().InstallFolder.c_str());
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr, text, AppGlobals().InstallFolder.c_str());
        // The installation is incomplete: its own class, as a missing folder value.
        return FailTold(SRCLOC, 2, 3, static_cast<std::uint32_t>(HR_PATH_NOT_FOUND));
    }
    std::string folder = AppGlobals().SaveFolder;
    if (!folder.empty())
        folder.pop_back();
    switch (os::GetPathKind(folder.c_str())) {
        case os::PathKind::Folder:
            Report(SRCLOC, ReportLevel::Information, "%s", text::Cp932("セーブフォルダは存在。\n"));
            return true;
        case os::PathKind::File:
            MsgBox(
                nullptr, dialog::MB_ICONERROR, nullptr,
                text::Cp932("セーブフォルダの作成に失敗しました。\nセーブフォルダと同名のファイルが"
                            "既に存在しています。\nファイルの名前を変更するか、他のフォルダへ移動"
                            "、または削除してください。\n\npath=\"%s\""),
                folder.c_str());
            return FailTold(SRCLOC);
        case os::PathKind::Missing:
            break;
    }
    Report(SRCLOC, ReportLevel::Information, "%s", text::Cp932("セーブフォルダを作成。\n"));
    if (!CreateFolderPath(folder.c_str(), false)) {
        MsgBox(nullptr, dialog::MB_ICONERROR, nullptr,
               text::Cp932("セーブフォルダの作成に失敗しました。\n\npath=\"%s\"\ncode=0x%08x"),
               folder.c_str(), static_cast<std::uint32_t>(HResultFromLastError()));
        return FailTold(SRCLOC);
    }
    Report(SRCLOC, ReportLevel::Information, "%s", text::Cp932("セーブフォルダ作成完了。\n"));
    return true;
}

void LogMachineInfo() {
    const std::string exe = os::GetExecutablePath();
    Report(SRCLOC, ReportLevel::Information, "exe : \"%s\"", exe.c_str());
    Report(SRCLOC, ReportLevel::Information, "\"%s\" boot.", product::kInternalName);
    Report(SRCLOC, ReportLevel::Information, "%s : release build", product::kInternalName);
    Report(SRCLOC, ReportLevel::Information, "ExeEdition:Package:%s", kEditionCode);
    Report(SRCLOC, ReportLevel::Information, "exe ver. %u.%u.%u.%u", AppGlobals().ExeVersion >> 24,
           AppGlobals().ExeVersion >> 16 & 0xFF, AppGlobals().ExeVersion >> 8 & 0xFF,
           AppGlobals().ExeVersion & 0xFF);
    Report(SRCLOC, ReportLevel::Information, "Main Thread ID : 0x%x", AppGlobals().MainThreadId);
    std::string displays;
    (void)QueryDisplayDevices(&displays);  // never fails: an empty list has a text of its own
    Report(SRCLOC, ReportLevel::Information, "video spec.\n%s", displays.c_str());
    const os::SystemInfo si = os::GetSystemInfo();
    Report(SRCLOC, ReportLevel::Information,
           "pc spec.\n  active processor mask = 0x%08x \n  number of processer = %u \n  processer "
           "architecture = %u \n  processer type = %u \n  processer level = 0x%08x \n  processer "
           "revision = 0x%08x \n",
           si.activeProcessorMask, si.numberOfProcessors, si.processorArchitecture,
           si.processorType, si.processorLevel, si.processorRevision);
}

void LogFolders() {
    Report(SRCLOC, ReportLevel::Information,
           text::Cp932("マルチユーザー環境 : %s\r\nインストール先 : %s\r\nCD データフォルダ : "
                       "%s\r\nHD データフォルダ: %s\r\nセーブデータフォルダ: %s\r\n"),
           AppGlobals().MultiUser ? text::Cp932("有効") : text::Cp932("無効"),
           AppGlobals().InstallFolder.c_str(), AppGlobals().CdDataFolder.c_str(),
           AppGlobals().HdDataFolder.c_str(), AppGlobals().SaveFolder.c_str());
}

bool DetectCpuFeatures(std::uint32_t* word) {
    std::uint32_t w = 0;
    if (!os::ReadCpuFeatureWord(&w))
        return false;
    // Only the extensions the program probes for stay announced.
    w &= ~((1u << 25) | (1u << 26) | (1u << 30) | (1u << 31));
    *word = w;
    return true;
}

std::string UserFolderPath() {
    const std::string documents = os::GetDocumentsFolder();
    return documents.empty() ? documents : documents + kUserSubfolder;
}

bool PrepareEnvironment(IStartUpServices& s) {
    const std::string documents = os::GetDocumentsFolder();
    if (documents.empty()) {
        MsgBox(nullptr, dialog::MB_ICONWARNING, nullptr, "%s",
               text::Cp932("「ドキュメント」フォルダを取得できませんでした。\n終了します。"));
        return FailTold(SRCLOC);
    }
    const std::string user = documents + kUserSubfolder;
    if (!CreateFolderPath(user.c_str(), false) && os::GetLastError() != os::ERROR_ALREADY_EXISTS) {
        MsgBox(
            nullptr, dialog::MB_ICONWARNING, nullptr,
            text::Cp932("「ドキュメント」フォルダ内にフォルダを作成できませんでした。\n終了します"
                        "。\n\nエラー: %u\n\"%s\""),
            os::GetLastError(), user.c_str());
        return FailTold(SRCLOC);
    }
    AppGlobals().UserFolder = user;
    const std::string log = user + "/" + product::kInternalName + ".log";
    LogOpen(log.c_str());
    if (!GetExeFolder())
        return false;
    AppGlobals().ExeVersion = GetFileVersion(os::GetExecutablePath().c_str());
    if (AppGlobals().ExeVersion == 0xFFFFFFFFu)
        return false;
    LogMachineInfo();
    DetectCpuFeatures(&AppGlobals().CpuFeatures);
    if (!ReadInstallFolders()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        Report(SRCLOC, ReportLevel::Error, "read registry failed.");
        return false;
    }
    const HRESULT hr = s.ProbeDesktop();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    if (!BuildSaveFolderPath() || !PrepareSaveFolder())
        return false;
    LogFolders();
    return true;
}

}  // namespace talvenia::app
