#pragma once
// The title screen: the opening (the old music fades, an intro strip shows
// while the 3D background loads, then the scene, the title pictures and the
// buttons fade in), two pages of buttons (main and extras), the right-click
// system menu, and the closing fade that reports the choice to the parent
// with task message 13. A skip input cuts the opening short; during the
// closing fade it ends the fade at once.
#include <array>
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/draw2d/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VideoTextureHandle.h"
#include "engine/picture/TextureArray.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/Menu.h"
#include "engine/ui/UIFItem.h"
#include "engine/render3d/RenderScene.h"
#include "platform/gpu/Math.h"

namespace talvenia::game {

// The 13 view settings of the background scene, as words.
constexpr std::uint32_t kSceneViewSettings = 13;

// Command bits of the input words the title reads.
namespace title_cmd {
inline constexpr std::uint32_t kLeftButton = 0x1;
inline constexpr std::uint32_t kRightButton = 0x2;
inline constexpr std::uint32_t kDecide = 0x80;
inline constexpr std::uint32_t kCancel = 0x100;
inline constexpr std::uint32_t kMenu = 0x200;
inline constexpr std::uint32_t kFastForward = 0x1000;
inline constexpr std::uint32_t kSettings = 0x80000;
inline constexpr std::uint32_t kLoad = 0x200000;
inline constexpr std::uint32_t kTiltUp = 0x800000;
inline constexpr std::uint32_t kTiltDown = 0x1000000;
inline constexpr std::uint32_t kRotateLeft = 0x2000000;
inline constexpr std::uint32_t kRotateRight = 0x4000000;
inline constexpr std::uint32_t kZoomIn = 0x8000000;
inline constexpr std::uint32_t kZoomOut = 0x10000000;
}  // namespace title_cmd

// One frame of input as the title reads it: the held and newly pressed
// command words, the analog strength of each command bit and the mouse in
// window pixels.
struct STitleInput {
    std::uint32_t held = 0, pressed = 0;
    std::array<std::uint8_t, 32> analog{};
    std::int32_t mouseX = 0, mouseY = 0;
    std::uint8_t Analog(std::uint32_t mask) const;
};
// Null reads the program's input object.
using TitleInputSource = void (*)(STitleInput* out);
void SetTitleInputSource(TitleInputSource source);
// This frame's input from the installed source (the extras read it too).
void ReadTitleInput(STitleInput* out);

// The sound calls the title makes; tests put their own in. Null puts the
// sound module's functions back.
using TitleBgmControl = HRESULT (*)(std::int32_t op, std::int32_t number, bool loop,
                                    std::uint32_t timeMs, std::int32_t volume);
struct STitleSound {
    bool (*stopAllBgmExcept)(std::int32_t except, std::uint32_t timeMs);
    TitleBgmControl bgmControl;
    bool (*isBgmPlaying)(std::int32_t number);
    bool (*requestSystemSe)(std::int32_t index);
    bool (*playAllPending)();
};
void SetTitleSound(const STitleSound* sound);
const STitleSound& TitleSound();

struct STitleCell {
    std::int32_t offsetX, offsetY, srcX, srcY, width, height;
};
struct STitleButtonDesc {
    std::int32_t x, y, width, height;
    STitleCell cells[4];  // normal, focused, pressed, disabled
};

class CTWork_Title : public ITaskWork {
public:
    // The screen's states in the order the opening runs through them; the
    // menu's states and the ones it leads to follow.
    enum State : std::uint32_t {
        kIdle = 0,  // before the start and after the close
        // The opening: the old music, the pictures, the wait screen.
        kStopOldMusic = 1,
        kLoadPictures = 2,
        kPicturesLoaded = 3,
        kCloseWaitScreen = 4,
        kStartFadeIn = 5,
        // From here to kFadeInButtons a skip input cuts the opening short.
        kShowStrip = 6,
        kAwaitFadeIn = 7,
        kHoldStrip = 8,
        kFadeOutStrip = 9,
        kFadeInTitle = 10,
        kHoldTitle = 11,
        kBuildMainPage = 12,
        kMainPageBuilt = 13,
        kFadeInButtons = 14,
        // The skipped opening: everything shown at once.
        kSkipOpening = 15,
        kSkipToMenu = 16,
        kMenuInput = 17,
        kEnterMenu = 18,
        // Page switches: the buttons shrink away, the other page fades in.
        kStartPageSwitch = 19,
        kPageSwitchOut = 20,
        kBuildOtherPage = 21,
        kPageSwitchIn = 22,
        kBeforeLoadScreen = 23,
        kOpenLoadScreen = 24,
        kLoadScreenClosed = 25,
        kBeforeSystemMenu = 26,
        kSystemMenuOpen = 27,
        kMenuCommand = 28,
        kSettingsScreen = 29,
        // The closing fade, then the report to the parent.
        kStartClose = 30,
        kClosing = 31,
        kStateCount = 32,
    };
    // The 3D background's states: it loads during the opening, waits in
    // kBgReady, and fades in when it is shown.
    enum BackgroundState : std::uint32_t {
        kBgOff = 0,
        kBgOpenScene = 1,
        kBgAwaitTexture = 2,
        kBgLoaded = 3,
        kBgShow = 4,
        kBgFadeIn = 5,
        kBgShown = 6,
        kBgReady = 7,
        kBackgroundStateCount = 8,
    };
    static constexpr std::uint32_t kMaxButtons = 5;
    static constexpr std::int32_t kTitleMusic = 17;
    enum Page : std::uint32_t { kMainPage = 0, kExtrasPage = 1 };
    enum Image : std::uint32_t { kNormal = 0, kFocused = 1, kPressed = 2, kDisabledImage = 3 };

