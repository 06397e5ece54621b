#pragma once
// The textures of a scene (or of any screen): pictures of one ".4ag"
// container read into system textures at once or as worker jobs, then
// uploaded into video textures and handed to a texture table by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "lib/base/HResult.h"
#include "lib/image/Gaf4Contents.h"
#include "platform/os/File.h"

namespace talvenia::engine {

class CGraphics;
class CRenderTextureTable;

// The longest texture name an entry keeps.
constexpr std::size_t kTextureNameSize = 128;
// The worker's boost threshold of a picture job, in milliseconds.
constexpr std::uint32_t kPictureJobBoostMs = 1000;

struct STexture {
    std::int32_t pictureIndex = -1;  // -1: vacant
    char name[kTextureNameSize] = {};
    std::int32_t jobId = -1;
    os::ScopedHandle jobFile;
    // Where the picture is read from (archive empty: a plain file), which
    // a failure of its content names.
    std::string archive;
    std::string member;
    std::unique_ptr<CSTexture> system;
    SPictureSize size{};
    CVTexture* video = nullptr;
    bool Loaded() const { return system && system->GetD3DTexture() != nullptr; }
};

class CTalveniaTextureList {
public:
    CTalveniaTextureList() = default;
    ~CTalveniaTextureList();
    CTalveniaTextureList(const CTalveniaTextureList&) = delete;
    CTalveniaTextureList& operator=(const CTalveniaTextureList&) = delete;

    // The program's graphics object unless another is given.
    void SetGraphics(CGraphics* graphics) { graphics_ = graphics; }
    HRESULT Startup(std::uint32_t count);
    HRESULT SetupFromTable(CRenderTextureTable* table);
    HRESULT SetTextureParam(std::uint32_t index, std::int32_t pictureIndex, const char* name);
    // Archive path none: the container is a plain file.
    HRESULT LoadTexture(const char* archive, const char* container, std::uint32_t count);
    HRESULT LoadTextureAS(const char* archive, const char* container);
    bool IsLoadingFinished(HRESULT* error);
    HRESULT UpdateTexture(std::uint32_t index);
    HRESULT UpdateAll();
    HRESULT BindToTable();
    CVTexture* GetTexture(std::uint32_t index) const;
    void SurrenderOne(std::uint32_t index);
    std::uint32_t SurrenderAll();
    std::uint32_t RequestSurrenderAll();
    std::uint32_t ReleaseVideoTextures();
    CTalveniaTextureList& ReleaseAll();

    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
    const STexture& Entry(std::uint32_t index) const { return *entries_[index]; }

private:
    CGraphics* Graphics() const;

    CGraphics* graphics_ = nullptr;
    CRenderTextureTable* table_ = nullptr;
    bool started_ = false;
    std::vector<std::unique_ptr<STexture>> entries_;
};

}  // namespace talvenia::engine
