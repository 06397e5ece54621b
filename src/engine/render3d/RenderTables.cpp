/*
 * Holds a scene's materials and textures in vectors sorted by name, so lookups and inserts share
 * one binary search. Each entry is allocated singly, so the current pointer, the alias links and
 * the pointers handed out stay valid while a vector grows, until Clear. A successful lookup moves
 * the current entry, a failed one leaves it alone. The texture table has to be filled before
 * BindTextures copies its textures into the materials that name them.
 */
#include "engine/render3d/RenderTables.h"

#include <algorithm>
#include <cstring>

namespace talvenia::engine {

namespace {

// Gives the place of the first name not below the wanted one: with a and c stored, b gives the
// place of c. Both Add methods insert at this place, which keeps the vector sorted and the search
// valid.
template <typename Entry>
auto LowerBound(std::vector<std::unique_ptr<Entry>>& entries, const char* name) {
    return std::lower_bound(entries.begin(), entries.end(), name,
                            [](const std::unique_ptr<Entry>& e, const char* n) {
                                return std::strcmp(e->name.c_str(), n) < 0;
                            });
}

template <typename Entry>
Entry* FindByName(std::vector<std::unique_ptr<Entry>>& entries, const char* name) {
    if (name == nullptr)
        return nullptr;
    auto it = LowerBound(entries, name);
    // The search may stop at a different name or at the end, so both are ruled out before the
    // entry is returned.
    return it != entries.end() && (*it)->name == name ? it->get() : nullptr;
}

}  // namespace

const SRenderMaterial& DefaultRenderMaterial() {
    static const SRenderMaterial material = [] {
        SRenderMaterial m;
        m.name = "default";
        m.surface.diffuse = {1, 1, 1, 1};
        m.surface.specular = {1, 1, 1, 1};
        m.surface.power = 1.0f;
        return m;
    }();
    return material;
}

// A name already present keeps its stored flags, surface and textures; the other arguments are
// ignored and the result is still true.
bool CRenderMaterialTable::Add(const char* name, std::uint32_t flags, const gpu::Material& surface,
                               const gpu::TexturePtr& texture1, const char* image1,
                               const gpu::TexturePtr& texture2, const char* image2) {
    if (name == nullptr)
        return false;
    auto it = LowerBound(entries_, name);
    if (it != entries_.end() && (*it)->name == name) {
        current_ = it->get();
        return true;
    }
    auto m = std::make_unique<SRenderMaterial>();
    m->name = name;
    m->flags = flags;
    m->surface = surface;
    m->texture1 = texture1;
    m->texture2 = texture2;
    if (image1 != nullptr)
        m->image1 = image1;
    if (image2 != nullptr)
        m->image2 = image2;
    current_ = entries_.insert(it, std::move(m))->get();
    return true;
}

SRenderMaterial* CRenderMaterialTable::Find(const char* name) {
    if (SRenderMaterial* m = FindByName(entries_, name))
        current_ = m;
    else
        return nullptr;
    return current_;
}

SRenderMaterial* CRenderMaterialTable::SelectIndex(std::size_t index) {
    if (index >= entries_.size())
        return nullptr;
    return current_ = entries_[index].get();
}

// A material changes only where it names an image and the table has an entry of that name;
// otherwise it keeps the texture given to Add. Texture() follows an alias, so entries sharing an
// image yield the same texture. Each hit also moves the texture table's current entry.
void CRenderMaterialTable::BindTextures(CRenderTextureTable& textures) {
    for (auto& m : entries_) {
        if (m->image1)
            if (SRenderTextureRef* t = textures.Find(m->image1->c_str()))
                m->texture1 = t->Texture();
        if (m->image2)
            if (SRenderTextureRef* t = textures.Find(m->image2->c_str()))
                m->texture2 = t->Texture();
    }
}

void CRenderMaterialTable::Clear() {
    entries_.clear();
    current_ = nullptr;
}

bool CRenderTextureTable::Add(const char* name, const char* imageName) {
    if (name == nullptr)
        return false;
    auto it = LowerBound(entries_, name);
    if (it == entries_.end() || (*it)->name != name) {
        auto e = std::make_unique<SRenderTextureRef>();
        e->name = name;
        // This records the order of adding, not the place in the vector: adding b and then a gives
        // b index 0 and a index 1, though a sorts first. SelectIndex takes the sorted place
        // instead.
        e->pictureIndex = static_cast<std::uint32_t>(entries_.size());
        it = entries_.insert(it, std::move(e));
    }
    current_ = it->get();
    if (imageName != nullptr)
        SetImageName(imageName);
    return true;
}

// Works on the current entry. If another entry already has the image name, the current one is
// linked to it and its own imageName is left as it was. Entries that are aliases themselves are
// passed over, so at linking time the target holds its own texture and Texture() needs one step.
void CRenderTextureTable::SetImageName(const char* imageName) {
    if (current_ == nullptr || imageName == nullptr)
        return;
    SRenderTextureRef* other = nullptr;
    for (auto& e : entries_)
        if (e.get() != current_ && e->imageName && *e->imageName == imageName && !e->alias)
            other = e.get();
    if (other != nullptr)
        current_->alias = other;
    else
        current_->imageName = imageName;
}

SRenderTextureRef* CRenderTextureTable::Find(const char* name) {
    if (SRenderTextureRef* e = FindByName(entries_, name))
        return current_ = e;
    return nullptr;
}

SRenderTextureRef* CRenderTextureTable::SelectIndex(std::size_t index) {
    if (index >= entries_.size())
        return nullptr;
    return current_ = entries_[index].get();
}

// The sort order is by name and does not help here, so the entries are walked; of several matches
// the first by name wins.
SRenderTextureRef* CRenderTextureTable::FindByImageName(const char* imageName) {
    if (imageName == nullptr)
        return nullptr;
    for (auto& e : entries_)
        if (e->imageName && *e->imageName == imageName)
            return current_ = e.get();
    return nullptr;
}

// Stores the texture on the named entry alone; entries linked to it see it through Texture()
// without being updated.
bool CRenderTextureTable::SetTexture(const char* name, const gpu::TexturePtr& texture) {
    SRenderTextureRef* e = Find(name);
    if (e == nullptr)
        return false;
    e->texture = texture;
    return true;
}

void CRenderTextureTable::Clear() {
    entries_.clear();
    current_ = nullptr;
}

}  // namespace talvenia::engine
