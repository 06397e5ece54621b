#pragma once
// The IP gauge along the bottom edge: every stationed unit a mark on a
// scale by how far its IP has come against its place's (players on the
// upper row, enemies on the lower), near-equal marks stacked into a fan,
// and the turn number in the corner. Clicking a point of several parties
// opens the party choice menu over it.
#include <cstdint>
#include <vector>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderSupport.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/text/TalvTextOut.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kIpGaugeMovePriority = 7204;
constexpr std::uint32_t kIpGaugeUnitMovePriority = 7206;
constexpr int kIpGaugeFadeSteps = 200;
constexpr std::int32_t kGaugeScaleLength = 582;
constexpr std::int32_t kGaugeRowX = 99;
constexpr std::int32_t kGaugePlayerRowY = 496;
constexpr std::int32_t kGaugeEnemyRowY = 538;
// Entries within this much below a cluster's first ratio join it.
constexpr float kGaugeClusterSpan = 0.035f;
constexpr int kGaugeMenuRows = 8;

// The main task's unit IP list, sorted by ratio, descending; the gauge
// picks its two sides from it every frame.
struct SGaugeUnitList {
    SMMUnitIPInfo* entries = nullptr;
    std::int32_t count = 0;
};
SGaugeUnitList& GaugeUnitList();
// The list rebuilt from the unit model; its count, or a failure.
HRESULT RebuildGaugeUnitList(std::int32_t bonus);
void FreeGaugeUnitList();

class CWork_IpGauge final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_IpGauge"; }
    // hide: 255 down to 0, else 0 up to 255.
    void StartGaugeSlide(int steps, bool hide);
    void ToggleGaugeShown() { m_shown = m_shown != 0 ? 0 : 1; }
    std::int32_t GetSideEntryCount(int side) const {
        return side == 1 ? m_enemyCount : m_playerCount;
    }
    SMMUnitIPInfo* const* GetSideEntries(int side) const { return side == 1 ? m_enemy : m_player; }
    // Both sides from the main task's list.
    HRESULT SortUnitList();

    engine::CLinearCounter m_alpha;
    std::uint32_t m_shown = 0;
    SMMUnitIPInfo* m_player[128] = {};
    SMMUnitIPInfo* m_enemy[128] = {};
    std::int32_t m_playerCount = 0, m_enemyCount = 0;
};

// One mark of a side as the gauge draws it.
struct SGaugeMark {
    const SMMUnitIPInfo* entry = nullptr;
    std::int32_t kind = 0;  // the mark picture; 0 draws nothing
    std::int32_t depth = 0;
    std::int32_t x = 0, y = 0;  // the mark's top-left corner
    std::uint8_t alpha = 0;
};
// The marks of one side in draw order (the deeper entries of a cluster
// first); writes the rank of each cluster into its first entry.
std::vector<SGaugeMark> LayoutGaugeSide(SMMUnitIPInfo* const* list, std::int32_t count, bool enemy,
                                        std::uint8_t alpha);

// The two turn counters of the map's state.
void GetTurnCounts(int* turns, int* total);
// The corner number's glyphs.
void InitDigitLayout(engine::SDigitTable* layout);
// The mark digits of the player or the enemy row.
const engine::SDigitTable& GaugeMarkDigits(bool enemy);

HRESULT TMakeIPGauge(CTaskInfo* parent, CTaskInfo** slot, std::int32_t unused);
HRESULT TCtrlChild_IPGauge_Kill(CTaskInfo* node, bool atOnce);
HRESULT DrawIpGauge(CWork_IpGauge& work);

// The parties at the clicked point; the menu writes the chosen unit back
// (null when cancelled).
struct SGaugeCandidates {
    std::int32_t count = 0;
    SMMUnitIPInfo entries[kGaugeMenuRows];
    CSLGUnit* chosen = nullptr;
    // 0 for an index of 8 or more (or past the count).
    float GetEntryRatio(std::int32_t i) const;
    std::int32_t GetEntryValue(std::int32_t i) const;
};

class CWork_IpGaugeUnit final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_IpGaugeUnit"; }
    HRESULT Init(SGaugeCandidates* list, bool top);
    void ReleaseTexts();
    std::int32_t Rows() const;

    bool m_top = false;
    SGaugeCandidates* m_list = nullptr;
    engine::CTalvTextOut m_textDraw[kGaugeMenuRows];
    std::int32_t m_rowW = 0, m_rowH = 0;
    std::int32_t m_x = 0, m_y = 0;
    std::int32_t m_selection = -1;
    bool m_mouseMode = false;
};

// The menu's top-left corner: centred on candidate 0's mark, kept on the
// 800 x 600 screen; (0, 0) without a unit or for a negative ratio.
SPoint GaugeMenuPosition(const SGaugeCandidates& list, bool top, std::int32_t rowW,
                         std::int32_t rowH, std::int32_t rows);
// The selection after a key: up wraps to the last row, down to the first.
std::int32_t StepGaugeSelection(std::int32_t selection, std::int32_t rows, bool up, bool down,
                                bool newlyPressed);

HRESULT TMakeITGaugeUnit(CTaskInfo* parent, CTaskInfo** slot, bool top, SGaugeCandidates* list);
HRESULT DrawSelectionMenu(CWork_IpGaugeUnit& work);

}  // namespace talvenia::game::slg
