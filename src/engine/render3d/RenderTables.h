#pragma once
// The materials and textures of a scene, each table ordered by name
// (byte-wise) with a current entry, the last one found or selected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/Resource.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

// Material flags.
namespace mtrl {
constexpr std::uint32_t NoCull = 0x1;
constexpr std::uint32_t Wireframe = 0x2;
constexpr std::uint32_t NoFog = 0x4;
constexpr std::uint32_t Gouraud = 0x100;
constexpr std::uint32_t Pass1Blend = 0x10000;
constexpr std::uint32_t Pass2Add = 0x20000;
constexpr std::uint32_t Pass2Multiply = 0x40000;
constexpr std::uint32_t PassMask = 0xFF0000;
constexpr std::uint32_t Stage1BlendAlpha = 0x1000000;
constexpr std::uint32_t Stage1Add = 0x2000000;
constexpr std::uint32_t Stage1Modulate = 0x4000000;
}  // namespace mtrl

struct SRenderMaterial {
    std::string name;
    std::uint32_t flags = 0;
    gpu::Material surface{};
    std::optional<std::string> image1, image2;
    gpu::TexturePtr texture1;
    gpu::TexturePtr texture2;
};

// The built-in material of subsets that name none (or one not in the table).
const SRenderMaterial& DefaultRenderMaterial();

class CRenderTextureTable;

class CRenderMaterialTable {
public:
    // Adds a material when the name is new; either way it becomes current.
    bool Add(const char* name, std::uint32_t flags, const gpu::Material& surface,
             const gpu::TexturePtr& texture1, const char* image1, const gpu::TexturePtr& texture2,
             const char* image2);
    SRenderMaterial* Find(const char* name);
    SRenderMaterial* SelectIndex(std::size_t index);
    SRenderMaterial* Current() const { return current_; }
    void BindTextures(CRenderTextureTable& textures);
    void Clear();
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<SRenderMaterial>> entries_;  // by name
    SRenderMaterial* current_ = nullptr;
};

struct SRenderTextureRef {
    std::uint32_t pictureIndex = 0;
    std::string name;
    std::optional<std::string> imageName;
    gpu::TexturePtr texture;
    SRenderTextureRef* alias = nullptr;  // another entry with the same image name
    gpu::TexturePtr Texture() const { return alias != nullptr ? alias->texture : texture; }
};

class CRenderTextureTable {
public:
    // Adds an entry when new (picture index = the entries before it), sets its
    // image name when given and makes it current.
    bool Add(const char* name, const char* imageName);
    void SetImageName(const char* imageName);
    SRenderTextureRef* Find(const char* name);
    SRenderTextureRef* SelectIndex(std::size_t index);
    SRenderTextureRef* FindByImageName(const char* imageName);
    bool SetTexture(const char* name, const gpu::TexturePtr& texture);
    SRenderTextureRef* Current() const { return current_; }
    void Clear();
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<SRenderTextureRef>> entries_;  // by name
    SRenderTextureRef* current_ = nullptr;
};

}  // namespace talvenia::engine
