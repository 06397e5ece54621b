#pragma once
// The briefing popup: a window of titles (members 21 and 22 of the screens'
// "SG000.vosk") from which the player picks one, opened by the strategy map
// to replay a tutorial. The caller fills a CBriefingDataList, creates the
// popup under its own task and waits for the node slot to empty; the list's
// result then holds the chosen entry's index in the whole list, or -1.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelTextRender.h"
#include "engine/picture/MulTextureLoader.h"
#include "engine/task/TaskInfo.h"
#include "game/screens/PickListPopup.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// The titles the briefing window lists; the window writes the index chosen,
// -1 for none. The map's own, beside its other windows' lists.
class CBriefingDataList {
public:
    static constexpr std::size_t kEntrySize = 256;
    using Entry = std::array<char, kEntrySize>;

    void Clear();
    // A longer title is cut at a whole character so that the entry keeps its
    // terminator.
    HRESULT Push(const char* title);
    // The block as it stands; the window reads at most its 256 bytes.
    HRESULT Push(const Entry& entry);
    std::size_t GetCount() const { return entries_.size(); }
    const char* GetEntry(std::size_t i) const {
        return i < entries_.size() ? entries_[i].data() : nullptr;
    }
    std::int32_t m_nResult = -1;

private:
    std::vector<Entry> entries_;
};

}  // namespace talvenia::game::slg

namespace talvenia::game {

using slg::CBriefingDataList;

// An entry's title: its text up to the first zero, at most the block's 256
// bytes.
std::string BriefingTitle(const char* block);

namespace briefing_layout {
inline constexpr std::int32_t kBackMember = 21, kPartsMember = 22;
inline constexpr std::int32_t kTextHeight = 20, kTextWeight = 600;
inline constexpr std::uint32_t kTextFace = 3, kTextAlign = 56;
// By look normal, hovered, pressed, disabled.
inline constexpr engine::SKelRect kConfirmCells[4] = {
    {0, 27, 111, 54}, {0, 54, 111, 81}, {0, 81, 111, 108}, {0, 0, 111, 27}};
inline constexpr engine::SKelRect kCloseCells[4] = {
    {111, 27, 222, 54}, {111, 54, 222, 81}, {111, 81, 222, 108}, {111, 0, 222, 27}};
inline constexpr engine::SKelRect kUpCells[4] = {
    {254, 33, 281, 53}, {283, 33, 310, 53}, {312, 33, 339, 53}, {225, 33, 252, 53}};
inline constexpr engine::SKelRect kDownCells[4] = {
    {254, 3, 281, 23}, {283, 3, 310, 23}, {312, 3, 339, 23}, {225, 3, 252, 23}};
inline constexpr SPickListArt kArt = {{0, 0, 510, 382},
                                      {{6, 108, 425, 135}, {6, 135, 425, 162}, {6, 162, 425, 189}},
                                      kConfirmCells,
                                      kCloseCells,
                                      kUpCells,
                                      kDownCells,
                                      95,
                                      279,
                                      324,
                                      331,
                                      360,
                                      298};
}  // namespace briefing_layout

class CBriefingWindowWork : public CPickListPopupWork {
public:
    const char* GetClassName() const override { return "CBriefingWindowWork"; }

    void Start(CBriefingDataList* list, std::int32_t x, std::int32_t y) {
        list_ = list;
        CPickListPopupWork::Start(x, y);
    }
    // The title line i shows (empty past the visible count).
    const std::string& LineTitle(std::int32_t i) const { return titles_[i]; }

private:
    HRESULT Load() override;
    bool Loaded() override { return textures_.Poll() != 0; }
    HRESULT SetUp() override;
    HRESULT ShowRows() override;
    bool RowOver(std::int32_t row) override { return texts_[row].IsMouseOver(); }
    void SetRowsAlpha(std::uint8_t alpha) override;
    void DrawRows(gpu::Device* device) override;
    void WriteResult() override;
    void ReleaseResources() override;
    bool TakesWheel() const override { return true; }

    CBriefingDataList* list_ = nullptr;
    std::vector<const char*> entries_;
    engine::CVoskMulTextureLoader textures_;
    engine::CKelTextRenderBasic texts_[CPickListInput::kRows];
    std::string titles_[CPickListInput::kRows];
};

// The popup under parent in slot; E_FAIL ("error") when the node or its work
// cannot be made.
HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority);

}  // namespace talvenia::game
