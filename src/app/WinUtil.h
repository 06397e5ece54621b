#pragma once
// Small shared helpers of the shell: grid-cursor moves, the executable's
// version, the display list for the log, the shortcut-menu anchor and a few
// log texts. The skip flags live in SkipHost.h.
#include <cstdint>
#include <functional>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::app {

// Grid moves. count items stand in rows of `columns`; index = row * columns
// + column; the last row may be shorter. Counts, rows or columns <= 0, and
// an index outside the items, leave the index unchanged.
int GridMoveDown(int count, int rows, int columns, int index);
int GridMoveUp(int count, int rows, int columns, int index);
int GridMoveRight(int count, int rows, int columns, int index);
int GridMoveLeft(int count, int rows, int columns, int index);
// The same with rows = ceiling(count / columns); *wrapped tells whether the
// move wrapped round (see each).
int GridMoveDownEx(int count, int columns, int unused, int index, bool* wrapped);   // new row 0
int GridMoveUpEx(int count, int columns, int unused, int index, bool* wrapped);     // not above
int GridMoveRightEx(int count, int columns, int unused, int index, bool* wrapped);  // column 0
int GridMoveLeftEx(int count, int columns, int unused, int index, bool* wrapped);   // not left

// "a, b, c, d" -> a<<24 | b<<16 | c<<8 | d; 0xFFFFFFFF (logging "error")
// when it is not four numbers of 0..255.
std::uint32_t ParseFileVersion(const char* text);
// The file version of a program file. Only the running executable carries
// one (a build-time constant); any other file gives 0xFFFFFFFF, a null path
// also logs "error".
std::uint32_t GetFileVersion(const char* path);
// The version text the executable was built with ("1, 0, 0, 0").
const char* ExeFileVersionText();

// One line per display, "<name>\t<mode>\n", at most 1024 bytes; the fixed
// text "取得できませんでした" when there is none.
HRESULT QueryDisplayDevices(std::string* text);

// Where the shortcut menu opens, by the settings' menu position: 0 the
// bottom-right corner of the 800x600 screen, 1 the top-left, 2 the mouse
// (asked of mouseInScreen only then).
void GetShortcutMenuAnchor(int menuPosition, const std::function<void(int*, int*)>& mouseInScreen,
                           int* x, int* y);

bool FileExists(const char* path);
const char* EnableText(bool flag);
const char* YesNoText(bool flag);
HRESULT FailIfTrue(int value);

}  // namespace talvenia::app
