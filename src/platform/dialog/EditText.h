#pragma once
// A single-line edit's text with its caret and selection. Both ends are
// byte offsets into the CP932 text that stand on character boundaries; an
// offset past the text (the default) is its end, so a text set from outside
// leaves the caret after it.
#include <cstddef>
#include <string>

namespace talvenia::dialog {

struct Control;

namespace edit {

// The last character boundary at or before at (the text's end past it).
std::size_t Boundary(const std::string& text, std::size_t at);
std::size_t Caret(const Control& c);
std::size_t Anchor(const Control& c);
// The selection as [first, last).
std::size_t SelectionFirst(const Control& c);
std::size_t SelectionLast(const Control& c);
bool HasSelection(const Control& c);
std::string Selected(const Control& c);

// Puts the caret at the boundary at or before at; extend keeps the anchor.
void SetCaret(Control& c, std::size_t at, bool extend);
void SelectAll(Control& c);

enum class Move { Left, Right, Home, End };
// Without extend, Left and Right first collapse a selection to its end in
// that direction, as a Windows edit does.
void MoveCaret(Control& c, Move move, bool extend);

// Replaces the selection by bytes (whole characters) when the text then
// fits the limit; false and nothing changed otherwise.
bool Replace(Control& c, const std::string& bytes);
// Takes the selection, else the character before (back) or after the
// caret; false when there was nothing to take.
bool Erase(Control& c, bool back);
// The longest run of whole characters from the front of cp932, without line
// breaks, that fits in place of the selection.
std::string FittingPrefix(const Control& c, const std::string& cp932);

}  // namespace edit
}  // namespace talvenia::dialog
