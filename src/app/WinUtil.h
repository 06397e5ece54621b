#pragma once
// Small shared helpers of the shell: the executable's version, the display
// list for the log, the shortcut-menu anchor and a few log texts. The skip
// flags live in SkipHost.h; grid-cursor moves in lib/util/GridMove.h.
#include <cstdint>
#include <functional>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::app {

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
