/*
 * Prepares script text for dialogs. UnescapeScriptText copies bytes into a fixed buffer and
 * resolves the backslash escapes, stepping over double-byte characters as pairs; FormatScriptText
 * walks a printf-like format and passes one conversion with its checked argument at a time to
 * snprintf. The two share no state, and both cut what does not fit.
 */
#include "game/adv/ScriptText.h"

#include <cstdio>
#include <cstring>

#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

// A null text gives an empty string and true.
bool UnescapeScriptText(const char* text, char* out, std::size_t size) {
    if (out == nullptr || size == 0)
        return false;
    std::size_t n = 0;
    bool whole = true;
    auto put = [&](char c) {
        // One byte stays reserved for the terminator: size 4 takes 3 characters.
        if (n + 1 >= size) {
            whole = false;
            return false;
        }
        out[n++] = c;
        return true;
    };
    for (const char* p = text; p != nullptr && *p != '\0';) {
        const auto c = static_cast<unsigned char>(*p);
        // Tested before the backslash, since a trail byte in code page 932 can be 0x5C as well, as
        // in 0x95 0x5C; taken alone it would start an escape.
        if (text::IsLeadByte(c)) {
            if (p[1] == '\0')
                break;  // a lead byte without its trail
            if (n + 2 >= size) {
                whole = false;
                break;
            }
            out[n++] = p[0];
            out[n++] = p[1];
            p += 2;
            continue;
        }
        if (c == '\\') {
            const char next = p[1];
            if (next == '\0')
                break;  // the terminator ends the text, escape or not
            p += 2;
            const char shown = next == 'n' ? '\n' : next == 'q' ? '"' : next == '\\' ? '\\' : '\0';
            if (shown != 0 && !put(shown))
                break;
            continue;
        }
        if (!put(*p))
            break;
        ++p;
    }
    out[n] = '\0';
    return whole;
}

namespace {

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool FormatScriptText(const char* fmt, const std::vector<SScriptFormatArg>& args,
                      std::string* out) {
    if (out == nullptr)
        return false;
    out->clear();
    if (fmt == nullptr)
        return false;
    std::string result;
    std::size_t next = 0;
    bool ok = true;
    for (const char* p = fmt; *p != '\0' && ok;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        if (p[1] == '%') {
            result += '%';
            p += 2;
            continue;
        }
        // "%" flags width [. precision] [h|l] conversion, rebuilt without
        // the length modifier, for one argument of the checked kind.
        std::string spec = "%";
        const char* q = p + 1;
        while (IsFlag(*q))
            spec += *q++;
        // At most four digits are taken, so %12345d stops at the 5, which is no conversion, and is
        // refused.
        for (int digits = 0; IsDigit(*q) && digits < 4; ++digits)
            spec += *q++;
        if (*q == '.') {
            spec += *q++;
            for (int digits = 0; IsDigit(*q) && digits < 4; ++digits)
                spec += *q++;
        }
        // Dropped because the argument is a 32-bit value whatever the script says: %ld runs as %d,
        // while %lld fails at its second l.
        if (*q == 'h' || *q == 'l')
            ++q;
        const char conversion = *q;
        // strchr also finds the terminator of its list, so a format ending in a single % needs the
        // separate test for 0.
        const bool integer = std::strchr("diuxXoc", conversion) != nullptr && conversion != '\0';
        const bool textual = conversion == 's';
        if ((!integer && !textual) || next >= args.size() || args[next].isInteger != integer ||
            (textual && args[next].text == nullptr)) {
            ok = false;
            break;
        }
        spec += conversion;
        char piece[kScriptTextBytes];
        const int written = integer
                                ? std::snprintf(piece, sizeof piece, spec.c_str(), args[next].value)
                                : std::snprintf(piece, sizeof piece, spec.c_str(), args[next].text);
        if (written < 0) {
            ok = false;
            break;
        }
        result += piece;  // cut to the piece buffer by snprintf
        ++next;
        p = q + 1;
        // Once the text is full, the rest of the format is neither read nor checked, and the call
        // still returns true.
        if (result.size() >= kScriptTextBytes)
            break;
    }
    if (!ok) {
        *out = fmt;
        if (out->size() > kScriptTextBytes - 1)
            out->resize(kScriptTextBytes - 1);
        return false;
    }
    if (result.size() > kScriptTextBytes - 1)
        result.resize(kScriptTextBytes - 1);
    *out = std::move(result);
    return true;
}

}  // namespace talvenia::AdvPart
