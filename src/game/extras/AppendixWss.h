#pragma once
// The system-voice screen: for one of up to eight characters, the fourteen
// voice events as buttons in two columns. Choosing one plays that
// character's voice for it; the action buttons play and stop it, register
// it as the sound of the matching system event (after a question, unless
// the settings let the player pick the folder) or only export it as a WAVE
// file. Character buttons and the switch commands change the character.
// No extras mode leads here: CreateAppendixWss makes the screen under a
// hub for whatever entry wants it.
#include <array>
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixScreen.h"
#include "lib/sound/OV.h"

namespace talvenia::game {

struct SWssCell {
    std::int32_t dx, dy, sx, sy, w, h;
};

struct SWssCharaButton {
    GsUIF::CItem* item = nullptr;
    std::int32_t visual = 0;  // 0 normal, 1 focused, 2 pressed
    std::int32_t chara = 0;
    const SWssCell* cells = nullptr;  // visual states 0..3
};

struct SWssEventButton {
    GsUIF::CItem* item = nullptr;
    std::int32_t visual = 0;
};

struct SWssActionButton {
    GsUIF::CItem* item = nullptr;
    std::int32_t visual = 0;
    const SWssCell* cells = nullptr;  // visual states 0..3 (3: not available)
    bool disabled = false;
};

struct SWssEventRow {
    std::int32_t voiceEvent;
    std::int32_t registryEvent;  // -1: no system event
    SWssCell label;
};

inline constexpr std::uint32_t kWssRows = 14;
inline constexpr std::uint32_t kWssMaxCharas = 8;
inline constexpr std::uint16_t kWssPlayId = 7, kWssStopId = 8, kWssRegisterId = 9,
                               kWssExportId = 10, kWssFirstCharaId = 11, kWssFirstEventId = 19;
const SWssEventRow& WssEventRow(std::uint32_t row);

class CTWork_AppendixWss : public CAppendixScreen {
public:
    static constexpr std::uint32_t kStateCount = 16;

    CTWork_AppendixWss() : CAppendixScreen(kStateCount, 14) {}
    ~CTWork_AppendixWss() override;
    const char* GetClassName() const override { return "CTWork_AppendixWss"; }

    // Mode 0..2 picks the screens the mode buttons lead to.
    HRESULT SetUp(CTaskInfo* node, CAppendixCommonRes* res, std::uint32_t mode);
    HRESULT RunState(const STitleInput& input, std::uint32_t ms);
    HRESULT BuildEventButtons();
    void DestroyEventButtons();
    bool SelectRow(std::uint32_t row);
    void PlayPreview();
    void StopPreview();
    bool IsPreviewPlaying();
    void FocusDefault(std::uint16_t id);
    void OnActivate(GsUIF::CItem* item);
    HRESULT DrawFrame();

    std::uint32_t GetCharaCount() const { return charaCount_; }
    std::uint32_t GetCurrentChara() const { return currentChara_; }
    std::uint32_t GetCurrentRow() const { return currentRow_; }
    std::int32_t GetConfirmed() const { return confirmed_; }
    const SWssCharaButton& CharaButton(std::uint32_t k) const { return charaButtons_[k]; }
    const SWssEventButton& EventButton(std::uint32_t row) const { return eventButtons_[row]; }
    const SWssActionButton& ActionButton(std::uint32_t i) const { return actionButtons_[i]; }
    lib::COV& Preview() { return preview_; }

private:
    GsUIF::CItem* FirstItem() const override { return charaButtons_[0].item; }
    void OnOwnNotify(std::int32_t code, GsUIF::CItem* item) override;
    std::int32_t* VisualOf(GsUIF::CItem* item);
    void ReEnable();
    HRESULT CreateCharaButtons();
    HRESULT CreateActionButtons();

    CSTexture system_;
    CVideoTextureHandle video_;
    CGsSprite sprite_;
    std::array<SWssCharaButton, kWssMaxCharas> charaButtons_{};
    std::uint32_t charaCount_ = 0;
    std::uint32_t currentChara_ = 0;
    std::array<SWssEventButton, kWssRows> eventButtons_{};
    std::array<SWssActionButton, 4> actionButtons_{};
    std::uint32_t currentRow_ = 0;
    std::int32_t confirmed_ = 0;
    lib::COV preview_;
};

// The screen under hubNode in *slot, on the hub's shared picture; state 1.
HRESULT CreateAppendixWss(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res,
                          std::uint32_t mode);
TaskResult WssMove(CTaskInfo* node);
TaskResult WssDraw(CTaskInfo* node);

}  // namespace talvenia::game
