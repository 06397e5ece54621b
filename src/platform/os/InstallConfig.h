#pragma once
// The installation folders, in place of a read-only registry key: a small
// text file in the user's config folder, each value overridable from the
// environment.
//
// File: <config folder>/<key>/install.conf, one "Name=value" a line; names
// are matched without regard to letter case, blank lines and lines starting
// with '#' are skipped, the value runs to the end of the line as it stands
// (a native path: a backslash in it is part of a name). The file holds at
// most kInstallConfigLimit bytes.
//
//   Install=/opt/talvenia/
//   HD=/opt/talvenia/data/
//   CD=/media/cdrom/
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace talvenia::os {

constexpr char kInstallConfigFile[] = "install.conf";
constexpr std::size_t kInstallConfigLimit = 64 * 1024;

// $XDG_CONFIG_HOME, else $HOME/.config; no final separator; empty when
// neither gives an absolute path.
std::string GetConfigFolder();

class CInstallConfig {
public:
    // Reads <config folder>/<key>/install.conf. ERROR_SUCCESS when the file
    // was read, or when it is missing and one of the overrides is set;
    // ERROR_FILE_NOT_FOUND when it is missing otherwise; else the file's
    // error whatever the overrides (ERROR_ACCESS_DENIED for a folder,
    // ERROR_BAD_FILE_TYPE for a pipe or device, ERROR_FILE_TOO_LARGE).
    std::uint32_t Open(const std::string& key, const std::vector<std::string>& overrides);
    // The file Open looked for; empty without a config folder.
    const std::string& Path() const { return path_; }

    // The value of name: the environment variable envName when set and not
    // empty, else the file's line. A folder value always ends with '/'
    // (added when missing). Errors: ERROR_FILE_NOT_FOUND when there is no
    // such value, ERROR_INVALID_DATA when it is empty, ERROR_MORE_DATA when
    // it does not fit capacity bytes with its terminator.
    std::uint32_t QueryFolder(const char* name, const char* envName, std::size_t capacity,
                              std::string* value) const;

private:
    std::map<std::string, std::string> values_;  // by upper-case name
    std::string path_;
};

}  // namespace talvenia::os
