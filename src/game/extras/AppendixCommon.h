#pragma once
// What every extras screen shares besides its buttons: the picture the
// shared buttons are drawn from, one plain quad, the extras music, and a
// picture written into part of an existing texture.
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::game {

// "ApxCommon.4ag" cell 0 in a system texture with its video copy.
class CAppendixCommonRes {
public:
    CAppendixCommonRes() = default;
    ~CAppendixCommonRes();
    CAppendixCommonRes(const CAppendixCommonRes&) = delete;
    CAppendixCommonRes& operator=(const CAppendixCommonRes&) = delete;

    HRESULT Load();
    void Release();
    CVTexture* GetTexture() const { return video_.Get(); }

    // Set when the last focus change or activation of a button came from
    // the pointer; screens then leave the focus where it is.
    bool pointerInput = false;

private:
    CSTexture system_;
    CVideoTextureHandle video_;
};

// One quad at (x, y): no centre, scale 1, no turn, white.
HRESULT DrawPlainSprite(CGraphics* graphics, std::int32_t x, std::int32_t y, CTexture* texture,
                        const gpu::Rect* source, std::uint8_t alpha, std::uint32_t blend);

// A screen's drawing between scene begin and end, on the default state
// block and the whole virtual screen. A scene that cannot begin (a lost
// device) draws nothing this frame.
template <class Draw>
HRESULT DrawInScene(Draw&& draw) {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    if (Failed(g_Graphics.BeginScene()))
        return S_OK;
    const HRESULT hr = draw();
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended) && Succeeded(hr))
        return ended;
    return hr;
}

// Plays music `number` at once at full volume.
void StartBgm(std::int32_t number, bool loop);

// Cell `cell` of the container `member` of "gd.arc" written into target at
// (x, y). A picture that reaches past the texture is cut at its edge (the
// data decides its size, not the atlas), reported once per load.
HRESULT LoadPictureInto(CSTexture* target, const char* member, std::uint32_t cell, std::int32_t x,
                        std::int32_t y);

// A system texture and its one-level video copy at the picture's size.
HRESULT LoadAtlas(CSTexture* system, CVideoTextureHandle* video, const char* member,
                  std::uint32_t cell);

}  // namespace talvenia::game
