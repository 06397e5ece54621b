// Split archives: an index file and the data volumes beside it, each volume
// with its CADR slots. Parts: the index, then volumes, each opening with its
// volume number (16 bits, little-endian); a volume is written under the name
// the index gives it, when that is a plain file name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "FuzzParts.h"
#include "FuzzReports.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/archive/Vosk.h"
#include "lib/file/File.h"

namespace talvenia::lib {

namespace {

constexpr char kIndex[] = "fuzz.arc";

// The volume's name as the reader builds it, or empty when it would not be
// a plain name inside the folder.
std::string VolumeName(const SVoskArchiveInfo& info, std::uint16_t number) {
    char name[600];
    const int width = info.digits < 11 ? info.digits : 10;
    if (info.extension[0] == '\0')
        std::snprintf(name, sizeof name, "%s%0*u", info.baseName, width, number);
    else
        std::snprintf(name, sizeof name, "%s%0*u.%s", info.baseName, width, number, info.extension);
    const std::string s = name;
    if (s.empty() || s.size() > 200 || s[0] == '.' || s.find_first_of("/\\") != std::string::npos)
        return {};
    return s;
}

std::uint64_t FileSize(const char* path) {
    const os::FileHandle h =
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting);
    std::uint64_t size = 0;
    if (h == os::kInvalidFile || !os::GetFileSize(h, &size))
        __builtin_trap();  // a member's volume was just opened
    os::CloseFile(h);
    return size;
}

// The content the handle is positioned at reads whole.
void ReadContent(os::FileHandle h, std::uint32_t size) {
    std::vector<std::uint8_t> buffer(size < 4096 ? size : 4096);
    std::uint32_t done = 0;
    if (!buffer.empty() &&
        (!os::ReadFile(h, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &done) ||
         done != buffer.size()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = SplitFuzzParts(data, size, 5);
    const std::string folder = FreshFuzzFolder("split") + "/";
    const std::string index = WriteFuzzFile(std::string("split/") + kIndex, parts[0]);
    std::uint32_t version = 0;
    SVoskArchiveInfo archive{};
    const bool split = VoskReadArchiveInfo(index.c_str(), &version, &archive) == kVoskOk &&
                       (archive.flags & 0xF) == kVoskSplitIndex;
    for (std::size_t k = 1; split && k < parts.size(); ++k) {
        if (parts[k].size() < 2)
            continue;
        const auto number = static_cast<std::uint16_t>(static_cast<std::uint8_t>(parts[k][0]) |
                                                       static_cast<std::uint8_t>(parts[k][1]) << 8);
        const std::string name = VolumeName(archive, number);
        if (!name.empty())
            WriteFuzzFile("split/" + name, parts[k].substr(2));
    }

    for (std::uint32_t n = 0; n < 8; ++n) {
        os::FileHandle h = os::kInvalidFile;
        std::uint32_t count = 0;
        SVoskMemberInfo info{};
        if (VoskOpenByNumber(&h, index.c_str(), n, &count, &info) != kVoskOk)
            continue;
        // The content lies inside the volume that holds it.
        if (info.number != n || info.contentOffset + info.size > FileSize(info.path))
            __builtin_trap();
        ReadContent(h, info.size);
        os::CloseFile(h);
        SVoskMemberInfo byName{};
        if (VoskOpenByName(&h, index.c_str(), info.name, nullptr, &byName, true) == kVoskOk) {
            if (byName.contentOffset + byName.size > FileSize(byName.path))
                __builtin_trap();
            os::CloseFile(h);
        }
        CArchiveReader reader;
        if (Succeeded(OpenMemberFromArchive(&reader, folder.c_str(), kIndex, info.name))) {
            std::uint8_t digest[16];
            // Reading the member through its window to the end is the test.
            (void)reader.ComputeMD5(digest);
        }
        if (n + 1 >= count)
            break;
    }
    VoskFindName(index.c_str(), "a.bin");
    return 0;
}

}  // namespace talvenia::lib
