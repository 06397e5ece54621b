// The screens' short texts over fuzzed code-page-932 bytes: the first byte
// picks the height, the rest is the text (cut at its first zero), laid out
// per character, as a message box's lines and as a text field's line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGraphics.h"
#include "FuzzReports.h"
#include "engine/font/FontTable.h"
#include "engine/kelpori/KelMsgBox.h"
#include "engine/kelpori/KelTextRender.h"

namespace talvenia::engine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        if (!StartFuzzGraphics())
            return false;
        for (int i = 0; i < 4; ++i)
            if (TheFontTable().Register(&BuiltInFontRows()[i], nullptr) != S_OK)
                return false;
        return true;
    }();
    if (!ready)
        std::abort();
    if (size == 0)
        return 0;
    // Heights 0-63 and a few past the glyph page limit.
    const std::int32_t height = data[0] < 0xF0 ? data[0] % 64 : kKelMaxTextHeight + data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CKelTextRender line;
    (void)line.SetText(text.c_str(), height, 500);  // a fuzzer looks for crashes, not answers
    std::int32_t w = 0, h = 0;
    line.Measure(&w, &h);
    (void)g_Graphics.BeginScene();
    (void)line.Draw(&g_Graphics, 10, 10, 1.0f, 1.0f, 255);
    CKelMsgBox box;
    (void)box.SetText(text.c_str(), height, 500);
    CKelTextRenderBasic basic;
    if (basic.Initialize(&g_Graphics) == S_OK &&
        basic.SetTextStyled(text.c_str(), height, 600, 2, 56, true, true) == S_OK)
        (void)basic.Draw();
    (void)g_Graphics.EndScene();
    return 0;
}

}  // namespace talvenia::engine