    struct SButton {
        GsUIF::CItem* item = nullptr;
        std::uint32_t image = kNormal;
        const STitleCell* cells = nullptr;
        CTWork_Title* owner = nullptr;
        std::uint32_t index = 0;
    };

    CTWork_Title() = default;
    ~CTWork_Title() override;
    const char* GetClassName() const override { return "CTWork_Title"; }

    HRESULT SetUp(CTaskInfo* node);
    // 32 or more (8 or more): E_INVALIDARG, reported, the state unchanged.
    HRESULT SetState(std::uint32_t state);
    HRESULT SetBackgroundState(std::uint32_t state);
    // One frame: the camera, the state, the background state.
    HRESULT Move(const STitleInput& input, std::uint32_t milliseconds);
    HRESULT Render(std::uint32_t milliseconds);
    HRESULT Notify(std::uint32_t code, void* payload);
    bool OnDeviceLost();
    bool OnDeviceReset();

    HRESULT BuildPage(std::uint32_t page);
    GsUIF::CItem* DefaultButton() const;
    void Activate(std::uint32_t button);

    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetBackgroundState() const { return bgState_; }
    std::uint32_t GetPage() const { return page_; }
    std::uint32_t GetButtonCount() const { return buttonCount_; }
    const SButton& GetButton(std::uint32_t i) const { return buttons_[i]; }
    GsUIF::CItem* GetRootItem() const { return rootItem_; }
    std::uint16_t GetTitleAlpha() const { return titleAlpha_; }
    std::uint16_t GetStripAlpha() const { return stripAlpha_; }
    std::uint16_t GetButtonAlpha() const { return buttonAlpha_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    float GetYaw() const { return yaw_; }
    float GetPitch() const { return pitch_; }
    float GetZoom() const { return zoom_; }
    std::uint32_t GetOverlayAlpha() const { return overlayAlpha_; }
    bool IsBackgroundOn() const { return backgroundOn_; }
    bool GetMouseFlag() const { return mouse_ != 0; }
    std::int32_t GetSlot() const { return slot_; }
    std::int32_t GetChoice() const { return choice_; }
    std::uint32_t GetTimer() const { return timer_; }
    CTaskInfo* GetNode() const { return node_; }
    CTaskInfo* GetSystemMenuTask() const { return menuTask_; }
    GsMenu::CMenu& SystemMenu() { return menu_; }
    CVTexture* GetTexture(std::uint32_t i) const { return textures_[i].Get(); }

private:
    friend std::int32_t TitleItemProc(GsUIF::CItem*, std::uint32_t, void*, void*);

    // One frame of the state, by the state's group.
    HRESULT RunState(std::uint32_t ms);
    HRESULT RunOpeningLoad();
    HRESULT RunOpeningFades(std::uint32_t ms);
    HRESULT RunSkippedOpening();
    HRESULT RunMenuStates();
    HRESULT RunPageSwitch(std::uint32_t ms);
    HRESULT RunScreens();
    HRESULT RunClose();
    HRESULT RunBackground(std::uint32_t ms);
    void UpdateCamera(const STitleInput& input);
    bool SkipRequested();
    HRESULT LoadPictures();
    HRESULT StartFade(std::uint32_t fadeIn);
    HRESULT MenuInput();
    HRESULT OpenSystemMenu();
    HRESULT SystemMenuOpen();
    HRESULT RunMenuCommand();
    void SendResult();
    void DestroyRootItem();
    void StartTitleMusic();
    // The room, its bloom and the fade: what the frame window lies over.
    HRESULT DrawUnderFrame(std::uint32_t ms);
    HRESULT DrawLayers(std::uint32_t ms);
    HRESULT DrawButtons();

    CTaskInfo* node_ = nullptr;
    CTaskInfo* fadeTask_ = nullptr;
    CTaskInfo* menuTask_ = nullptr;
    engine::CRenderScene scene_;
    CSTextureArray pictures_;
    std::array<CVideoTextureHandle, 2> textures_;
    std::uint32_t state_ = kIdle;
    std::uint32_t bgState_ = kBgOff;
    float pitch_ = 0, yaw_ = 0, zoom_ = 0;
    gpu::Matrix camera_ = gpu::MatrixIdentity();
    bool backgroundOn_ = false;
    bool backgroundReady_ = false;
    std::uint32_t bgTimer_ = 0;
    std::uint32_t overlayAlpha_ = 0;
    std::array<std::uint32_t, kSceneViewSettings> view_{};
    AdvWindow::CPolyWindow frame_;
    std::array<SButton, kMaxButtons> buttons_{};
    std::uint32_t buttonCount_ = 0;
    std::uint32_t page_ = kMainPage;
    GsUIF::CItem* rootItem_ = nullptr;
    std::uint8_t mouse_ = 0;
    CGsSprite batch_;
    std::uint16_t titleAlpha_ = 0, stripAlpha_ = 0, buttonAlpha_ = 0;
    float scaleX_ = 0, scaleY_ = 0;
    std::uint32_t timer_ = 0;
    std::int32_t slot_ = -1;
    std::int32_t choice_ = 0;
    GsMenu::CMenu menu_;
    STitleInput input_;
};

// The root item's procedure: the buttons' events (message 9) and the first
// focus (message 12); the rest goes to the "Item" form.
std::int32_t TitleItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload, void* user);

HRESULT TMakeTitle(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority);
TaskResult TitleMove(CTaskInfo* task);
TaskResult TitleDraw(CTaskInfo* task);
HRESULT TitleNotify(CTaskInfo* task, std::uint32_t code, void* payload);
bool TitleDeviceLost(CTaskInfo* task);
bool TitleDeviceReset(CTaskInfo* task);

// The constant button descriptors of the two pages.
const STitleButtonDesc* TitleButtons(std::uint32_t page, std::uint32_t* count);

}  // namespace talvenia::game
