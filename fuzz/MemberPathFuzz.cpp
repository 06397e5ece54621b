// Member names come from data and become loose-file paths below the data
// folder: joined with their archive's folder, normalised, matched in any
// letter case. No result may leave the data folder. The first byte chooses
// the archive name and the output size; the rest is the member name, then,
// after a NUL, a base path for the join alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/util/PathString.h"
#include "platform/os/Path.h"

namespace talvenia::lib {

namespace {

namespace fs = std::filesystem;

const char* const kArchives[] = {"gd.arc",  "CDFiles.arc", "cur",        "Top.bin",
                                 "a.b.arc", "..\\x.arc",   "\x95\\.arc", ""};

const std::string& DataFolder() {
    static const std::string folder = [] {
        for (const char* file :
             {"data/Gd/Logo.PNG", "data/CDFiles/Main.CD3", "data/cur/CUR01.ani", "data/Top.BIN",
              "data/Sub Dir/x.txt", "dataX/outside.txt", "outside.txt"})
            WriteFuzzFile(std::string("member/") + file, "x");
        return FuzzFolder() + "/member/data/";
    }();
    return folder;
}

bool IsBelow(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end() && !r->empty(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

// True when path, with every "." and ".." applied (and every link followed,
// where the path can be resolved), names the data folder or something below it.
bool InsideData(const std::string& path) {
    static const fs::path lexicalRoot = fs::path(DataFolder()).lexically_normal();
    static const fs::path root = fs::weakly_canonical(DataFolder());
    if (!IsBelow(fs::path(path).lexically_normal(), lexicalRoot))
        return false;
    std::error_code error;  // a component too long for the file system
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error || IsBelow(resolved, root);
}

// A joined data name keeps no empty, "." or ".." component, and ends with a
// backslash only when the relative name did.
void CheckJoined(const std::string& s, bool trailing) {
    std::size_t pos = 0;
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        pos = s.find('\\', 2);
        if (pos == std::string::npos)
            return;
        ++pos;
    } else if (s.size() >= 3 && s[1] == ':' && s[2] == '\\') {
        pos = 3;
    }
    while (pos < s.size()) {
        std::size_t end = s.find('\\', pos);
        if (end == std::string::npos)
            end = s.size();
        const std::string part = s.substr(pos, end - pos);
        if (part.empty() || part == "." || part == "..")
            __builtin_trap();
        pos = end + 1;
    }
    if (!trailing && !s.empty() && s.back() == '\\')
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 600)
        return 0;
    const char* archive = kArchives[data[0] & 7];
    const std::size_t capacity = (data[0] & 8) ? 40 : 261;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string member = text.substr(0, text.find('\0'));
    const std::string base =
        member.size() < text.size() ? text.substr(member.size() + 1) : std::string();
    const std::string& folder = DataFolder();

    char out[300];
    if (Succeeded(BuildLooseMemberPath(out, capacity, folder.c_str(), archive, member.c_str())) &&
        (std::strlen(out) + 1 > capacity || std::strncmp(out, folder.c_str(), folder.size()) != 0 ||
         !InsideData(out)))
        __builtin_trap();
    if (const auto below = os::ResolveBelow(folder, member); below && !InsideData(*below))
        __builtin_trap();

    if (CombinePath(out, capacity, base.c_str(), member.c_str()) == kCombineOk) {
        if (std::strlen(out) + 1 > capacity)
            __builtin_trap();
        CheckJoined(out, !member.empty() && member.back() == '\\');
    }
    SetHdDataFolder(folder.c_str());
    int fromArchive = -1;
    // Whether it exists does not matter: the look-up of the loose file is under test.
    (void)ArchiveMemberExists(archive, member.c_str(), &fromArchive);
    SetHdDataFolder("");
    return 0;
}

}  // namespace talvenia::lib
