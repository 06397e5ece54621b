#pragma once
// Choosing the message-box backend at run time: SDL's own boxes on a real
// display, the headless backend otherwise. Headless runs may be given a
// script of answers; each box takes the next one (then the default button).
#include <vector>

namespace dialog {

// Installs the SDL backend unless the window system is headless; returns
// true when it did.
bool UseSystemMessageBoxes();

// Answers for the headless backend, in order.
void SetHeadlessAnswers(std::vector<int> answers);

// Parses "6,7,1" into answers; skips what is not a number.
std::vector<int> ParseAnswerList(const char* text);

}  // namespace dialog
