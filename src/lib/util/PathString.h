#pragma once
// Path strings in code page 932 with backslash separators, as data names
// are written.
#include <cstddef>

namespace talvenia::lib {

// The dot, backslash or slash that ends the last component's stem (scanning
// back by whole characters), or the end of the string when that position is
// the first character or there is none. Null with a report for null.
const char* FindExtension(const char* path);
// The character after the last backslash or slash, or the start.
const char* FindFileName(const char* path);

// Joins relative onto base, resolving "." and ".." components. A drive
// root ("C:\") or server root ("\\server") in either replaces what was
// before it. The result ends with a backslash only when relative does.
// Returns 0, 1 (an empty component, a component of three dots, or ".."
// above the root) or 2 (does not fit in size bytes with the terminator).
constexpr int kCombineOk = 0;
constexpr int kCombineUnresolvable = 1;
constexpr int kCombineTooLong = 2;
int CombinePath(char* out, std::size_t size, const char* base, const char* relative);

}  // namespace talvenia::lib
