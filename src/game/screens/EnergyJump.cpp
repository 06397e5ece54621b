/*
 * Supplies the picture rows of a pick-list popup. Load pairs each place with a picture name and
 * starts two loaders, one for the window's sheet and one for the names; SetUp then copies each
 * texture and size into the entries, and ShowRows puts the visible entries on the row quads.
 * Entries hold plain pointers to the caller's places and the loader's textures, so both must last
 * while the popup uses them. WriteResult has to run before ReleaseResources, which empties the
 * entries it reads.
 */
#include "game/screens/EnergyJump.h"

#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/world/model/SlgPlace.h"
#include "lib/report/Report.h"

namespace talvenia::game {

using engine::CTaskInfo;
using namespace energy_jump_layout;

void slg::CEnergyJumpPlaceList::Clear() {
    // Only the pointers are dropped; the list does not own the places.
    places_.clear();
    m_pResult = nullptr;
}

HRESULT slg::CEnergyJumpPlaceList::Push(CSLGPlace* place) {
    // Refusing null here lets CEnergyJumpWork::Load call GetName on each entry without a check.
    if (!place)
        return lib::ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    places_.push_back(place);
    return S_OK;
}

// Turns a row on screen into its entry in the whole list, or null outside the visible rows. The
// pointer leads into entries_, so it must not be kept once that vector changes.
const CEnergyJumpWork::SEntry* CEnergyJumpWork::RowEntry(std::int32_t i) const {
    if (i < 0 || i >= pick_.Visible())
        return nullptr;
    return &entries_[pick_.EntryOf(i)];
}

slg::CSLGPlace* CEnergyJumpWork::RowPlace(std::int32_t i) const {
    const SEntry* e = RowEntry(i);
    return e ? e->place : nullptr;
}

std::int32_t CEnergyJumpWork::RowWidth(std::int32_t i) const {
    const SEntry* e = RowEntry(i);
    return e ? e->width : 0;
}

HRESULT CEnergyJumpWork::Load() {
    if (!list_)
        return lib::ReportHr(E_POINTER, SRCLOC, ReportLevel::Error, "error");
    entries_.clear();
    for (std::size_t i = 0; i < list_->GetCount(); ++i) {
        slg::CSLGPlace* place = list_->GetAt(i);
        // A place named "Harbor" gets "Harbor.png". The string is stored because SetUp finds the
        // loaded picture by the same name that Load requested.
        entries_.push_back({place, std::string(place->GetName()) + ".png"});
    }
    if (const HRESULT hr = textures_.Add(kExclArchive, kMember, true); Failed(hr))
        return hr;
    if (const HRESULT hr = textures_.LoadAll(); Failed(hr))
        return hr;
    names_.SetArchiveName(kNameArchive);
    for (const SEntry& e : entries_)
        if (const HRESULT hr = names_.AddByName(kNameContainer, e.picture.c_str(), true);
            Failed(hr))
            return hr;
    return names_.StartAll();
}

bool CEnergyJumpWork::Loaded() {
    // Both lists are polled each frame: each closes its members once done.
    const int sheet = textures_.Poll();
    // The sheet's result is already stored and names_.Poll() stands left of the &&, so
    // short-circuiting skips neither poll.
    return names_.Poll() != 0 && sheet != 0;
}

HRESULT CEnergyJumpWork::SetUp() {
    engine::SKelTextureRequest* sheet = textures_.Find(kExclArchive, kMember);
    engine::CVTexture* texture = sheet && sheet->done ? sheet->entry.video : nullptr;
    // A name picture that did not load is no picture: no texture, size 0.
    for (SEntry& e : entries_) {
        engine::SKelTextureRequest* r = names_.FindByName(kNameContainer, e.picture.c_str());
        // Pointer, done flag and texture are tested in this order, so a request that was not found
        // is never read.
        const bool loaded = r && r->done && r->entry.video;
        e.texture = loaded ? r->entry.video : nullptr;
        e.width = loaded ? static_cast<std::int32_t>(r->entry.size.width) : 0;
        e.height = loaded ? static_cast<std::int32_t>(r->entry.size.height) : 0;
    }
    // The same texture is passed twice because the plate and the buttons lie on one sheet.
    PlaceParts(texture, texture, kArt, static_cast<std::int32_t>(entries_.size()));
    return ShowRows();
}

HRESULT CEnergyJumpWork::ShowRows() {
    // Runs over all rows, not just the visible ones, so a row without an entry loses its old
    // texture, gets size 0 and is hidden.
    for (std::int32_t i = 0; i < CPickListInput::kRows; ++i) {
        engine::CKelTLSquareRender& row = rows_[i];
        const SEntry* e = RowEntry(i);
        row.SetTexture(e ? e->texture : nullptr);
        row.SetSourceRect(0, 0, e ? e->width : 0, e ? e->height : 0);
        row.SetPos(RowX(), RowY(i));
        // A place without a picture keeps its position in the list, but its row is neither drawn
        // nor hovered.
        row.SetVisible(e && e->texture);
    }
    return S_OK;
}

void CEnergyJumpWork::SetRowsAlpha(std::uint8_t alpha) {
    for (engine::CKelTLSquareRender& q : rows_)
        q.SetColour(std::uint32_t{alpha} << 24 | 0xFFFFFFu);
}

void CEnergyJumpWork::DrawRows(gpu::Device* device) {
    for (engine::CKelTLSquareRender& row : rows_)
        if (row.IsVisible())
            (void)row.Render(device);
}

void CEnergyJumpWork::WriteResult() {
    const std::int32_t entry = pick_.ConfirmedEntry();
    // A negative entry means nothing was confirmed. It is tested before the cast, which would turn
    // -1 into a huge index.
    if (list_)
        list_->m_pResult = entry >= 0 ? entries_[static_cast<std::size_t>(entry)].place : nullptr;
}

void CEnergyJumpWork::ReleaseResources() {
    // The rows let go of their textures before the loaders that supplied them are released.
    for (engine::CKelTLSquareRender& row : rows_)
        row.SetTexture(nullptr);
    entries_.clear();
    textures_.Release();
    names_.Release();
}

HRESULT TMakeEnergyJumpWindow(CTaskInfo** slot, CTaskInfo* parent, CEnergyJumpPlaceList* list,
                              std::int32_t x, std::int32_t y, std::uint32_t movePriority,
                              std::uint32_t drawPriority) {
    // list, x and y are in the order CEnergyJumpWork::Start takes them.
    return MakeStartedScreenTask<CEnergyJumpWork>(slot, parent, movePriority, drawPriority, list, x,
                                                  y);
}

}  // namespace talvenia::game
