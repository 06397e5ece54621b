#pragma once
// The scene recollection: up to 15 scene thumbnails a page on four pages.
// A scene the story unlocked shows its thumbnail and, when focused, its
// title; one never replayed carries a badge. Activating an unlocked scene
// fades the screen out, resets the story state and replays the scene as a
// story part under the screen's task; when the story part reports its end
// the screen fades back in and the extras music restarts.
#include <array>
#include <cstdint>

#include "engine/draw2d/Sprite.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixRmRes.h"
#include "game/extras/AppendixScreen.h"

namespace talvenia::game {

// The global save's scene sets under the recollection's names.
bool IsRecollectionUnlocked(std::uint32_t id);
bool IsRecollectionViewed(std::uint32_t id);
void SetRecollectionViewed(std::uint32_t id);

struct SRmButton {
    GsUIF::CItem* item = nullptr;
    std::int32_t visual = 0;  // 0 normal, 1 focused, 2 pressed
    bool isNew = false;
    bool unlocked = false;
    gpu::Rect thumb{};
    const SRmScene* scene = nullptr;
};

class CTWork_AppendixRm : public CAppendixScreen {
public:
    static constexpr std::uint32_t kStateCount = 12;
    static constexpr std::uint32_t kMaxButtons = 15;
    enum State : std::uint32_t {
        kIdle = 0,
        kAwaitFade = 1,
        kEnableInput = 2,
        kInput = 3,
        kFadeOut = 4,
        kStartReplay = 5,
        kReplaying = 6,
        kReplayEnded = 7,
        kFadeIn = 8,
        kLeave = 9,
        kRequestMode = 10,
        kShowPage = 11,
    };

    CTWork_AppendixRm() : CAppendixScreen(kStateCount, kLeave) {}
    ~CTWork_AppendixRm() override;
    const char* GetClassName() const override { return "CTWork_AppendixRm"; }

    HRESULT SetUp(CTaskInfo* node, CAppendixCommonRes* res);
    HRESULT RunState(const STitleInput& input, std::uint32_t ms);
    HRESULT ShowPage();
    HRESULT BuildPage(const SRmPage* page);
    HRESULT RefreshMarks();
    HRESULT ApplyTitle();
    HRESULT DrawFrame();
    HRESULT Notify(std::uint32_t code, void* payload);

    std::uint32_t GetPage() const { return page_; }
    const SRmButton& GetButton(std::uint32_t i) const { return buttons_[i]; }
    std::uint32_t GetButtonCount() const { return pageRecord_ ? pageRecord_->count : 0; }
    CTaskInfo* GetStoryTask() const { return storySlot_; }
    CTaskInfo* GetFadeTask() const { return fadeSlot_; }
    const char* GetPendingTitle() const { return pendingTitle_; }
    CTextField& Title() { return title_; }

private:
    GsUIF::CItem* FirstItem() const override { return buttons_[0].item; }
    void OnOwnNotify(std::int32_t code, GsUIF::CItem* item) override;
    void OnPageResult(std::uint32_t page) override;

    HRESULT RunStep(const STitleInput& input, std::uint32_t ms);
    void OnFocus(GsUIF::CItem* item);
    void OnActivate(GsUIF::CItem* item);
    void FocusDefault();
    bool IsScreenEffects() const;
    HRESULT FadeOutStep();
    HRESULT StartReplay();
    HRESULT ReplayEnded();
    HRESULT FadeInStep();

    CTaskInfo* storySlot_ = nullptr;
    CTaskInfo* fadeSlot_ = nullptr;
    CSTexture system_;
    CVideoTextureHandle video_;
    std::uint32_t page_ = 0;
    std::array<SRmButton, kMaxButtons> buttons_{};
    const SRmPage* pageRecord_ = nullptr;
    const SRmScene* chosen_ = nullptr;
    CTextFieldCharTextureBuffer glyphCache_;
    CTextField title_;
    const char* pendingTitle_ = nullptr;
    bool titleChanged_ = false;
    CGsSprite sprite_;
};

HRESULT TMakeAppendixRm(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res);
TaskResult RmMove(CTaskInfo* node);
TaskResult RmDraw(CTaskInfo* node);
HRESULT RmNotify(CTaskInfo* node, std::uint32_t code, void* payload);

}  // namespace talvenia::game
