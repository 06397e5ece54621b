#pragma once
// The message window of a story scene: a task work that shows one message
// window and the speaker-name window above it, both drawn from a skin,
// fades them in and out and sets the two texts from the skin, the player's
// settings and the scene's text settings. Other code reaches it only
// through the functions of AdvWindow.h. Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/advwindow/SkinDatabase.h"
#include "engine/advwindow/SkinImages.h"
#include "engine/advwindow/WindowRender.h"
#include "engine/task/TaskResult.h"
#include "engine/task/TaskWork.h"
#include "engine/text/AdvText.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {
class CTaskInfo;
class CAdvTextInfoPack;
namespace GsUIF {
class CControl;
class CItem;
}  // namespace GsUIF
}  // namespace talvenia::engine

namespace talvenia::engine::AdvWindow {

// The scene's text settings the message text takes: size percentage, text
// colour and decoration colour (0x00BBGGRR).
class ISceneTextParam {
public:
    virtual ~ISceneTextParam() = default;
    virtual std::uint32_t GetTextSizePercent() const = 0;
    virtual std::uint32_t GetTextColour() const = 0;
    virtual std::uint32_t GetTextSubColour() const = 0;
};
// Null (the start) answers 100, 0xFFFFFF and 0.
void SetSceneTextParam(const ISceneTextParam* param);
const ISceneTextParam& GetSceneTextParam();
// The local scene parameters' text settings.
const ISceneTextParam& LocalSceneTextParam();

// Motion kinds of CTWork_AdvWindow::StartMotion.
constexpr std::uint32_t kMotionFadeIn = 0;
constexpr std::uint32_t kMotionOpenPlain = 1;
constexpr std::uint32_t kMotionFadeOut = 2;
constexpr std::uint32_t kMotionClosePlain = 3;
constexpr std::uint32_t kMotionKindCount = 4;

struct SAdvWindowCreateParam {
    std::uint32_t movePriority = 0;
    std::uint32_t drawPriority = 0;
    std::uint32_t textureCount = 0;
    const std::uint32_t* textureSizes = nullptr;
    GsUIF::CControl* control = nullptr;
    std::uint16_t itemId = 0;
    std::uint8_t textFlag = 0;
    std::uint32_t lineCapacity = 0;
    CAdvTextInfoPack* infoPack = nullptr;
};

struct SAdvWindowSkinParam {
    const CWindowSkinInfo* messagePart = nullptr;
    const CWindowSkinInfo* namePart = nullptr;
    SSkinOriginPos nameHorizontal{};
    SSkinOriginPos nameVertical{};
    std::int32_t nameLeftMargin = 0;
    std::int32_t nameRightMargin = 0;
    std::int32_t nameWidthMin = 0;
    std::int32_t nameWidthMax = 0;
    std::int32_t nameHeight = 0;
    const SSkinWaitIcon* waitIcons = nullptr;
    const SSkinWaitIcon* hiddenWaitIcons = nullptr;
    CSkinImageList* imageList = nullptr;
};

class IAdvWindowMotionBase {
public:
    virtual ~IAdvWindowMotionBase() = default;
    // Ends the motion at once in its final look.
    virtual HRESULT CompleteNow() = 0;
    virtual bool IsDone() const = 0;
    virtual HRESULT Step(std::uint32_t elapsed) = 0;
};

struct SAdvWindowFadeParam {
    std::uint8_t direction = 0;  // 1 in, 0 out
    std::uint32_t duration = 0;  // ms, not 0
    CWindowRender* nameRender = nullptr;
    CWindowRender* messageRender = nullptr;
    CAdvText* nameText = nullptr;
    CAdvText* messageText = nullptr;
};

class CAdvWindowMotion_Fade final : public IAdvWindowMotionBase {
public:
    // A duration of 0 is refused (E_INVALIDARG): the alpha divides by it.
    HRESULT Initialize(const SAdvWindowFadeParam* param);
    HRESULT CompleteNow() override;
    bool IsDone() const override { return running_ == 0; }
    HRESULT Step(std::uint32_t elapsed) override;
    std::int32_t Alpha() const { return alpha_; }

    HRESULT StepIdle(std::uint32_t elapsed);
    HRESULT Advance(std::uint32_t elapsed);

private:
    HRESULT SetFadeAlpha(std::uint32_t alpha);
    HRESULT EnableLinks(bool on);

    SAdvWindowFadeParam param_{};
    std::uint32_t elapsed_ = 0;
    std::uint32_t running_ = 0;
    std::int32_t alpha_ = -1;
};

class CTWork_AdvWindow : public ITaskWork {
public:
    static constexpr std::uint32_t kDrawMessage = 0x1;
    static constexpr std::uint32_t kDrawName = 0x2;
    static constexpr std::uint32_t kShown = 0x10;
    static constexpr std::uint32_t kClearPending = 0x100;
    static constexpr std::uint32_t kFadeMs = 200;
    static constexpr std::uint16_t kMessageItemId = 100;
    static constexpr std::uint16_t kNameItemId = 200;

    CTWork_AdvWindow() = default;
    ~CTWork_AdvWindow() override;
    CTWork_AdvWindow(const CTWork_AdvWindow&) = delete;
    CTWork_AdvWindow& operator=(const CTWork_AdvWindow&) = delete;
    const char* GetClassName() const override { return "CTWork_AdvWindow"; }

    HRESULT Initialize(CTaskInfo* node, const SAdvWindowCreateParam* param);
    HRESULT SetSkin(std::uint32_t index, const SAdvWindowSkinParam* skin);
    HRESULT SetPosition(const SSkinPoint* position);
    // Null or a negative value takes the skin's default size.
    HRESULT SetSize(const SSkinSize* size);
    HRESULT GetPosition(SSkinPoint* out) const;
    HRESULT GetSize(SSkinSize* out) const;

