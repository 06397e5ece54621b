/*
 * Finds a small settings file below the user's config folder, parses it into a map keyed by
 * upper-cased name, and answers folder lookups from the environment first and that map second.
 * Open refills the map and QueryFolder only reads it, so values from the file need an earlier
 * successful Open. A failed Open leaves the map empty, yet queries can still succeed through
 * environment variables.
 */
#include "platform/os/InstallConfig.h"

#include <cctype>

#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string GetConfigFolder() {
    std::string dir = GetEnvironment("XDG_CONFIG_HOME");
    if (dir.empty() || dir[0] != '/') {
        const std::string home = GetEnvironment("HOME");
        if (home.empty() || home[0] != '/')
            return {};
        dir = home + "/.config";
    }
    // The size test keeps a lone "/" from shrinking to an empty string, which Open takes to mean
    // no config folder.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::uint32_t CInstallConfig::Open(const std::string& key,
                                   const std::vector<std::string>& overrides) {
    values_.clear();
    bool overridden = false;
    for (const auto& name : overrides)
        overridden = overridden || !GetEnvironment(name.c_str()).empty();
    const std::string folder = GetConfigFolder();
    path_ = folder.empty() ? std::string() : folder + "/" + key + "/" + kInstallConfigFile;
    if (path_.empty() || GetPathKind(path_.c_str()) == PathKind::Missing)
        return overridden ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    // Whatever stands at the path must be a readable file of sensible size,
    // overrides or not: a broken configuration is never passed over quietly.
    std::string text;
    if (const std::uint32_t err = ReadSmallFile(path_.c_str(), kInstallConfigLimit, &text);
        err != ERROR_SUCCESS)
        return err;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Only the first '=' splits, so "cd=/a=b" stores "/a=b" under "CD". Spaces are kept on
        // both sides, and a repeated name overwrites the earlier value.
        values_[Upper(line.substr(0, eq))] = line.substr(eq + 1);
    }
    return ERROR_SUCCESS;
}

std::uint32_t CInstallConfig::QueryFolder(const char* name, const char* envName,
                                          std::size_t capacity, std::string* value) const {
    std::string v = envName ? GetEnvironment(envName) : std::string();
    if (v.empty()) {
        const auto it = values_.find(Upper(name));
        if (it == values_.end())
            return ERROR_FILE_NOT_FOUND;
        v = it->second;
    }
    // Only a file line such as "CD=" gets here empty, because an empty variable has already given
    // way to the file.
    if (v.empty())
        return ERROR_INVALID_DATA;
    if (v.back() != '/')
        v.push_back('/');
    // Checked after the separator is added: "/opt/x" becomes seven characters and needs a capacity
    // of eight. On failure *value is left untouched.
    if (v.size() + 1 > capacity)
        return ERROR_MORE_DATA;
    *value = std::move(v);
    return ERROR_SUCCESS;
}

}  // namespace talvenia::os
