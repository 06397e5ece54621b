#pragma once
// The system voices as files: one voice of one character (entry
// character x 14 + event of "wsv.bin" in the data folder) decoded into a
// WAVE file, and on request that file made the sound of one system event
// for the current user, in the per-user store of event sounds.
//
// Paths handed in and out are native (the file system's encoding); the
// names, labels and the chooser's folder are code page 932 and are
// converted as a path is built, the path converted back for the message.
// A path takes at most kVoicePathMax bytes as code page 932; a longer one is
// refused as a failed export. The file name is built from our own tables only and
// is checked to be one plain name, so it cannot leave the folder chosen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/UserValueStore.h"

namespace talvenia::game {

inline constexpr std::size_t kVoicePathMax = 259;
inline constexpr std::int32_t kVoiceCharacters = 8;
inline constexpr std::int32_t kVoiceEvents = 14;
inline constexpr std::uint32_t kRegistryEvents = 10;
// The store beside the install configuration, in the user's config folder.
inline constexpr char kEventSoundFile[] = "eventsounds.conf";

// The application's hooks: the installation folder (ending with a
// separator).
struct SVoiceSaveHost {
    const char* (*installFolder)() = nullptr;
};
void SetVoiceSaveHost(const SVoiceSaveHost& host);

const char* VoiceCharacterName(std::int32_t character);  // null outside 0..7
const char* VoiceEventLabel(std::int32_t event);         // null outside 0..13

// The pack path for a negative character or event, else the default file
// path: the installation folder, "システムボイス/", "<name>-<label>.wav".
// False for a null buffer or a path that does not fit.
bool BuildVoiceSavePath(std::string* buffer, std::int32_t character, std::int32_t event);
// "<name>-<label>.wav"; empty outside the tables.
std::string VoiceFileName(std::int32_t character, std::int32_t event);
// Makes every missing folder above the file path names (the path itself
// excepted), walking by characters so a trail byte is never a separator.
// Always 1.
int CreateMissingFolders(const char* path);
// The folder chooser with the file name (on entry in *path) proposed and
// named in the title; on return the folder chosen with the file name, or
// empty when cancelled (also when the chooser cannot open or the result
// does not fit). Whether a path was chosen.
bool BrowseExportFolder(std::string* path);
// Writes "<path>.tmp" and renames it over path once whole; a failure
// leaves what was at path untouched and gives the failing call's error.
bool ExportVoiceWave(const char* path, std::int32_t character, std::int32_t event,
                     std::uint32_t* error = nullptr);
void ExportVoiceToFolder(std::int32_t character, std::int32_t event);
bool ExportAndRegisterVoice(std::int32_t character, std::int32_t event, std::int32_t registryEvent,
                            bool useDefaultFolder);

// The per-user event sounds. The store holds the keys of the user's sound
// scheme: the ten event keys, made when the store is first written; a key
// it does not hold cannot be opened and is never created.
class CEventSoundRegistry {
public:
    class CKey {
    public:
        CKey(std::unique_ptr<os::CUserValueStore> store, std::string name)
            : store_(std::move(store)), name_(std::move(name)) {}
        os::CUserValueStore& Store() { return *store_; }
        const std::string& Name() const { return name_; }

    private:
        std::unique_ptr<os::CUserValueStore> store_;
        std::string name_;
    };

    // <config folder>/<product key>/eventsounds.conf; empty without one.
    static std::string StorePath();
    // "AppEvents\Schemes\Apps\<event key>\.current"; false for 10 or more.
    static bool FormatKey(std::uint32_t event, std::string* key);
    // Null when the store cannot be read or does not hold the key.
    static std::unique_ptr<CKey> OpenKey(const char* key);
    static bool WriteDefaultValue(CKey* key, const char* text);
    static bool SetEventSound(std::uint32_t event, const char* path);
    // The stored path of the event's key; false when there is none.
    static bool GetEventSound(std::uint32_t event, std::string* path);
};

}  // namespace talvenia::game
