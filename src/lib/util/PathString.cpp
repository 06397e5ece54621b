/*
 * Finds the parts of a path by scanning back from its end, and joins two paths by splitting both
 * into one list of components. The second split continues on the list the first one left, which is
 * how ".." in the relative path removes components of the base and a root in it discards them. The
 * joined text is built in full before the output buffer is touched.
 */
#include "lib/util/PathString.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

const char* ScanBack(const char* path, bool stopAtDot) {
    const char* end = path + std::strlen(path);
    const char* p = end;
    while (p > path) {
        // Stepping by whole characters matters because the second byte of a double-byte character
        // can have the value of a backslash.
        p = text::PrevChar(path, p);
        const char c = *p;
        if (c == '\\' || c == '/' || (stopAtDot && c == '.'))
            return p;
    }
    return nullptr;
}

// The views point into the strings given to SplitInto, which must outlive the list.
struct PathList {
    bool hasRoot = false;
    std::string_view root;
    std::vector<std::string_view> parts;
};

bool SplitInto(PathList& list, std::string_view path) {
    std::size_t pos = 0;
    if (path.size() >= 3 && !text::IsLeadByte(static_cast<unsigned char>(path[0]))) {
        if (path[0] == '\\' && path[1] == '\\' && path[2] != '\\') {
            const std::size_t end = path.find('\\', 2);
            list.hasRoot = true;
            list.root = path.substr(0, end == std::string_view::npos ? path.size() : end);
            list.parts.clear();
            if (end == std::string_view::npos)
                return true;
            pos = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                   path[2] == '\\') {
            list.hasRoot = true;
            list.root = path.substr(0, 2);
            list.parts.clear();
            pos = 3;
        } else if (path[0] == '\\' && path[1] != '\\') {
            // A single leading backslash is skipped and sets no root: "C:\a" joined with "\b\c"
            // gives "C:\a\b\c".
            pos = 1;
        }
    }
    while (pos <= path.size()) {
        std::size_t end = path.find('\\', pos);
        const bool last = end == std::string_view::npos;
        if (last)
            end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        if (part.empty()) {
            // An empty last component is just a trailing backslash or an empty path; one in the
            // middle is refused.
            if (!last)
                return false;
        } else if (part == ".") {
        } else if (part == "..") {
            // "C:\a\b" with "..\c" drops b and gives "C:\a\c"; with nothing left to drop, the join
            // fails.
            if (list.parts.empty())
                return false;
            list.parts.pop_back();
        } else if (part.substr(0, 3) == "...") {
            return false;
        } else {
            list.parts.push_back(part);
        }
        if (last)
            break;
        pos = end + 1;
    }
    return true;
}

}  // namespace

const char* FindExtension(const char* path) {
    if (path == nullptr)
        return ReportAndReturn<const char*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    const char* found = ScanBack(path, true);
    // For "a.b\c" the scan stops at the backslash, so a caller must check that the result points
    // at a dot.
    if (found == nullptr || found == path)
        return path + std::strlen(path);
    return found;
}

const char* FindFileName(const char* path) {
    if (path == nullptr)
        return ReportAndReturn<const char*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    const char* found = ScanBack(path, false);
    return found == nullptr ? path : found + 1;
}

int CombinePath(char* out, std::size_t size, const char* base, const char* relative) {
    const std::string_view rel = relative != nullptr ? relative : "";
    const bool trailing = !rel.empty() && rel.back() == '\\';
    PathList list;
    if (!SplitInto(list, base != nullptr ? base : "") || !SplitInto(list, rel))
        return kCombineUnresolvable;
    std::string result;
    if (list.hasRoot) {
        result.append(list.root);
        result += '\\';
    }
    for (const auto& part : list.parts) {
        result.append(part);
        result += '\\';
    }
    // Each piece was given a backslash, so the last is removed here; "C:\" with an empty relative
    // path becomes "C:".
    if (!trailing && !result.empty())
        result.pop_back();
    if (out == nullptr || result.size() + 1 > size)
        return kCombineTooLong;
    // Nothing reads the inputs any more, so out may be the buffer that held base or relative.
    std::memcpy(out, result.c_str(), result.size() + 1);
    return kCombineOk;
}

}  // namespace talvenia::lib
