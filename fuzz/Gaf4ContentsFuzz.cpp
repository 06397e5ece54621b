// GAF4 containers as a whole: the opening protocol, the list of entries
// with their names, look-ups by name, picture sizes and origin records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "lib/image/Gaf4Contents.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

constexpr char kName[] = "fuzz.4ag";

os::FileHandle OpenAtStart(const std::string& path) {
    return os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                          os::FileDisposition::OpenExisting);
}

void Rewind(os::FileHandle h) {
    os::SetFilePointer(h, 0, os::kSeekBegin, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile(kName, data, size);
    const os::FileHandle h = OpenAtStart(path);
    if (h == os::kInvalidFile)
        return 0;
    {
        CGaf004Loader loader;
        // Refusing or not, the opening must stay within the file.
        (void)Open4agContainer(loader, h, kName, nullptr, 0, HR_REFUSED);
    }
    Rewind(h);
    C4agContentsInfo contents;
    const HRESULT loaded = contents.Load(h, kName, nullptr, 0);
    if (Succeeded(loaded) && contents.GetCount() == 0)
        __builtin_trap();  // an empty container is refused
    const std::uint32_t n = contents.GetCount() < 8 ? contents.GetCount() : 8;
    for (std::uint32_t i = 0; i < n; ++i) {
        const C4agContentsInfo::SEntry* e = contents.GetEntry(i);
        if (e == nullptr || e->index != i)
            __builtin_trap();
        Rewind(h);
        SPictureSize picture = {};
        if (Succeeded(Get4agPictureSize(h, kName, i, &picture)) &&
            (picture.width != e->width || picture.height != e->height))
            __builtin_trap();
        Rewind(h);
        SPictureOrigin origin = {};
        // Most entries have no origin record: only the read itself is under test.
        (void)Read4agOrigin(&origin, h, kName, i, nullptr, 0);
        if (e->name.empty())
            continue;
        // An entry's own name finds it, or an earlier entry of the same name.
        Rewind(h);
        std::uint32_t found = ~0u;
        if (Failed(Find4agEntryByName(&found, h, kName, e->name.c_str(), true, nullptr, 0)) ||
            found > i)
            __builtin_trap();
        Rewind(h);
        // A full name rarely equals a file-name part: only the search is under test.
        (void)Find4agEntryByName(&found, h, kName, e->name.c_str(), false, nullptr, 0);
    }
    os::CloseFile(h);
    C4agContentsInfo again;
    if (again.LoadFromFile(path.c_str(), nullptr, 0) != loaded ||
        again.GetCount() != contents.GetCount())
        __builtin_trap();  // the same file reads the same by path
    return 0;
}

}  // namespace talvenia::lib
