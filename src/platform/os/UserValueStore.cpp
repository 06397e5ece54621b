/*
 * Keeps named values in a map and moves them to and from one escaped text file. Load reads the
 * file and parses it line by line; Save formats the whole map, writes it to a temporary and
 * renames that over the file. Escaping is what keeps '=' and line ends unambiguous, so the
 * formatter and the parser must agree on which bytes it covers.
 */
#include "platform/os/UserValueStore.h"

#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Shared by both directions: the writer escapes these bytes, and the parser refuses them when they
// appear raw.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '%' || c == '=' || c == 0x7F;
}

// Lower-case digits give -1, so "%3d" is damage where "%3D" is '='.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view field, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c != '%') {
            if (NeedsEscape(c))
                return false;
            out->push_back(static_cast<char>(c));
            continue;
        }
        // Both digits must lie within the field: "%4" has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= field.size())
            return false;
        const int high = HexValue(field[i + 1]), low = HexValue(field[i + 2]);
        // "%00" is refused too, so no decoded field holds a NUL.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        // For "%3D" this is 3 * 16 + 13 = 61, the code of '='.
        out->push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

}  // namespace

std::string EscapeUserValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::uint32_t ParseUserValues(std::string_view text, UserValues* values) {
    values->clear();
    if (text.size() > kUserValueStoreLimit)
        return ERROR_INVALID_DATA;
    std::string name, value;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;  // the last line is written with its end; a cut one is dropped
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // The first '=' is the separator, since one inside a name is written as %3D; a second raw
        // one makes the value's Unescape fail.
        const std::size_t eq = line.find('=');
        // Escaping at most triples a name, so an escaped one beyond 512 * 3 = 1536 bytes is
        // refused before decoding. The count is tested before the insertion: a 257th line fails,
        // while among accepted lines a repeated name takes the later value.
        if (eq == std::string_view::npos || eq == 0 || eq > kMaxUserValueName * 3 ||
            !Unescape(line.substr(0, eq), &name) || name.size() > kMaxUserValueName ||
            !Unescape(line.substr(eq + 1), &value) || values->size() >= kMaxUserValues) {
            values->clear();
            return ERROR_INVALID_DATA;
        }
        (*values)[name] = value;
    }
    return ERROR_SUCCESS;
}

std::string FormatUserValues(const UserValues& values) {
    std::string out;
    for (const auto& [name, value] : values)
        out += EscapeUserValue(name) + "=" + EscapeUserValue(value) + "\n";
    return out;
}

std::uint32_t CUserValueStore::Load() {
    values_.clear();
    exists_ = false;
    std::string text;
    const std::uint32_t err = ReadSmallFile(path_.c_str(), kUserValueStoreLimit, &text);
    // No file yet is the normal first start, not an error; exists_ stays false to tell it from an
    // empty file.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
        return ERROR_SUCCESS;
    if (err != ERROR_SUCCESS)
        return err;
    if (const std::uint32_t parsed = ParseUserValues(text, &values_); parsed != ERROR_SUCCESS)
        return parsed;
    // Set only after a full parse, so a damaged file leaves Exists() false as well. Save does not
    // change it.
    exists_ = true;
    return ERROR_SUCCESS;
}

// The pointer leads into the map: setting other names leaves it valid, but the next Load ends it.
const std::string* CUserValueStore::Find(std::string_view name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

bool CUserValueStore::Save() const {
    const std::size_t slash = path_.rfind(kPathSeparator);
    const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash);
    // The search starts at 1 to skip a leading '/'. For "/a/b" the parts tried are "/a" and then,
    // once no separator is left, the whole "/a/b"; parents must come first.
    if (!folder.empty() && GetPathKind(folder.c_str()) == PathKind::Missing) {
        // Every missing folder above it too (the config folder may be new).
        for (std::size_t at = folder.find(kPathSeparator, 1);;
             at = folder.find(kPathSeparator, at + 1)) {
            const std::string part = folder.substr(0, at);
            if (GetPathKind(part.c_str()) == PathKind::Missing && !CreateFolder(part.c_str()))
                return false;
            if (at == std::string::npos)
                break;
        }
    }
    const std::string text = FormatUserValues(values_);
    const std::string temp = path_ + ".tmp";
    {
        ScopedHandle file(CreateFileNoLink(temp.c_str(), kAccessWrite, kShareNone,
                                           FileDisposition::CreateAlways));
        if (!file.Valid())
            return false;
        std::uint32_t done = 0;
        // The data is flushed before the rename, so that after a power cut the final name does not
        // stand for contents that never reached the disk. A short write counts as a failure, and
        // so does a failing Close.
        const bool written =
            WriteFile(file.Get(), text.data(), static_cast<std::uint32_t>(text.size()), &done) &&
            done == text.size() && FlushFile(file.Get());
        if (!file.Close() || !written) {
            const LastErrorKeeper keep;
            (void)DeleteFile(temp.c_str());  // the old file stays as it was
            return false;
        }
    }
    if (!ReplaceFile(temp.c_str(), path_.c_str())) {
        const LastErrorKeeper keep;
        (void)DeleteFile(temp.c_str());
        return false;
    }
    (void)FlushFolder(folder.empty() ? "." : folder.c_str());  // the rename is done either way
    return true;
}

}  // namespace talvenia::os
