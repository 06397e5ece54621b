#include "platform/os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {

bool Exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Finds the entry of folder dir that equals name ignoring case.
bool FindEntry(const std::string& dir, std::string_view name, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (EqualsIgnoreCase(e->d_name, name)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::string ToNativeSeparators(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::string ResolvePathCase(std::string_view path) {
    std::string native = ToNativeSeparators(path);
    if (native.empty() || Exists(native))
        return native;

    // Walk from the longest existing prefix; fix the case of each later part.
    std::string out;
    std::size_t pos = 0;
    if (native[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= native.size()) {
        std::size_t next = native.find('/', pos);
        if (next == std::string::npos)
            next = native.size();
        const std::string_view part(native.data() + pos, next - pos);
        if (!part.empty()) {
            const bool needSep = !out.empty() && out.back() != '/';
            std::string candidate = out + (needSep ? "/" : "") + std::string(part);
            if (matching && !Exists(candidate) && part != "." && part != "..") {
                std::string found;
                if (FindEntry(out, part, found))
                    candidate = out + (needSep ? "/" : "") + found;
                else
                    matching = false;
            }
            out = std::move(candidate);
        }
        if (next == native.size())
            break;
        pos = next + 1;
    }
    if (!native.empty() && native.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::optional<std::string> ResolveBelow(std::string_view base, std::string_view name) {
    const std::string rel = ToNativeSeparators(name);
    if (!rel.empty() && rel[0] == '/') {
        SetLastError(ERROR_BAD_PATHNAME);
        return std::nullopt;
    }
    // Normalise the relative part; ".." may not leave base.
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        std::size_t next = rel.find('/', pos);
        if (next == std::string::npos)
            next = rel.size();
        const std::string_view part(rel.data() + pos, next - pos);
        if (part == "..") {
            if (parts.empty()) {
                SetLastError(ERROR_BAD_PATHNAME);
                return std::nullopt;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (next == rel.size())
            break;
        pos = next + 1;
    }
    std::string joined = ToNativeSeparators(base);
    for (const auto& p : parts) {
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        joined += p;
    }
    return ResolvePathCase(joined);
}

}  // namespace talvenia::os
