/*
 * Exports single voices from a sound pack as wave files and can register one as the sound of a
 * system event. A character and event number give both the file name and the pack entry; the path
 * then comes from the install folder or a folder chooser, the wave is written through a temporary
 * file, and only after that is its path put in the per-user value store. Names, labels and dialog
 * text are in code page 932 while paths handed to the file functions are UTF-8, so each step
 * between the two converts. Both hosts' settings come from the shared extras state.
 */
#include "game/extras/AppendixVoiceSave.h"

#include <cstring>

#include "engine/sound/SoundSystem.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ProductInfo.h"
#include "lib/report/Report.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/sound/OV.h"
#include "platform/dialog/Choosers.h"
#include "platform/dialog/MessageBox.h"
#include "platform/os/File.h"
#include "game/extras/ExtrasState.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

const char* const kNames[kVoiceCharacters] = {
    text::Cp932("アイラ"), text::Cp932("ベルネ"), text::Cp932("カリナ"), text::Cp932("ディオ"),
    text::Cp932("エルナ"), text::Cp932("フィオ"), text::Cp932("グレタ"), text::Cp932("ハンナ")};

// The position is the event number. It also enters the pack entry number, and the text becomes
// part of the saved file name, so reordering the labels would put names on the wrong waves.
const char* const kLabels[kVoiceEvents] = {text::Cp932("「ウィンドウズ起動」"),
                                           text::Cp932("「ウィンドウズ終了」"),
                                           text::Cp932("「アプリケーション起動」"),
                                           text::Cp932("「アプリケーション終了」"),
                                           text::Cp932("「アプリケーションエラー」"),
                                           text::Cp932("「システムエラー」"),
                                           text::Cp932("「ゴミ箱を空に」"),
                                           text::Cp932("「新着メールの通知」"),
                                           text::Cp932("「着信ボイス」"),
                                           text::Cp932("「目覚まし」"),
                                           text::Cp932("「おはよう」"),
                                           text::Cp932("「いってらっしゃい」"),
                                           text::Cp932("「おかえりなさい」"),
                                           text::Cp932("「おやすみ」")};

// Indexed by registry event, a numbering separate from the voice events above; FormatKey puts the
// scheme's prefix and suffix around the entry.
const char* const kEventKeys[kRegistryEvents] = {".Default\\SystemStart",
                                                 ".Default\\SystemExit",
                                                 ".Default\\AppGPFault",
                                                 ".Default\\Open",
                                                 ".Default\\Close",
                                                 ".Default\\SystemHand",
                                                 ".Default\\SystemExclamation",
                                                 ".Default\\.Default",
                                                 ".Default\\MailBeep",
                                                 "Explorer\\EmptyRecycleBin"};

const char* InstallFolder() {
    const char* folder =
        ExtrasState().voiceSave.installFolder ? ExtrasState().voiceSave.installFolder() : nullptr;
    return folder ? folder : "";
}

std::string PackPath() {
    return std::string(lib::HdDataFolder()) + "wsv.bin";
}

// One name of a folder entry: no separator, not "." or "..", not empty.
bool IsPlainFileName(const std::string& name) {
    // Keeps a name from leading out of the folder it is appended to. The NUL test matters because
    // the path is later passed on as a C string, which would end there.
    return !name.empty() && name != "." && name != ".." &&
           name.find(os::kPathSeparator) == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Why a file could not be written, for the player; empty when the error
// says nothing they can act on.
const char* FailureReason(std::uint32_t error) {
    switch (error) {
        case os::ERROR_DISK_FULL:
        case os::ERROR_HANDLE_DISK_FULL:
            return text::Cp932("ディスクの空き容量が足りません。");
        case os::ERROR_ACCESS_DENIED:
            return text::Cp932("このフォルダーには書き込めません。");
        default:
            return "";
    }
}

// The path is native; the box takes code page 932.
void ShowSaveFailure(const std::string& path, std::uint32_t error = 0) {
    // Only the path is converted: the format texts and the reason are already in code page 932.
    const std::string shown = text::Utf8ToCp932(path);
    const char* reason = FailureReason(error);
    if (*reason == 0)
        MsgBox(engine::SoundMainWindow(), dialog::MB_ICONERROR, nullptr,
               text::Cp932("ファイル \"%s\" を保存できませんでした。"), shown.c_str());
    else
        MsgBox(engine::SoundMainWindow(), dialog::MB_ICONERROR, nullptr,
               text::Cp932("ファイル \"%s\" を保存できませんでした。\r\n%s"), shown.c_str(),
               reason);
}

// The limit counts the path as the program's own text measures it.
bool FitsVoicePath(const std::string& native) {
    // A full-width kana takes three bytes in UTF-8 but two in code page 932, so ten of them count
    // as 20 here and not 30.
    return text::Utf8ToCp932(native).size() <= kVoicePathMax;
}

}  // namespace

