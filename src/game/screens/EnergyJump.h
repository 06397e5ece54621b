#pragma once
// The energy jump popup: the places the strategy map offers for a jump, each
// shown by its name picture ("%s.png" of "PlaceName.4ag" in "gd.arc") on the
// plate of member 20 of the screens' "SG000.vosk". The caller fills a
// CEnergyJumpPlaceList, creates the popup under its own task and waits for
// the node slot to empty; the list's result is then the confirmed place, or
// null when no jump is made.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw2d/KelTLObject.h"
#include "engine/picture/Kel4agMTTextureLoader.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/screens/PickListPopup.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;

// The places the map offers for the jump, and the one chosen; the map's own,
// beside its other windows' lists.
class CEnergyJumpPlaceList {
public:
    // Empties the list; no place chosen.
    void Clear();
    // E_INVALIDARG for a null place.
    HRESULT Push(CSLGPlace* place);
    std::size_t GetCount() const { return places_.size(); }
    CSLGPlace* GetAt(std::size_t i) const { return i < places_.size() ? places_[i] : nullptr; }
    // Written by the popup as it closes.
    CSLGPlace* m_pResult = nullptr;

private:
    std::vector<CSLGPlace*> places_;
};

}  // namespace talvenia::game::slg

namespace talvenia::game {

using slg::CEnergyJumpPlaceList;

namespace energy_jump_layout {
inline constexpr std::int32_t kMember = 20;
inline constexpr const char* kNameArchive = "gd.arc";
inline constexpr const char* kNameContainer = "PlaceName.4ag";
// By look normal, hovered, pressed, disabled.
inline constexpr engine::SKelRect kDecideCells[4] = {
    {324, 31, 435, 59}, {324, 61, 435, 89}, {324, 91, 435, 119}, {324, 1, 435, 29}};
inline constexpr engine::SKelRect kCancelCells[4] = {
    {324, 151, 435, 179}, {324, 181, 435, 209}, {324, 211, 435, 239}, {324, 121, 435, 149}};
inline constexpr engine::SKelRect kUpCells[4] = {
    {353, 241, 380, 261}, {382, 241, 409, 261}, {411, 241, 438, 261}, {324, 241, 351, 261}};
inline constexpr engine::SKelRect kDownCells[4] = {
    {353, 263, 380, 283}, {382, 263, 409, 283}, {411, 263, 438, 283}, {324, 263, 351, 283}};
inline constexpr SPickListArt kArt = {{1, 1, 321, 381},
                                      {{1, 384, 231, 411}, {1, 442, 231, 469}, {1, 413, 231, 440}},
                                      kDecideCells,
                                      kCancelCells,
                                      kUpCells,
                                      kDownCells,
                                      50,
                                      166,
                                      326,
                                      218,
                                      246,
                                      300};
}  // namespace energy_jump_layout

class CEnergyJumpWork : public CPickListPopupWork {
public:
    const char* GetClassName() const override { return "CEnergyJumpWork"; }

    void Start(CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y) {
        list_ = list;
        CPickListPopupWork::Start(x, y);
    }
    // The place row i shows (null past the visible count).
    slg::CSLGPlace* RowPlace(std::int32_t i) const;
    // The width of row i's name picture (0 without one).
    std::int32_t RowWidth(std::int32_t i) const;

private:
    struct SEntry {
        slg::CSLGPlace* place = nullptr;
        std::string picture;  // "%s.png" of the place's name
        engine::CVTexture* texture = nullptr;
        std::int32_t width = 0, height = 0;
    };

    HRESULT Load() override;
    bool Loaded() override;
    HRESULT SetUp() override;
    HRESULT ShowRows() override;
    // A row without its picture has nothing to point at.
    bool RowOver(std::int32_t row) override {
        return rows_[row].IsVisible() && rows_[row].IsMouseOver();
    }
    void SetRowsAlpha(std::uint8_t alpha) override;
    void DrawRows(gpu::Device* device) override;
    void WriteResult() override;
    void ReleaseResources() override;
    const SEntry* RowEntry(std::int32_t i) const;

    CEnergyJumpPlaceList* list_ = nullptr;
    std::vector<SEntry> entries_;
    engine::CVoskMulTextureLoader textures_;
    engine::CKel4agMTTextureLoader names_;
    engine::CKelTLSquareRender rows_[CPickListInput::kRows];
};

// The popup under parent in slot (the map: position (50, 80), priorities
// 7503 and 7513); E_FAIL ("error") when the node or its work cannot be made.
HRESULT TMakeEnergyJumpWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y,
                              std::uint32_t movePriority, std::uint32_t drawPriority);

}  // namespace talvenia::game
