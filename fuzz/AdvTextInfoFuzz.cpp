// The message info chunk of a local save is outside input: it is loaded,
// then its page is set into message text on a headless glyph cache and
// drawn, as the message window shows a loaded page again.
#include <cstddef>
#include <cstdint>

#include "FuzzReports.h"
#include "TextScene.h"
#include "MemoryFile.h"
#include "engine/text/AdvText.h"
#include "engine/text/AdvTextInfoPack.h"
#include "../tests/fixtures/MessageTextLook.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kSide = 512;
// Longer pages only cost layout time.
constexpr std::uint32_t kMaxShownBytes = 8192;
// A softer shadow than the plain look.
fixtures::SMessageTextLook g_look{0, 24, 12, 0, 3, 200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TextScene scene(1, &kSide);
    lib::CMemoryFile file(data, size);
    CAdvTextInfoPack pack;
    if (pack.LoadChunk(&file) != S_OK)
        return 0;
    // What a load accepts is a page the message window can lay out.
    if (pack.scenarioName[CAdvTextInfoPack::kScenarioNameField - 1] != '\0' ||
        pack.skinName[CAdvTextInfoPack::kSkinNameField - 1] != '\0' || pack.revealMode > 2)
        __builtin_trap();
    pack.UpdateContinuation();
    if (!scene.ready || pack.stream.LineCount() == 0 || pack.stream.UsedLength() > kMaxShownBytes)
        return 0;
    SAdvTextRuns runs;
    runs.fonts = &pack.fonts[0];
    runs.ruby = &pack.ruby[0];
    runs.links = &pack.links[0];
    runs.indents = &pack.indents;
    runs.colours = &pack.colours;
    CAdvText text;
    if (text.Init(4, false, &scene.graphics, nullptr, nullptr, 100, &scene.cache,
                  &fixtures::MessageTextDefaults, &fixtures::MessageTextStyle, nullptr,
                  &g_look) != S_OK ||
        text.SetAreaSize(600, 160) != S_OK)
        __builtin_trap();
    // Only the walk matters from here on.
    (void)text.SetMode(pack.GetRevealMode());
    (void)text.SetText(pack.textNumber, pack.stream.LineCount(), pack.stream.Lines(), 0, 0, 20,
                       runs);
    for (int i = 0; i < 6; ++i)
        (void)text.Update(33);
    if (scene.graphics.GetDevicePointer()->BeginScene() == S_OK) {
        (void)text.Draw();
        (void)scene.graphics.GetDevicePointer()->EndScene();
    }
    (void)text.ShowAll();
    return 0;
}

}  // namespace talvenia::engine
