#pragma once
// The colour and folder choosers, as dialogs of the layer. Scripted runs
// answer them with "colour <0x00BBGGRR>" and "folder <path>" steps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::dialog {

using CustomColours = std::array<std::uint32_t, 16>;

// The colour chooser: starts from *colour (0x00BBGGRR), full shows the
// picker at once (else after "define custom colours"). OK stores the
// choice and the custom colours, which the caller keeps (for the run);
// false when cancelled, nothing changed.
bool ChooseColour(platform::WindowHandle owner, bool full, std::uint32_t* colour,
                  CustomColours* custom);

// The folder chooser, file-system folders only: the title (CP932) above a
// tree of folders (the home folder and the root, opened as they are
// chosen); an existing folder proposed is chosen first. OK gives the chosen
// folder (CP932); false when cancelled or nothing was chosen.
bool ChooseFolder(platform::WindowHandle owner, const char* title, const char* proposed,
                  std::string* folder);

// The file chooser: a file name (CP932) typed or given by a "file <path>"
// step. A name without an extension takes the default one; a relative name
// is taken in the working folder.
struct FileFilter {
    std::string name;     // CP932, shown
    std::string pattern;  // "*.sk"
};
struct FileChoice {
    std::vector<FileFilter> filters;
    std::string defaultExtension;  // without the dot; empty: none
    std::string initialName;       // CP932
    std::size_t maxLength = 1024;  // bytes of the path with its terminator
    bool save = false;             // save: an existing file is asked about first
    bool mustExist = false;        // open: the file must exist
};
// OK gives the chosen path (CP932); false when cancelled. A save asks
// before overwriting an existing file; an open that must exist refuses a
// missing one; both keep the chooser open.
bool ChooseFile(platform::WindowHandle owner, const FileChoice& choice, std::string* path);

// Control ids of the choosers, for scripts and tests.
constexpr int kColourSwatchFirst = 100;  // 16 custom colours
constexpr int kColourPickerId = 200;
constexpr int kColourPreviewId = 201;
constexpr int kColourAddId = 202;
constexpr int kColourDefineId = 203;
constexpr int kFolderTitleId = 100;
constexpr int kFolderTreeId = 101;
constexpr int kFileNameId = 100;
constexpr int kFileTypesId = 101;

}  // namespace talvenia::dialog
