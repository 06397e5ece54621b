#pragma once
// The yes/no question of every screen: a skinned box with a message, Yes
// and No, and for questions the player may switch off a check box ("do not
// ask again"). Callers create it as a child task (Es) or as a new root task
// over a capture of the screen (Inter) and wait until its task has ended;
// the answer (1 Yes, 0 No, 0 or -1 cancelled) is written before that. A
// confirmation kind switched off in the settings asks nothing: the creation
// functions return 1, which callers take as a Yes. Main thread only.
#include <cstdint>
#include <string>

#include "engine/advwindow/PolyWindow.h"
#include "engine/dialog/DialogBody.h"
#include "engine/dialog/DialogParts.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "engine/text/TextField.h"
#include "engine/text/TextFieldCharTexture.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

namespace GsUIF {
class CItem;
}  // namespace GsUIF

// Flags of a question.
namespace queryflag {
inline constexpr std::uint32_t kCancelAnswers = 0x1;
inline constexpr std::uint32_t kFocusYes = 0x10;
inline constexpr std::uint32_t kFocusNo = 0x20;
inline constexpr std::uint32_t kNoOpenSound = 0x100;
inline constexpr std::uint32_t kCancelIsMinusOne = 0x1000;
}  // namespace queryflag

struct SQueryDialogParam {
    const AdvWindow::SPolyWindowDesc* boxDescs = nullptr;
    const AdvWindow::SPolyWindowDesc* buttonDescs = nullptr;
    CTextField* messageField = nullptr;
    CTextField* yesField = nullptr;
    CTextField* noField = nullptr;
    // Non-zero: the body lays its own fields out into a one-page cache.
    std::uint32_t glyphPageSize = 0;
    std::uint32_t alignment = 0;
    const char* message = nullptr;
    const char* yesLabel = nullptr;
    const char* noLabel = nullptr;
    std::uint32_t movePriority = 0, drawPriority = 0;
    std::uint16_t itemId = 0;
    std::int32_t* result = nullptr;
    char* mouseFlag = nullptr;
    std::uint32_t flags = 0;
    std::int32_t* checkState = nullptr;
    SCheckBoxArt checkBox;
};
// The defaults: the shared skin and check box.
SQueryDialogParam DefaultQueryDialogParam();

class CTWork_QueryDialog : public CDialogBody {
public:
    enum Status : std::uint32_t {
        kBoxReady = 0x4,
        kButtonsReady = 0x8,
        kTextsReady = 0x10,
    };
    enum Button : std::uint32_t { kYes = 0, kNo = 1, kCheck = 2 };
    static constexpr std::int32_t kButtonHeight = 38;

    struct SButton {
        std::int32_t width = 0;
        std::int32_t visual = 0;  // 0 Ready, 1 Select, 2 Hold, 3 Disable
        GsUIF::CItem* item = nullptr;
    };
    struct SLabelColour {
        std::uint32_t colour;
        std::uint32_t alpha;
    };

    CTWork_QueryDialog();
    ~CTWork_QueryDialog() override;
    const char* GetClassName() const override { return "CTWork_QueryDialog"; }

    // Frames, check box, texts and the opening sound from the record, then Open.
    HRESULT Setup(CTaskInfo* node, const SQueryDialogParam& p);
    HRESULT Open(CTaskInfo* node, const char* message, const char* yes, const char* no,
                 std::int32_t* result, char* mouseFlag, std::int32_t* checkState,
                 std::uint16_t itemId, std::uint32_t flags);
    HRESULT Answer(std::int32_t value);
    std::int32_t OnNotify(const GsUIF::SNotify& n);

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetBoxX() const { return dialogparts::kAnchorX + offsetX_; }
    std::int32_t GetBoxY() const { return dialogparts::kAnchorY + offsetY_; }
    const SButton& GetButton(Button b) const { return buttons_[b]; }
    bool HasCheckBox() const { return checkState_ != nullptr; }

private:
    HRESULT DrawContents() override;
    void OnOpened() override;
    HRESULT OnWaiting() override;
    void SetVisual(Button b, std::int32_t visual);
    HRESULT CreateItems(std::uint16_t itemId);

    std::uint32_t flags_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::uint32_t alignment_ = 0;
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::int32_t messageRight_ = 0, messageBottom_ = 0;
    std::int32_t labelWidth_[2] = {};
    AdvWindow::CPolyWindow box_[2];
    AdvWindow::CPolyWindow button_[2];
    CTextFieldCharTextureBuffer cache_;
    CTextField ownFields_[3];
    CTextField* fields_[3] = {};
    SButton buttons_[3];
    SLabelColour colours_[8] = {};
    std::uint32_t messageColour_ = 0xFFFFFF;
    std::uint32_t messageAlpha_ = 255;
    SCheckBoxArt checkArt_;
    std::int32_t* result_ = nullptr;
    char* mouseFlag_ = nullptr;
    std::int32_t* checkState_ = nullptr;
    bool mouseOnEntry_ = false;
};

// The body under parent into slot; the record's failures are reported and
// returned after the node was disabled.
HRESULT CreateQueryDialog(CTaskInfo** slot, CTaskInfo* parent, const SQueryDialogParam& p);

// What a wrapper keeps of the caller's question (the strings copied).
struct SQueryAsk {
    std::int32_t* result = nullptr;
    char* mouseFlag = nullptr;
    std::uint32_t flags = 0;
    std::string message, yes, no;
};

class CTWork_QueryDialogEs : public CDialogEsWrapper {
public:
    const char* GetClassName() const override { return "CTWork_QueryDialogEs"; }
    HRESULT CreateBody(CTaskInfo* task) override;
    SQueryAsk ask;
    std::uint32_t drawPriority = 0;
};

class CTaskWork_QueryDialogInter : public CDialogInterWrapper {
public:
    const char* GetClassName() const override { return "CTaskWork_QueryDialogInter"; }
    HRESULT CreateBody(CTaskInfo* task) override;
    SQueryAsk ask;
    CTextFieldCharTextureBuffer cache;
    CTextField fields[3];
};

HRESULT CreateQueryDialogEs(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            std::uint32_t drawPriority, std::int32_t* result, char* mouseFlag,
                            const char* message, const char* yes, const char* no,
                            std::uint32_t flags, std::uint32_t confirmKind);
HRESULT CreateQueryDialogInter(void* ignored, std::int32_t* result, char* mouseFlag,
                               const char* message, const char* yes, const char* no,
                               std::uint32_t flags, std::uint32_t confirmKind);

// The capture texture of the Inter wrappers: the next power of two of the
// larger screen side.
inline constexpr std::uint32_t kCaptureTextureSize = 1024;

}  // namespace talvenia::engine
