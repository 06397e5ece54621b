#pragma once
// A small per-user store of named text values, in place of the system's
// per-user registry. One file, one "name=value" a line; in both fields the
// bytes below 0x20, '%', '=' and 0x7F are written as %XX (two upper-case
// hex digits), so a value may hold any byte but NUL. The file is outside
// input: it holds at most kUserValueStoreLimit bytes, kMaxUserValues
// entries and names of at most kMaxUserValueName bytes; a line without '='
// or with a bad escape makes the whole file damaged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace talvenia::os {

constexpr std::size_t kUserValueStoreLimit = 64 * 1024;
constexpr std::size_t kMaxUserValues = 256;
constexpr std::size_t kMaxUserValueName = 512;

using UserValues = std::map<std::string, std::string, std::less<>>;

// The escaped form of a field.
std::string EscapeUserValue(std::string_view text);
// The file's text into values: ERROR_SUCCESS, or ERROR_INVALID_DATA with
// values emptied.
std::uint32_t ParseUserValues(std::string_view text, UserValues* values);
// The file's text of values, in name order.
std::string FormatUserValues(const UserValues& values);

class CUserValueStore {
public:
    explicit CUserValueStore(std::string path) : path_(std::move(path)) {}

    // ERROR_SUCCESS (a missing file is an empty store: Exists() false), the
    // read's error, or ERROR_INVALID_DATA for a damaged file; on a failure
    // the store is empty.
    std::uint32_t Load();
    bool Exists() const { return exists_; }
    const std::string* Find(std::string_view name) const;
    void Set(const std::string& name, const std::string& value) { values_[name] = value; }
    const UserValues& Values() const { return values_; }
    // Writes the whole store crash-safe: a flushed temporary beside the
    // file replaces it in one step and the folder's entry is flushed; the
    // folder is made when missing. False (last error set) leaves the old
    // file as it was.
    bool Save() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    UserValues values_;
    bool exists_ = false;
};

}  // namespace talvenia::os
