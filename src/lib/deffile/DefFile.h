#pragma once
// The reader of definition files: small declarative texts (code page 932)
// of statements "keyword arguments ;", blocks "keyword arguments { ... }"
// and "#" comments, or the same statements in the binary "DTFA" form the
// data tools write. The caller gives a tree of keyword tables; each complete
// statement is checked against its keyword's argument format and handed to
// the keyword's handler. Errors reach the caller's message callback as
// line-numbered texts and end the parse with a failure code.
#include <cstdint>
#include <vector>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "platform/os/File.h"

namespace talvenia::lib {

constexpr std::int32_t kDefIdentifier = 0;
constexpr std::int32_t kDefString = 1;
constexpr std::int32_t kDefNumber = 2;

// How a statement ended.
constexpr std::uint32_t kDefEndStatement = 0;  // ";"
constexpr std::uint32_t kDefOpenBlock = 1;     // "{"
constexpr std::uint32_t kDefCloseBlock = 2;    // "}"
constexpr std::uint32_t kDefEndOfFile = 3;

constexpr std::uint32_t kDefMaxToken = 259;
constexpr std::uint32_t kDefBinaryVersion = 0x00020000;

struct SDefToken {
    char text[kDefMaxToken + 1];
    std::int32_t kind;
};

// The keyword first, then its arguments. A result below 0 stops the parse.
using DefHandler = HRESULT (*)(const std::vector<SDefToken>& tokens, std::uint32_t endKind,
                               void* user);
using DefMessageCallback = void (*)(const CSourceLocation& where, const char* message, void* user);

// A table ends with an entry whose name is null. Format letters: "i"
// identifier, "s" string, "n" number, "?" any, "*" any number of any. A
// table that serves as a block holds "$EndBlock", run when the block closes.
struct SDefKeyword {
    const char* name;
    const char* format;
    DefHandler handler;
    const SDefKeyword* subTable;
};

// Parses length bytes from file's current position.
HRESULT DefFileParseStatements(os::FileHandle file, std::uint32_t length, bool binary,
                               const SDefKeyword* table, DefMessageCallback callback, void* user);

// The largest definition file: its length is a 32-bit count.
constexpr std::uint64_t kDefMaxFileSize = 0xFFFFFFFF;

// Opens path (shared reading), parses the whole file and closes it. A
// failure to open or to take the size is returned as the system's code, a
// file larger than kDefMaxFileSize as damaged (HR_DAMAGED_DATA); every failure is
// reported with the file's name.
HRESULT DefFileParseFile(const char* path, bool binary, const SDefKeyword* table,
                         DefMessageCallback callback, void* user);
// A message callback that writes each message and a line break to the
// debug output.
void DefFileMessageToDebugOutput(const CSourceLocation& where, const char* message, void* user);

// The value of a number token: decimal, or "0b", "0o", "0x", and "0r" for
// hexadecimal bytes in memory order. Anything malformed gives 0.
std::uint32_t DefFileNumberValue(const char* text);

}  // namespace talvenia::lib
