// The skin definition comes from the data folder or its window archive. The
// first byte chooses the form (text or compiled); the rest is the file.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "engine/advwindow/SkinDatabase.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string path = WriteFuzzFile("skin.def", data + 1, size - 1);
    const os::ScopedHandle h(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting));
    if (!h.Valid())
        return 0;
    AdvWindow::CSkinDatabase db;
    // A fuzzer looks for crashes, not answers.
    (void)db.Load(h.Get(), static_cast<std::uint32_t>(size - 1), (data[0] & 1) != 0);
    for (std::size_t i = 0; i < db.GetSkinCount(); ++i) {
        const AdvWindow::CSkinData copy(*db.GetSkin(i));
        (void)db.FindImageSet(copy.GetImageSetName());
        (void)AdvWindow::ResolveSkinOrigin(0, 100, {copy.GetNameWindow().TextInfo().fontFace, 0});
    }
    return 0;
}

}  // namespace talvenia::engine
