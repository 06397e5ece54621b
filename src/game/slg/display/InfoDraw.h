#pragma once
// The map's announcement: one line centred at x 400 near the top on a soft
// black band, faded in, held for its time and faded out. A new text for the
// same slot lets the shown one finish its fade-in and fade out first.
#include <cstddef>
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/text/TalvTextOut.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kInfoDrawMovePriority = 7402;
constexpr int kInfoFadeSteps = 200;
constexpr std::size_t kInfoTextBytes = 2048;
// The main task's own announcements are held this long.
constexpr std::int32_t kInfoDisplayMs = 2000;
// A display time that holds the text until it is ended or replaced.
constexpr std::int32_t kInfoHoldForever = -1;

class CWork_InfoDraw final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_InfoDraw"; }
    // At most kInfoTextBytes - 1 bytes, never half a double-byte character.
    char* SetString(const char* text);
    const char* GetString() const { return m_text; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetDisplayTime() const { return m_displayTime; }
    void SetDisplayTime(std::int32_t ms) { m_displayTime = ms; }
    bool IsTextStarted() const { return m_out.IsStarted(); }

    engine::CTalvTextOut m_out;
    engine::CLinearCounter m_alpha;
    std::int32_t m_width = 0, m_height = 0;
    std::int32_t m_displayTime = 0;
    char m_text[kInfoTextBytes] = {};
};

// Where the text draw puts the text and its band for a text of w x h at
// the text alpha a.
struct SInfoTextLayout {
    std::int32_t textX = 0, textY = 0;
    std::int32_t bandLeft = 0, bandWidth = 0, bandTop = 0, bandHeight = 0;
    std::uint8_t bandAlpha = 0;
};
SInfoTextLayout InfoTextLayout(std::int32_t w, std::int32_t h, std::int32_t a);

// ms: how long the text is held after its fade-in; kInfoHoldForever keeps it.
HRESULT TMakeSLGInfoDraw(CTaskInfo* parent, CTaskInfo** slot, const char* text, std::int32_t ms);
// atOnce: gone at the next frame; else the fade-in runs on to 255 and the
// text fades out.
HRESULT TCtrlChild_InfoDrawKill(CTaskInfo* node, bool atOnce);

}  // namespace talvenia::game::slg
