#pragma once
// The panel that slides down from the top edge while a unit is commanded:
// the three IT counters and the play time, drawn from common picture 10.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderSupport.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kStatePanelMovePriority = 7205;
constexpr std::uint32_t kStatePanelTexture = 10;
constexpr int kPanelSlideSteps = 400;
constexpr int kPanelHidden = -56;

class CWork_StatePanel final : public CWork_SlgCommon {
public:
    CWork_StatePanel() { StartSlide(0, kPanelHidden, kPanelHidden); }
    const char* GetClassName() const override { return "CWork_StatePanel"; }
    void StartSlide(int steps, int from, int to);
    // 1 while the slide runs.
    int StepSlide(int n);
    std::int16_t Offset() const { return static_cast<std::int16_t>(m_slide.GetValue()); }
    int m_shown = 0;  // the direction of the last full slide: 1 in, 0 out
    engine::CLinearCounter m_slide;
    int m_remaining = 0;
};

struct SPlayTime {
    int hours = 0, minutes = 0, seconds = 0;
};
// Above 9999 hours: 9999:59:59.
SPlayTime SplitPlayTime(std::uint64_t ms);
// The three IT counters as the panel shows them: the first never below 0.
void StatePanelCounters(std::int64_t (&out)[3]);
// The panel's number glyphs.
const engine::SDigitTable& StatePanelDigits();

HRESULT TMvMakeStatePanel(CTaskInfo* parent, CTaskInfo** slot);
// slideOut: the panel slides up first; else it goes at the next frame.
HRESULT TCtrlChild_StatePanel_Kill(CTaskInfo* node, bool slideOut);
HRESULT DrawPanel(CWork_StatePanel& work);

}  // namespace talvenia::game::slg