void SetVoiceSaveHost(const SVoiceSaveHost& host) {
    ExtrasState().voiceSave = host;
}

const char* VoiceCharacterName(std::int32_t character) {
    return character >= 0 && character < kVoiceCharacters ? kNames[character] : nullptr;
}

const char* VoiceEventLabel(std::int32_t event) {
    return event >= 0 && event < kVoiceEvents ? kLabels[event] : nullptr;
}

// The result is in code page 932, made as name, hyphen, label and ".wav". An empty string stands
// for a number out of range or a name that is no plain file name, and callers test for it.
std::string VoiceFileName(std::int32_t character, std::int32_t event) {
    const char* name = VoiceCharacterName(character);
    const char* label = VoiceEventLabel(event);
    if (!name || !label)
        return {};
    std::string file = std::string(name) + "-" + label + ".wav";
    return IsPlainFileName(file) ? file : std::string();
}

// If either number is negative the result is the path of the pack itself, otherwise that of the
// voice's file in the install folder. Without a valid file name the buffer is left untouched.
bool BuildVoiceSavePath(std::string* buffer, std::int32_t character, std::int32_t event) {
    if (!buffer) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (character < 0 || event < 0) {
        *buffer = PackPath();
    } else {
        const std::string file = VoiceFileName(character, event);
        if (file.empty()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        *buffer = std::string(InstallFolder()) + text::Cp932ToUtf8(text::Cp932("システムボイス")) +
                  "/" + text::Cp932ToUtf8(file);
    }
    // The buffer is already filled at this point, so after a path that is too long the caller can
    // still show it in its message.
    if (!FitsVoicePath(*buffer)) {
        Report(SRCLOC, ReportLevel::Error, "error : path too long");
        return false;
    }
    return true;
}

// Creates the folders above path, not path itself, by recursing to the parent first. For
// "a/b/c.wav" it calls itself with "a/b/", which calls itself with "a/"; then "a/" is created, and
// after it "a/b/". The answer is 1 in every case, so a folder that could not be made shows up only
// when the file is written.
int CreateMissingFolders(const char* path) {
    if (!path || os::GetFileAttributes(path) != os::kInvalidFileAttributes)
        return 1;
    // The parent keeps its own final separator; a final separator of the
    // path itself is skipped. Walk by characters: a trail byte is no
    // separator.
    const std::size_t length = std::strlen(path);
    if (length == 0 || length > kVoicePathMax)
        return 1;
    std::size_t cut = 0;  // one past the last separator before the last character
    // Stopping before the last character keeps a final separator from counting. Otherwise "a/b/"
    // would be its own parent and the recursion would never shorten the path.
    const char* last = text::PrevChar(path, path + length);
    for (const char* p = path; p < last; p = text::NextChar(p))
        if (*p == os::kPathSeparator)
            cut = static_cast<std::size_t>(p - path) + 1;
    // No separator before the last character means there is no parent to create.
    if (cut == 0)
        return 1;
    const std::string parent(path, cut);
    CreateMissingFolders(parent.c_str());
    (void)os::CreateFolder(parent.c_str());  // an existing folder is no failure here
    return 1;
}

// On entry path holds a bare file name in code page 932; on success it holds the full path in
// UTF-8. It is empty after a cancel or a refusal, so a caller must not expect its file name back.
bool BrowseExportFolder(std::string* path) {
    if (!path)
        return false;
    // Copied first because path is cleared below, while the title, the chooser and the final path
    // still need the name.
    const std::string file = *path;
    const std::string title = "[" + file + text::Cp932("] を\r\n保存する位置を指定してください");
    std::string folder;
    path->clear();
    if (!dialog::ChooseFolder(engine::SoundMainWindow(), title.c_str(), file.c_str(), &folder) ||
        folder.empty())
        return false;  // cancelled, or a chooser that cannot open
    if (folder.back() != os::kPathSeparator)
        folder.push_back(os::kPathSeparator);
    // Folder and file are both still in code page 932 here, so the sum of their sizes is measured
    // the same way as in FitsVoicePath.
    if (!IsPlainFileName(file) || folder.size() + file.size() > kVoicePathMax) {
        Report(SRCLOC, ReportLevel::Error, "error : path too long");
        ShowSaveFailure(text::Cp932ToUtf8(folder + file));
        return false;
    }
    *path = text::Cp932ToUtf8(folder) + text::Cp932ToUtf8(file);
    return true;
}

// Writes one voice to path, replacing a file already there. When it returns false, error holds the
// system error code, or 0 if the arguments were refused or no file error is known.
bool ExportVoiceWave(const char* path, std::int32_t character, std::int32_t event,
                     std::uint32_t* error) {
    if (error)
        *error = 0;
    // Negative numbers have to be refused before anything is written: BuildVoiceSavePath turns
    // them into the path of the pack, and ExportAndRegisterVoice would pass that on as the target.
    if (!path || character < 0 || event < 0 || character >= kVoiceCharacters ||
        event >= kVoiceEvents || !FitsVoicePath(path)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::string pack;
    (void)BuildVoiceSavePath(&pack, -1, -1);
    CreateMissingFolders(path);
    // The pack is laid out character by character with all events of one together. With the 14
    // labels above, character 2 and event 3 give entry 2 * 14 + 3 = 31.
    const auto entry = static_cast<std::uint32_t>(character * kVoiceEvents + event);
    // Written beside the target and put in its place only when whole, so a
    // failed export leaves the earlier file (perhaps a registered sound) as
    // it was.
    const std::string temporary = std::string(path) + ".tmp";
    lib::COV voice;
    os::SetLastError(os::ERROR_SUCCESS);  // a pack that fails to open names no file error
    const int result = voice.ExportWave(temporary.c_str(), pack.c_str(), entry);
    // Read before Release, since later calls could replace the last error.
    std::uint32_t failure = result < 0 ? os::GetLastError() : 0;
    voice.Release();
    if (result >= 0 && !os::ReplaceFile(temporary.c_str(), path))
        failure = os::GetLastError();
    // Both tests are needed: an export can fail with no system error set, and a finished export
    // can still fail when it is moved into place.
    if (result < 0 || failure != 0) {
        (void)os::DeleteFile(temporary.c_str());  // nothing there after a failed create
        Report(SRCLOC, ReportLevel::Error, "error : code=%u", failure);
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

void ExportVoiceToFolder(std::int32_t character, std::int32_t event) {
    std::string path = VoiceFileName(character, event);
    if (path.empty()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // A cancel ends quietly here, and a path that is too long has already been shown to the player
    // by BrowseExportFolder.
    if (!BrowseExportFolder(&path))
        return;
    if (std::uint32_t error = 0; !ExportVoiceWave(path.c_str(), character, event, &error)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ShowSaveFailure(path, error);
    }
}

// Exports a voice and makes it the sound of registryEvent, returning true only when both steps
// worked. If the registration fails, the exported file stays where it was written.
bool ExportAndRegisterVoice(std::int32_t character, std::int32_t event, std::int32_t registryEvent,
                            bool useDefaultFolder) {
    std::string path;
    if (useDefaultFolder) {
        if (!BuildVoiceSavePath(&path, character, event)) {
            ShowSaveFailure(path);
            return false;
        }
    } else {
        path = VoiceFileName(character, event);
        if (path.empty() || !BrowseExportFolder(&path))
            return false;
    }
    // The export comes before the registration so that the store is not given a path whose file
    // could not be written.
    if (std::uint32_t error = 0; !ExportVoiceWave(path.c_str(), character, event, &error)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ShowSaveFailure(path, error);
        return false;
    }
    // A negative registryEvent turns into a huge unsigned number in the cast, -1 into 4294967295,
    // which FormatKey refuses.
    if (!CEventSoundRegistry::SetEventSound(static_cast<std::uint32_t>(registryEvent),
                                            path.c_str())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

// An empty path means there is no configuration folder; OpenKey takes it as a failure.
std::string CEventSoundRegistry::StorePath() {
    const std::string config = os::GetConfigFolder();
    if (config.empty())
        return {};
    return config + "/" + product::kInstallKey + "/" + kEventSoundFile;
}

bool CEventSoundRegistry::FormatKey(std::uint32_t event, std::string* key) {
    if (event >= kRegistryEvents || !key)
        return false;
    *key = std::string("AppEvents\\Schemes\\Apps\\") + kEventKeys[event] + "\\.current";
    return true;
}

// Loads the whole store and returns a key that owns it, or null if the store cannot be read or
// lacks the key. Each call loads afresh, so changes made through one key are seen by the next only
// once they are saved.
std::unique_ptr<CEventSoundRegistry::CKey> CEventSoundRegistry::OpenKey(const char* key) {
    const std::string path = StorePath();
    if (!key || path.empty())
        return nullptr;
    auto store = std::make_unique<os::CUserValueStore>(path);
    if (const std::uint32_t err = store->Load(); err != os::ERROR_SUCCESS) {
        Report(SRCLOC, ReportLevel::Error, "error : code=%u, file=\"%s\"", err, path.c_str());
        return nullptr;
    }
    // This has to come before the lookup below, or a user without a store could never open a key.
    // Nothing is saved at this point; that is left to WriteDefaultValue.
    if (!store->Exists()) {
        // A new user's scheme lists the ten events with no sound of their own.
        std::string name;
        for (std::uint32_t e = 0; e < kRegistryEvents; ++e)
            if (FormatKey(e, &name))
                store->Set(name, "");
    }
    // A key missing from an existing store is not added, so setting its sound fails.
    if (!store->Find(key))
        return nullptr;
    return std::make_unique<CKey>(std::move(store), key);
}

// An empty text is accepted and leaves the event without a sound; only null is refused. The result
// is that of the save, so true means the store was written.
bool CEventSoundRegistry::WriteDefaultValue(CKey* key, const char* text) {
    if (!key || !text)
        return false;
    key->Store().Set(key->Name(), text);
    return key->Store().Save();
}

bool CEventSoundRegistry::SetEventSound(std::uint32_t event, const char* path) {
    std::string name;
    if (!FormatKey(event, &name))
        return false;
    const std::unique_ptr<CKey> key = OpenKey(name.c_str());
    if (!key)
        return false;
    return WriteDefaultValue(key.get(), path);
}

bool CEventSoundRegistry::GetEventSound(std::uint32_t event, std::string* path) {
    std::string name;
    if (!path || !FormatKey(event, &name))
        return false;
    const std::unique_ptr<CKey> key = OpenKey(name.c_str());
    // The value belongs to the store that key owns, so it is copied out before key goes away at
    // the end of the function. For a user without a store the seeded entry is found, which gives
    // true with an empty path.
    const std::string* value = key ? key->Store().Find(name) : nullptr;
    if (!value)
        return false;
    *path = *value;
    return true;
}

}  // namespace talvenia::game
