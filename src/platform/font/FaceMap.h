#pragma once
// Which installed font family stands for a face name the program asks for.
// The program names the system's Japanese faces; this table maps each to a
// fontconfig family. Built-in rows cover the system faces the program names; a map file
// (lines "face = family", UTF-8, '#' starts a comment) adds or replaces
// rows, and the file named by $TALVENIA_FONT_MAP is read once before the
// first font is created. Any thread: the table is under the layer's one
// lock (FontLock.h).
#include <optional>
#include <string>
#include <string_view>

namespace talvenia::font {

// Face names are UTF-8 here; the font calls convert from CP932.
void SetFaceMapping(std::string_view face, std::string_view family);
std::optional<std::string> MappedFamily(std::string_view face);
// Restores the built-in rows.
void ResetFaceMap();
// False when the file cannot be read (a pipe, a device or more than 1 MiB
// is not read); malformed lines are skipped.
bool LoadFaceMapFile(const char* path);
// The same for the text of a map file.
void LoadFaceMapText(std::string_view text);
// Reads $TALVENIA_FONT_MAP the first time it is called.
void LoadFaceMapFromEnvironmentOnce();

}  // namespace talvenia::font
