// A 3D view animation comes from the data archive. The first byte chooses
// the form; the rest is the file. A loaded animation is then played.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "game/adv/Object3DSubAnimation.h"

namespace talvenia::AdvPart {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string path = WriteFuzzFile("anim.def", data + 1, size - 1);
    const os::FileHandle h = os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                            os::FileDisposition::OpenExisting);
    if (h == os::kInvalidFile)
        return 0;
    CObject3DSubAnimation animation;
    (void)animation.SetLoop((data[0] & 2) != 0);
    const HRESULT hr =
        animation.LoadChecked(h, static_cast<std::uint32_t>(size - 1), (data[0] & 1) != 0);
    os::CloseFile(h);
    if (Failed(hr)) {
        if (animation.GetLength() != 0)
            __builtin_trap();  // a refused file leaves nothing loaded
        return 0;
    }
    SubAnimValues values{};
    for (std::uint32_t ms : {0u, 17u, 100u, 1000u}) {
        animation.Advance(ms);
        animation.Evaluate(&values);
        (void)animation.IsFinished();
    }
    animation.Seek(static_cast<std::uint32_t>(animation.GetLength()));
    animation.Evaluate(&values);
    return 0;
}

}  // namespace talvenia::AdvPart
