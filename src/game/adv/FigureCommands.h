#pragma once
// Character pictures: scene objects of the bustup type in buffers 1 to 100,
// showing cell n & 511 of "bu%04d.4ag" n >> 9 (image 20000000 + n, n from 0),
// placed by the picture's origin. Command 151 changes up to ten of them at
// once, optionally under a cross-fade; 152 removes them all.
#include <cstdint>
#include <string>

#include "lib/base/HResult.h"

namespace talvenia::engine::AdvObject {
class CManager;
class CObject;
}  // namespace talvenia::engine::AdvObject

namespace talvenia::AdvPart {

struct SBustupEntry;

// The cross-fade of these commands: the filter layer's base plus 10000.
constexpr std::uint32_t kBustupCrossFadePriority = 0x6002710;

// Bits 0-1 from a (0, 1, 2; else 0), bits 2-3 from b the same way.
std::uint32_t PictureArrangement(std::uint32_t a, std::uint32_t b);
std::string BustupFileName(std::uint32_t image);

void ResetBustupObject(engine::AdvObject::CObject* o);
// The picture's origin on the object; HR_DAMAGED_DATA when it carries none.
HRESULT ApplyBustupOrigin(engine::AdvObject::CObject* o, std::uint32_t image);
engine::AdvObject::CObject* GetOrCreateBustupObject(engine::AdvObject::CManager& manager,
                                                    const SBustupEntry& entry);
HRESULT PrepareBustup(engine::AdvObject::CManager& manager, bool show, bool keep, bool fade,
                      SBustupEntry& entry);
HRESULT PlaceBustup(engine::AdvObject::CManager& manager, const SBustupEntry& entry);
HRESULT PlaceBustupAfterLoad(engine::AdvObject::CManager& manager, const SBustupEntry& entry);

}  // namespace talvenia::AdvPart
