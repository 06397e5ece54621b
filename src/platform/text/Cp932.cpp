/*
 * Converts between code page 932 and UTF-8 through iconv, and steps through or lower-cases
 * double-byte text by lead byte alone. Both directions share one conversion loop, each with its
 * own converter, opened on first use and kept until exit. Literals take the same path once, then
 * come from a cache keyed by address.
 */
#include "platform/text/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace talvenia::text {
namespace {

// One converter per direction, serialised: conversions are rare (message
// boxes, log views), opening iconv each time would cost more than the lock.
struct Converter {
    std::mutex lock;
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

std::string Convert(Converter& conv, std::string_view in, std::string_view replacement) {
    std::string out;
    // With no converter the input comes back unconverted.
    if (conv.cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    std::lock_guard guard(conv.lock);
    // The descriptor is shared between calls, so any state left by the last one is cleared first.
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        std::size_t room = sizeof buf;
        const std::size_t r = iconv(conv.cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r == static_cast<std::size_t>(-1)) {
            // A full buffer is no error: iconv has already advanced src and left, so the next
            // round resumes there.
            if (errno == E2BIG)
                continue;
            // Invalid or cut-off sequence: replace one byte and go on.
            out.append(replacement);
            ++src;
            --left;
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace

const char* NextChar(const char* p) {
    if (*p == '\0')
        return p;
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0')
        return p + 2;
    return p + 1;
}

// Bytes 83 41 42 with p at offset 3: q goes 0, 2, 3 and the result is offset 2.
const char* PrevChar(const char* begin, const char* p) {
    if (p <= begin)
        return begin;
    const char* q = begin;
    const char* prev = begin;
    while (q < p) {
        prev = q;
        const char* next = NextChar(q);
        // NextChar stays put on the terminator; without this a p beyond it would loop forever.
        if (next == q)
            break;
        q = next;
    }
    return prev;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    static Converter conv("UTF-8", "CP932");
    return Convert(conv, cp932, "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(std::string_view utf8) {
    static Converter conv("CP932", "UTF-8");
    return Convert(conv, utf8, "?");
}

const char* detail::ConvertLiteral(const char* utf8Literal) {
    static std::mutex lock;
    static std::unordered_map<const char*, std::string> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(utf8Literal);
    if (it == cache.end())
        it = cache.emplace(utf8Literal, Utf8ToCp932(utf8Literal)).first;
    // Map nodes don't move on rehash and entries are never erased, so the pointer stays valid.
    return it->second.c_str();
}

void StrLowerDBCS(char* text) {
    if (text == nullptr)
        return;
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p != 0; ++p) {
        if (IsLeadByte(*p)) {
            // A lead byte cut off by the terminator ends the walk, as skipping its trail would
            // step past the end.
            if (p[1] == 0)
                break;
            ++p;  // the trail byte stays as it is
        } else if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<unsigned char>(*p - 'A' + 'a');
        }
    }
}

}  // namespace talvenia::text
