#pragma once
// Mapping of data-style file names (backslashes, any letter case) onto the
// file system. Native paths (from the environment, install.conf, the
// system's folders) separate with '/' only: a backslash in them is part of a
// name. Data names are code page 932 text whose separator is the backslash;
// a trail byte 0x5C of a double-byte character ("表") is no separator.
#include <optional>
#include <string>
#include <string_view>

namespace talvenia::os {

constexpr char kPathSeparator = '/';

// Turns the backslash separators of a data name into slashes, stepping by
// code page 932 characters.
std::string ToNativeSeparators(std::string_view name);

// Maps a path onto the disk. The longest leading part that exists exactly as
// written is kept as it is (the native folders); the rest is a data name
// below it: its backslashes become separators and each component that does
// not exist as written is matched case-insensitively (ASCII) against its
// folder's entries. A component that is missing altogether is kept as
// written, so new files can be created.
std::string ResolvePathCase(std::string_view path);

// Joins a relative data name below base, a native folder that is used as
// written where it exists, and resolves the name's separators and letter
// case. Refuses, with nullopt and ERROR_BAD_PATHNAME, names that are
// absolute or whose ".." components climb out of base.
std::optional<std::string> ResolveBelow(std::string_view base, std::string_view name);

}  // namespace talvenia::os
