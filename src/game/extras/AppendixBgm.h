#pragma once
// The music room: nine tracks as buttons in two columns. Choosing one fades
// every other music out and, once all is quiet, hands the track to the hub,
// which loops it as the extras music from then on. Every track is always
// there; the room reads no unlock.
#include <array>
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixScreen.h"

namespace talvenia::game {

// The one page of tracks, in button order.
struct SBgmTrackPage {
    std::uint32_t count;
    std::int32_t music[10];
};
const SBgmTrackPage& BgmTrackPage();

class CTWork_AppendixBgm : public CAppendixScreen {
public:
    static constexpr std::uint32_t kStateCount = 10;
    static constexpr std::uint32_t kMaxButtons = 10;
    struct SBgmButton {
        GsUIF::CItem* item = nullptr;
        std::int32_t visual = 0;  // 0 normal, 1 focused, 2 pressed
        std::int32_t music = 0;
        gpu::Rect titleRect{};
    };

    CTWork_AppendixBgm() : CAppendixScreen(kStateCount, 8) {}
    ~CTWork_AppendixBgm() override;
    const char* GetClassName() const override { return "CTWork_AppendixBgm"; }

    HRESULT SetUp(CTaskInfo* node, CAppendixCommonRes* res);
    HRESULT RunState(const STitleInput& input, std::uint32_t ms);
    HRESULT BuildTrackPage();
    void FocusDefaultTrack(std::uint16_t id);
    void OnTrackActivate(GsUIF::CItem* item);
    HRESULT DrawFrame();

    std::uint32_t GetCount() const { return count_; }
    const SBgmButton& GetButton(std::uint32_t i) const { return buttons_[i]; }

private:
    GsUIF::CItem* FirstItem() const override { return buttons_[0].item; }
    void OnOwnNotify(std::int32_t code, GsUIF::CItem* item) override;

    CSTexture system_;
    CVideoTextureHandle video_;
    std::uint32_t page_ = 0;
    std::array<SBgmButton, kMaxButtons> buttons_{};
    std::uint32_t count_ = 0;
    CGsSprite sprite_;
    std::int32_t chosenMusic_ = 0;
};

HRESULT TMakeAppendixBgm(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res);
TaskResult BgmRoomMove(CTaskInfo* node);
TaskResult BgmRoomDraw(CTaskInfo* node);

}  // namespace talvenia::game
