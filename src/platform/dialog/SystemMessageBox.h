#pragma once
// Choosing the message-box backend at run time: the dialog layer's box on a
// real display, the headless backend otherwise. Headless runs may be given a
// script of answers; each box takes the next one (then the default button).
#include <cstdint>
#include <vector>

namespace talvenia::dialog {

enum class BoxIcon { Information, Warning, Error };

// What the system box shows for a set of flags: its buttons left to right
// (as results), the one Return presses, the one Escape presses, the icon.
struct BoxLayout {
    std::vector<int> buttons;
    int returnButton;
    int escapeButton;
    BoxIcon icon;
};
BoxLayout DescribeBox(std::uint32_t flags);

// The dialog layer's own box, in a window of its own (or answered by the
// dialog script), drawn with the dialog font's glyphs. Returns the pressed button; a box closed
// without one gives the escape button.
struct MessageBoxRequest;
int ShowLayerMessageBox(const MessageBoxRequest& r);

// Installs the layer's box unless the window system is headless; returns
// true when it did.
bool UseSystemMessageBoxes();

// Answers for the headless backend, in order.
void SetHeadlessAnswers(std::vector<int> answers);

// Parses "6,7,1" into answers; skips what is not a number.
std::vector<int> ParseAnswerList(const char* text);

}  // namespace talvenia::dialog
