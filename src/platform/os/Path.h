#pragma once
// Mapping of data-style file names (backslashes, any letter case) onto the
// file system.
#include <optional>
#include <string>
#include <string_view>

namespace talvenia::os {

constexpr char kPathSeparator = '/';

// Turns every backslash into a slash.
std::string ToNativeSeparators(std::string_view path);

// Resolves a path whose components may differ in letter case from the files
// on disk: components that exist as written are kept; others are matched
// case-insensitively (ASCII) against the folder's entries. A component that
// is missing altogether is kept as written, so new files can be created.
std::string ResolvePathCase(std::string_view path);

// Joins a relative data name below base (which must exist) and resolves its
// letter case. Refuses, with nullopt and ERROR_BAD_PATHNAME, names that are
// absolute or whose ".." components climb out of base.
std::optional<std::string> ResolveBelow(std::string_view base, std::string_view name);

}  // namespace talvenia::os
