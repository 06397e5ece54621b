#pragma once
// The pictures and frame descriptions the query and message dialogs share:
// the two pictures of "dialog.4ag" in "wnd.arc" (0 the box art, 1 the
// buttons and the check-box cells), built by the initial load job on the
// worker and uploaded on the main thread afterwards.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

inline constexpr const char* kDialogArchive = "wnd.arc";
inline constexpr const char* kDialogPictures = "dialog.4ag";
inline constexpr std::uint32_t kDialogPictureCount = 2;
inline constexpr std::uint32_t kDialogStatusCount = 8;
inline constexpr std::int32_t kCheckBoxWidth = 223;
inline constexpr std::int32_t kCheckBoxHeight = 15;

// The check-box art: eight cells (unticked Ready, Select, Hold, Disable,
// then the same ticked) of width by height, offset by (x, y).
struct SCheckBoxArt {
    CTexture* texture = nullptr;
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    const AdvWindow::SSkinPoint* cells = nullptr;
};

// Loads both pictures once (0 at once when loaded); a failure releases
// what was loaded.
HRESULT LoadDialogTextures();
HRESULT InitQueryDialogSkin();
HRESULT InitMessageDialogSkin();
// Main thread, after the load: HR_NOT_READY when nothing is loaded.
HRESULT UploadDialogTextures();
void ReleaseDialogTextures();
bool AreDialogTexturesLoaded();
// Picture i's video texture, null before the load.
CVTexture* GetDialogTexture(std::uint32_t index);

// Two layers each.
const AdvWindow::SPolyWindowDesc* QueryDialogBoxDescs();
const AdvWindow::SPolyWindowDesc* QueryDialogButtonDescs();
const AdvWindow::SPolyWindowDesc* MessageDialogBoxDescs();
const AdvWindow::SSkinPoint* DialogCheckBoxCells();
// The shared check box on picture 1.
SCheckBoxArt DefaultCheckBoxArt();

}  // namespace talvenia::engine
