#pragma once
// The texts of the story's dialog commands: the script's escapes and the
// formatted message of command 306.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvenia::AdvPart {

constexpr std::size_t kScriptTextBytes = 1024;

// Copies text into out (at most size - 1 bytes and a terminator): "\n" a
// line break, "\q" a double quote, "\\" one backslash; a backslash before
// any other character is dropped with it, and a backslash at the end alone.
// A double-byte character is copied whole (a lead byte without its trail at
// the end is dropped). False when the text was cut.
bool UnescapeScriptText(const char* text, char* out, std::size_t size);

// One argument of a formatted message: an integer or a text.
struct SScriptFormatArg {
    bool isInteger = true;
    std::int32_t value = 0;
    const char* text = nullptr;
};

// Formats fmt with args, each conversion checked against its argument:
// d i u x X o c take an integer, s a text, %% is a percent sign; flags,
// width and precision are digits and "-+ #0."; "h" and "l" are taken and
// ignored. "%n", "*", any other conversion, a kind that does not match or a
// missing argument: false, and out holds fmt itself. The output is cut to
// kScriptTextBytes - 1 bytes.
bool FormatScriptText(const char* fmt, const std::vector<SScriptFormatArg>& args, std::string* out);

}  // namespace talvenia::AdvPart
