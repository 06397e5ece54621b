/*
 * Resolves names below the user's documents folder and tests what kind of path they lead to.
 */
#include "lib/apputil/UserFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace talvenia::lib {

namespace {
constexpr std::size_t kMaxPath = 260;
}

int TestFileAttributes(const char* path, std::uint32_t mask, std::uint32_t value) {
    if (!path)
        return -1;
    // Only Directory or Normal is ever set, so the other bits of NotPlainFile never match here.
    std::uint32_t attributes = 0;
    switch (os::GetPathKind(path)) {
        case os::PathKind::Missing:
            return -1;
        case os::PathKind::Folder:
            attributes = fileattr::Directory;
            break;
        case os::PathKind::File:
            attributes = fileattr::Normal;
            break;
    }
    return (attributes & mask) == value ? 1 : 0;
}

int GetUserFilePath(void*, const char* relative, char* out, std::size_t size) {
    if (!relative)
        return 1;
    const std::string documents = os::GetDocumentsFolder();
    if (documents.empty())
        return 1;
    // The name is joined below the folder; one that climbs out finds nothing.
    const auto joined = os::ResolveBelow(documents, relative);
    // The extra byte is the NUL, so 259 characters is the longest path accepted.
    if (!joined || joined->size() + 1 > kMaxPath)
        return 1;
    if (out && size > 0) {
        // A short buffer gets a cut, terminated path and no error; the test below still uses the
        // full path.
        const std::size_t n = std::min(joined->size(), size - 1);
        std::memcpy(out, joined->data(), n);
        out[n] = '\0';
    }
    return TestFileAttributes(joined->c_str(), fileattr::NotPlainFile, 0) == 1 ? 0 : 1;
}

}  // namespace talvenia::lib
