// A window skin's picture set: one GAF4 member of the window archive, every
// picture into a texture of the software device.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "engine/advwindow/SkinImages.h"
#include "lib/file/File.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = StartFuzzGraphics();
    if (!started)
        return 0;
    constexpr char kMember[] = "wnd_normal.4ag";
    const std::string path = WriteFuzzFile(kMember, data, size);
    CRWFile file;
    if (Failed(file.Open(path.c_str(), true, false, false)))
        return 0;
    AdvWindow::CSkinImageList list;
    // A fuzzer looks for crashes, not answers.
    if (Succeeded(list.Load(&g_Graphics, &file, kMember, nullptr, nullptr))) {
        CSTexture* texture = nullptr;
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            (void)list.GetTexture(i, &texture);
    }
    return 0;
}

}  // namespace talvenia::engine
