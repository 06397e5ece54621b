/*
 * Keeps one table from face name to font family, seeded with the built-in rows on first use and
 * changed in place afterwards, the latest row for a face winning. A map file passes from
 * LoadFaceMapFile through LoadFaceMapText to SetFaceMapping, line by line. The public functions
 * that touch the table hold FontLock, which is recursive, so these nested calls may take it again.
 */
#include "platform/font/FaceMap.h"

#include <map>

#include "platform/font/FontLock.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"

namespace talvenia::font {
namespace {

// A map holds a few lines; a larger file is not one.
constexpr std::size_t kMaxFaceMapFile = 1 << 20;

struct Row {
    const char* face;
    const char* family;
};

// The system faces the program names, and the Debian fonts that draw them.
constexpr Row kBuiltIn[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
};

// Call with FontLock held, and for as long as the reference is used. The transparent std::less<>
// lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& Table() {
    static std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (const Row& r : kBuiltIn)
            t[r.face] = r.family;
        return t;
    }();
    return table;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The '\r' is dropped so that files with CRLF line ends give clean family names.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

void SetFaceMapping(std::string_view face, std::string_view family) {
    const std::lock_guard guard(FontLock());
    Table()[std::string(face)] = std::string(family);
}

std::optional<std::string> MappedFamily(std::string_view face) {
    const std::lock_guard guard(FontLock());
    auto& t = Table();
    const auto it = t.find(face);
    if (it == t.end())
        return std::nullopt;
    // Returned as a copy, so it stays valid when another thread changes the row after the lock is
    // released.
    return it->second;
}

// Rows from the environment's file go too and do not come back, since that file is read once per
// run.
void ResetFaceMap() {
    const std::lock_guard guard(FontLock());
    auto& t = Table();
    t.clear();
    for (const Row& r : kBuiltIn)
        t[r.face] = r.family;
}

void LoadFaceMapText(std::string_view text) {
    const std::lock_guard guard(FontLock());
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view s = text.substr(0, end);
        // Advanced before the line is examined, so a skipped line cannot stall the loop; the last
        // line needs no '\n'.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const auto hash = s.find('#'); hash != std::string_view::npos)
            s = s.substr(0, hash);
        // The first '=' splits the line: "A = B = C" maps "A" to "B = C".
        const auto eq = s.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view face = Trim(s.substr(0, eq));
        const std::string_view family = Trim(s.substr(eq + 1));
        if (!face.empty() && !family.empty())
            SetFaceMapping(face, family);
    }
}

bool LoadFaceMapFile(const char* path) {
    std::string text;
    if (os::ReadSmallFile(path, kMaxFaceMapFile, &text) != os::ERROR_SUCCESS)
        return false;
    LoadFaceMapText(text);
    return true;
}

void LoadFaceMapFromEnvironmentOnce() {
    const std::lock_guard guard(FontLock());
    static bool done = false;
    if (done)
        return;
    // Set before reading, so a file that fails to load is not tried again and the table stays as
    // it was.
    done = true;
    const std::string path = os::GetEnvironment("TALVENIA_FONT_MAP");
    if (!path.empty())
        LoadFaceMapFile(path.c_str());
}

}  // namespace talvenia::font
