#pragma once
// Scripted answers for dialogs, as TALVENIA_BOX_ANSWERS answers message
// boxes: the file named by $TALVENIA_DIALOG_SCRIPT (read once) holds one
// section per dialog shown, in order:
//
//     dialog <caption, UTF-8; * for any>
//     check <id> <0|1>      radio <id>          set <id> <position>
//     select <id> <index>   page <index>        text <id> <UTF-8 text>
//     key <virtual key> [alt] [shift]           button <id>
//     pad <pad 1..16> <input 0..63>
//     dblclick <id> <index> (a list box row; outside the rows: none)
//     colour <0x00BBGGRR>   folder <UTF-8 path>   file <UTF-8 path> (the choosers)
//     capture <name.png>    close
//
// A pad step holds the pad's input for kScriptPadHoldMs of the dialog's
// clock, so its pollers (timers) see it as they see a real pad.
// A capture writes the dialog as it is drawn now into the capture folder
// ($TALVENIA_DIALOG_CAPTURE, else the working folder); the name is a plain
// file name, never a path.
//
// A modal dialog takes the first unused section with its caption and runs
// one step a frame through the same path as the player's input; when the
// steps run out before it ends it is cancelled. '#' starts a comment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvenia::dialog {

class CDialog;

struct ScriptStep {
    std::string verb;
    int id = 0;
    int value = 0;
    bool alt = false;
    bool shift = false;
    std::string text;  // UTF-8
};

class DialogScript {
public:
    using Steps = std::vector<ScriptStep>;
    // Malformed lines are skipped.
    static DialogScript Parse(std::string_view text);
    // The next unused section for the caption (CP932), or null.
    const Steps* Take(const std::string& captionCp932);
    std::size_t SectionCount() const { return sections_.size(); }

private:
    struct Section {
        std::string caption;  // UTF-8
        Steps steps;
        bool used = false;
    };
    std::vector<Section> sections_;
};

// The script in force: set by SetDialogScript, else read from the
// environment on first use; null when there is none.
DialogScript* ActiveDialogScript();
// Replaces the script (an empty text removes it).
void SetDialogScript(std::string_view text);
// Where captures go ("" restores the default).
void SetDialogCaptureFolder(const std::string& folder);
// Writes the dialog's current picture as a PNG file of that name in the
// capture folder; false for a name with a folder part or a failed write.
bool CaptureDialog(CDialog& dialog, const std::string& name);
// Applies one step to the dialog.
void ApplyStep(CDialog& dialog, const ScriptStep& step);

constexpr std::uint32_t kScriptPads = 16;
constexpr std::uint32_t kScriptPadInputs = 64;
constexpr std::uint32_t kScriptPadHoldMs = 100;
// Whether a pad step holds input of pad (0-based) now.
bool IsScriptedPadHeld(std::uint32_t pad, std::uint32_t input);

}  // namespace talvenia::dialog
