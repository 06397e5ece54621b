// What the place info window shows of a place comes from the map scene and
// the saves: its kind, owner, building slots (type, level, summoning limit
// and count) and node values are outside input. The input is one place's
// fields as 32-bit words, the owner's state, the mouse point, the button
// state and the parent's progress answer; the layout and the panel's
// pictures are built from them, and every picture must stay on the atlas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzReports.h"
#include "game/slg/display/PlaceInfo.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace {

// kind, owner, owner state, mouse x, y, button state, progress, value, then
// per slot: type, level, count, limit; then eight node values.
constexpr std::size_t kWords = 8 + kArtifactSlots * 4 + 8;

class CWords {
public:
    CWords(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::int32_t Next() {
        std::int32_t v = 0;
        if (at_ + 4 <= size_)
            std::memcpy(&v, data_ + at_, 4);
        at_ += 4;
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::uint32_t g_progress = 0;
std::uint32_t Progress(void*) {
    return g_progress;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kWords * 4)
        return 0;
    CWords in(data, size);
    SSLGPoint point;
    CSLGPlace place;
    place.point = &point;
    point.kind = in.Next();
    place.owner = in.Next();
    const std::int32_t state = in.Next();
    SLGCtrl().SetOwnerState(place.owner, state);
    const std::int32_t mouseX = in.Next(), mouseY = in.Next();
    const std::int32_t button = in.Next();
    g_progress = static_cast<std::uint32_t>(in.Next());
    place.value = in.Next();
    for (std::uint32_t i = 0; i < kArtifactSlots; ++i) {
        place.artifacts[i].typeWord = static_cast<std::uint32_t>(in.Next());
        place.artifacts[i].level = in.Next();
        place.summons[i].count = in.Next();
        place.summons[i].limit = in.Next();
    }
    for (std::int32_t& v : place.nodeValues)
        v = in.Next();

    const SPlaceInfoLayout layout = PlaceInfoLayout(place, mouseX, mouseY);
    const SPanelQuads quads = BuildPanelQuads(place, layout.panel, button, &Progress, nullptr);
    Check(quads.count >= 0 && quads.count <= kMaxPanelQuads);
    for (int i = 0; i < quads.count; ++i) {
        const gpu::Rect& r = quads.quads[i].source;
        Check(r.left >= 0 && r.top >= 0 && r.right <= 512 && r.bottom <= 512);
        Check(r.left <= r.right && r.top <= r.bottom);
    }
    SLGCtrl().Reset();
    return 0;
}

}  // namespace talvenia::game::slg