    // lines: lineCount records {u32 length; bytes}; with hasName the first
    // is the speaker's name.
    HRESULT ShowMessage(std::uint32_t textNumber, std::uint32_t lineStart, std::uint32_t byteOffset,
                        bool hasName, std::uint32_t lineCount, const std::uint8_t* lines,
                        const SAdvTextRuns& runs, std::uint32_t revealMode);
    HRESULT RequestClear();
    HRESULT ClearText();
    HRESULT ShowAllText();
    bool IsMessageRevealing() const { return message_.IsRevealing(); }
    std::int32_t GetMessageProgress() const { return message_.Progress(); }
    HRESULT GetTextRect(gpu::Rect* out);
    void SetPlainText(bool on, bool restyle);
    HRESULT RestyleTexts();

    HRESULT ShowNow();
    HRESULT HideNow();
    HRESULT StartMotion(std::uint32_t kind, const void* parameter);
    // S_FALSE without a motion or when it was done already.
    HRESULT FinishMotion();
    bool IsShown() const { return (flags_ & kShown) != 0; }
    bool IsMotionRunning() const { return motion_ && !motion_->IsDone(); }

    // kind 0..6: Push .. Voice; shown false takes the hidden icons.
    HRESULT GetWaitIcon(bool shown, std::uint32_t kind, SSkinWaitIcon* outIcon,
                        CSkinVTextureList** outTextures);
    HRESULT RequestVideoRelease();
    HRESULT RestoreVideo();
    CAdvTextInfoPack* GetInfoPack() const { return infoPack_; }
    const CWindowSkinInfo* GetMessageWindowPart() const { return messagePart_; }
    const CWindowSkinInfo* GetNameWindowPart() const { return namePart_; }

    HRESULT Step(std::uint32_t elapsed);
    HRESULT Draw();

    // State functions, by state index.
    HRESULT StateInitial(std::uint32_t elapsed);
    HRESULT StateIdle(std::uint32_t elapsed);
    HRESULT StateReserved(std::uint32_t elapsed);
    HRESULT StateOpenStart(std::uint32_t elapsed);
    HRESULT StateCloseStart(std::uint32_t elapsed);
    HRESULT StateMotion(std::uint32_t elapsed);
    // Motion functions, by motion kind.
    HRESULT StartFadeIn(const void* duration);
    HRESULT StartOpenPlain(const void* parameter);
    HRESULT StartFadeOut(const void* duration);
    HRESULT StartClosePlain(const void* parameter);

    static HRESULT MessageDefaultsCallback(SAdvTextFont* font, SAdvTextDefaults* defaults,
                                           void* user);
    static HRESULT NameDefaultsCallback(SAdvTextFont* font, SAdvTextDefaults* defaults, void* user);
    static HRESULT TextStyleCallback(STextCharStyle* style, const SAdvTextFont* font,
                                     const SAdvTextDefaults* defaults, void* user);
    static std::uint32_t ColourCallback(std::uint32_t index, void* user);

    std::uint32_t Flags() const { return flags_; }
    std::uint32_t StateIndex() const { return state_; }
    CTaskInfo* Node() const { return node_; }
    CAdvText& MessageText() { return message_; }
    CAdvText& NameText() { return name_; }
    CWindowRender& MessageRender() { return messageRender_; }
    CWindowRender& NameRender() { return nameRender_; }
    const IAdvWindowMotionBase* Motion() const { return motion_.get(); }
    GsUIF::CItem* Item() const { return item_; }

private:
    HRESULT Relayout();
    HRESULT StartFade(std::uint8_t direction, const void* duration);
    HRESULT SetAllAlpha(std::uint32_t alpha);
    HRESULT EnableAllLinks(bool on);
    void ReleaseRenders();
    void ReleaseAll();

    std::uint32_t flags_ = 0;
    CTaskInfo* node_ = nullptr;
    CAdvText name_;
    CAdvText message_;
    CTextFieldCharTextureBuffer glyphs_;
    CAdvTextInfoPack* infoPack_ = nullptr;
    CSkinVTextureList textures_;
    const CWindowSkinInfo* messagePart_ = nullptr;
    const CWindowSkinInfo* namePart_ = nullptr;
    const SSkinWaitIcon* waitIcons_ = nullptr;
    const SSkinWaitIcon* hiddenWaitIcons_ = nullptr;
    CWindowRender messageRender_;
    CWindowRender nameRender_;
    SSkinOriginPos nameHorizontal_{};
    SSkinOriginPos nameVertical_{};
    std::int32_t nameLeftMargin_ = 0;
    std::int32_t nameRightMargin_ = 0;
    std::int32_t nameWidthMin_ = 0;
    std::int32_t nameWidthMax_ = 0;
    std::int32_t nameHeight_ = 0;
    SSkinPoint position_{};
    SSkinSize size_{};
    std::uint32_t state_ = 0;
    std::unique_ptr<IAdvWindowMotionBase> motion_;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* item_ = nullptr;
};

using AdvWindowState = HRESULT (CTWork_AdvWindow::*)(std::uint32_t elapsed);
using AdvWindowMotionStart = HRESULT (CTWork_AdvWindow::*)(const void* parameter);
// Initial, idle, reserved, open start, close start, motion.
extern const std::array<AdvWindowState, 6> g_AdvWindowStates;
// Fade-in, plain open, fade-out, plain close.
extern const std::array<AdvWindowMotionStart, kMotionKindCount> g_AdvWindowMotions;

// The window task's move and draw functions.
TaskResult AdvWindowMoveFunc(CTaskInfo* task);
TaskResult AdvWindowDrawFunc(CTaskInfo* task);

}  // namespace talvenia::engine::AdvWindow
