#include "platform/os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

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

// out, a separator when out needs one, and part (nothing for an empty part).
std::string Joined(const std::string& out, std::string_view part) {
    if (part.empty())
        return out;
    const bool needSep = !out.empty() && out.back() != '/';
    return out + (needSep ? "/" : "") + std::string(part);
}

}  // namespace

std::string ToNativeSeparators(std::string_view name) {
    std::string s(name);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The trail byte of a double-byte character may be 0x5C ("表").
        if (text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
            s[i + 1] != '\0')
            ++i;
        else if (s[i] == '\\')
            s[i] = '/';
    }
    return s;
}

std::string ResolvePathCase(std::string_view path) {
    std::string written(path);
    if (written.empty() || Exists(written))
        return written;

    // Keep the longest prefix that exists as written, component by
    // component: that is the native part, used as it is.
    std::string out = written[0] == '/' ? "/" : "";
    std::size_t pos = out.size();
    while (pos < written.size()) {
        const std::size_t next = std::min(written.find('/', pos), written.size());
        std::string candidate = Joined(out, std::string_view(written).substr(pos, next - pos));
        if (next > pos && !Exists(candidate))
            break;
        out = std::move(candidate);
        pos = next + 1;
    }
    if (pos >= written.size())
        return written;

    // The rest names what is looked for below it: a data name, whose
    // backslashes separate and whose letter case may differ from the disk.
    const std::string rest = ToNativeSeparators(std::string_view(written).substr(pos));
    bool matching = true;
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t next = std::min(rest.find('/', at), rest.size());
        const std::string_view part = std::string_view(rest).substr(at, next - at);
        std::string candidate = Joined(out, part);
        if (matching && !part.empty() && !Exists(candidate) && part != "." && part != "..") {
            std::string found;
            if (FindEntry(out, part, found))
                candidate = Joined(out, found);
            else
                matching = false;
        }
        out = std::move(candidate);
        at = next + 1;
    }
    if (rest.back() == '/' && (out.empty() || out.back() != '/'))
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
    std::string joined(base);
    for (const auto& p : parts) {
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        joined += p;
    }
    return ResolvePathCase(joined);
}

}  // namespace talvenia::os
