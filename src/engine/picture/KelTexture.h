#pragma once
// Textures of the status screens: one PNG member of an archive into a
// texture at once (the loose file of the member, in the data folder's folder
// named after the archive, wins), and CKelTexture, an array of texture
// entries that can cut a sheet into cells.
#include <cstdint>

#include "engine/picture/MulTextureLoader.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

// Member number member's picture into system (made to fit); no video
// texture. size (may be null) receives the picture's size.
HRESULT KelLoadTextureByIndex(CSTexture* system, const char* archive, std::uint32_t member,
                              SPictureSize* size);
// The named member's (or member number member's) picture into system (made
// to fit, in the display format), then its video copy into the entry's
// video slot. A member that does not open, or a picture that does not
// decode, gives the failure and makes no video texture.
HRESULT KelLoadArchiveTexture(SKelTextureEntry* entry, CSTexture* system, const char* archive,
                              const char* member, SPictureSize* size);
HRESULT KelLoadArchiveTextureByIndex(SKelTextureEntry* entry, CSTexture* system,
                                     const char* archive, std::uint32_t member, SPictureSize* size);
// The member's picture into a new system texture of the entry (made to fit)
// and its video copy. A member that does not open, or a picture that does
// not decode, leaves the entry empty and gives the failure.
HRESULT KelLoadArchiveTextureEntry(SKelTextureEntry* entry, const char* archive,
                                   std::uint32_t member);

class CKelTexture {
public:
    CKelTexture() = default;
    virtual ~CKelTexture() { Destroy(); }
    CKelTexture(const CKelTexture&) = delete;
    CKelTexture& operator=(const CKelTexture&) = delete;

    // n empty entries in place of what it held; E_OUTOFMEMORY.
    HRESULT Allocate(std::int32_t n);
    void Destroy();
    // Entry i a texture of its own holding rectangle i of the source's top
    // level, uploaded. A rectangle that leaves the source, or is empty, is
    // reported and leaves its entry without a texture; the others go on.
    HRESULT CreateCells(CSTexture* source, std::int32_t n, const gpu::Rect* rects);
    std::int32_t GetCount() const { return count_; }
    // Null past the entries.
    SKelTextureEntry* GetEntry(std::int32_t i) {
        return i >= 0 && i < count_ ? &entries_[i] : nullptr;
    }

private:
    std::int32_t count_ = 0;
    SKelTextureEntry* entries_ = nullptr;
};

}  // namespace talvenia::engine
