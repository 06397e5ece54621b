#pragma once
// A headless device with a glyph cache of the given pages and the first
// four font table rows, for the text fuzz targets.
#include <cstdint>

#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/TextFieldCharTexture.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::engine {

struct TextScene {
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    int window = 0;
    CGraphics graphics;
    CTextFieldCharTextureBuffer cache;
    bool ready = false;

    TextScene(std::uint32_t pageCount, const std::uint32_t* sides) {
        gpu::PresentParams p;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ready = graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                                gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::R5G6B5,
                                gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false) == S_OK &&
                cache.CreateTextures(&graphics, pageCount, sides) == S_OK;
        for (int i = 0; ready && i < 4; ++i)
            ready = TheFontTable().Register(&BuiltInFontRows()[i], nullptr) == S_OK;
    }
};

}  // namespace talvenia::engine
