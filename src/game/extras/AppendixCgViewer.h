#pragma once
// The picture viewer: the views of one gallery entry full screen over the
// gallery. A joined view (two pictures below or beside each other) scrolls
// through once by itself and can be panned. A panel at the bottom right
// offers back, voice, previous, next, hide and one button per view; showing
// a view marks its pictures viewed in the global save.
#include <array>
#include <cstdint>

#include "engine/graphics/VideoTextureHandle.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixCg.h"

namespace talvenia::game {

// The viewer's voice calls; tests put their own in, null puts the sound
// module's back.
using CgVoiceControl = HRESULT (*)(std::int32_t op, std::int32_t number, std::uint32_t chara,
                                   bool loop, std::uint32_t timeMs, std::int32_t volume,
                                   std::uint32_t type);
struct SCgVoiceSound {
    CgVoiceControl control;
    std::int32_t (*state)(std::int32_t number, std::uint32_t type);
};
void SetCgVoiceSound(const SCgVoiceSound* sound);
bool IsCgVoicePlaying();

// A skip: a click, decide, cancel or a switch newly pressed, or fast-forward
// held.
bool IsSkipInput(const STitleInput& input);
// Pixels per second of a direction command: its strength, doubled with
// fast-forward held, times 200 / 127.
float AxisSpeed(const STitleInput& input, std::uint32_t command);

class CTWork_AppendixCgViewer : public ITaskWork {
public:
    static constexpr std::uint32_t kStateCount = 22;
    static constexpr std::uint32_t kMaxViews = 10;
    static constexpr std::uint32_t kFadeMs = 200;
    static constexpr std::int32_t kDragDistance = 4;
    enum State : std::uint32_t {
        kIdle = 0,
        kStart = 1,
        kFadeIn = 2,
        kShown = 3,
        kInput = 4,
        kTallStart = 5,
        kTallDown = 6,
        kTallUp = 7,
        kTallEnd = 8,
        kWideStart = 9,
        kWideLeft = 10,
        kWideRight = 11,
        kWideEnd = 12,
        kPressed = 13,
        kDragging = 14,
        kNextView = 15,
        kPreviousView = 16,
        kViewChosen = 17,
        kLoadView = 18,
        kClose = 19,
        kFadeOut = 20,
        kEnd = 21,
    };
    enum Control : std::uint16_t { kBack = 0, kVoice = 1, kPrevious = 2, kNext = 3, kHide = 4 };
    static constexpr std::uint16_t kFirstViewId = 6;

    struct SControl {
        GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;
        const SAppendixCell* cells = nullptr;
        bool disabled = false;
    };
    struct SViewButton {
        GsUIF::CItem* item = nullptr;
        std::int32_t state = 0;
        bool unlocked = false;
        bool isNew = false;
    };

    ~CTWork_AppendixCgViewer() override;
    const char* GetClassName() const override { return "CTWork_AppendixCgViewer"; }

    HRESULT SetUp(CTaskInfo* node, CTWork_AppendixCg* gallery, std::int32_t entryIndex);
    // 22 or more: E_INVALIDARG, the state unchanged.
    HRESULT SetState(std::uint32_t state);
    HRESULT RunState(const STitleInput& input, std::uint32_t ms);
    HRESULT CreateButtons();
    HRESULT LoadView();
    HRESULT LoadViewRest();
    void SetPan(std::int32_t x, std::int32_t y);
    void DragTo(const STitleInput& input);
    bool IsPointerOverPanel(const STitleInput& input, bool honourHidden) const;
    std::int32_t PreviousUnlockedView() const;
    std::int32_t NextUnlockedView() const;
    void PlayVoice();
    void StopVoice();
    void OnActivate(GsUIF::CItem* item);
    HRESULT DrawPictures();
    HRESULT DrawControls();
    void Release();

    std::uint32_t GetState() const { return state_; }
    std::int32_t GetView() const { return view_; }
    float GetPanX() const { return panX_; }
    float GetPanY() const { return panY_; }
    std::int32_t GetAlpha() const { return alpha_; }
    bool IsHidden() const { return hidden_; }
    bool HasSeveralViews() const { return several_; }
    const SControl& GetControl(std::uint32_t k) const { return controls_[k]; }
    const SViewButton& GetViewButton(std::uint32_t m) const { return views_[m]; }
    std::uint32_t GetViewButtonCount() const { return viewCount_; }
    GsUIF::CItem* GetRootItem() const { return root_; }

private:
    friend std::int32_t AppendixCgViewerItemProc(GsUIF::CItem*, std::uint32_t, void*, void*);

    HRESULT Input(const STitleInput& input, std::uint32_t ms);
    HRESULT Scroll(const STitleInput& input, std::uint32_t ms, bool vertical);
    bool Fade(const STitleInput& input, std::uint32_t ms);
    void ShowControls();
    HRESULT DrawCell(std::int32_t x, std::int32_t y, const SAppendixCell* cells, std::int32_t state,
                     bool disabled);

    CTaskInfo* node_ = nullptr;
    CTWork_AppendixCg* gallery_ = nullptr;
    std::uint32_t state_ = kIdle;
    std::int32_t entryIndex_ = 0;
    const SCgEntry* entry_ = nullptr;
    std::int32_t view_ = 0;
    std::int32_t perView_ = 1;
    std::array<CSTexture, 2> system_;
    std::array<CVideoTextureHandle, 2> video_;
    float panX_ = 0, panY_ = 0;
    std::int32_t alpha_ = 0;
    std::int32_t fadeTime_ = 0;
    std::int32_t minPanX_ = 0, minPanY_ = 0;
    std::int32_t dragMouseX_ = 0, dragMouseY_ = 0, dragPanX_ = 0, dragPanY_ = 0;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* root_ = nullptr;
    std::array<SControl, 5> controls_{};
    std::array<SViewButton, kMaxViews> views_{};
    std::uint32_t viewCount_ = 0;
    bool pointerInput_ = false;
    bool hidden_ = false;
    bool several_ = false;
};

HRESULT TMakeAppendixCgViewer(CTaskInfo** slot, CTaskInfo* galleryNode, CTWork_AppendixCg* gallery,
                              std::int32_t entryIndex);
TaskResult AppendixCgViewerMove(CTaskInfo* node);
TaskResult AppendixCgViewerDraw(CTaskInfo* node);
std::int32_t AppendixCgViewerItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                      void* user);

}  // namespace talvenia::game
