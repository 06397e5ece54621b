/*
 * Declares the notice as a body with two wrappers around it. CTWork_MessageDialog does the layout,
 * input and drawing, but owns neither its text field nor the variables it reports to, so these
 * have to outlive it. The wrappers supply the text side: each holds the message, glyph cache and
 * text field that its CreateBody lends to the body.
 */
#pragma once
// A notice in the dialogs' skinned box, dismissed with a click, the decide
// or the cancel input; notices the player may switch off carry the check
// box. A child task (Es) or a new root over a capture of the screen
// (Inter); a confirmation kind switched off shows nothing and the creation
// functions return 1. Main thread only.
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

inline constexpr std::uint32_t kMessageDialogKinds = 5;
// Flags: no opening sound.
inline constexpr std::uint32_t kMessageNoOpenSound = 0x1;

// Setup fails unless boxDescs, field and message are set, and it reads boxDescs as an array of
// two. A null checkState, or check box art without a texture, gives a notice without a check box;
// a null mouseFlag is ignored. DefaultMessageDialogParam fills in just boxDescs and checkBox.
struct SMessageDialogParam {
    const AdvWindow::SPolyWindowDesc* boxDescs = nullptr;
    CTextField* field = nullptr;
    std::int32_t anchorX = 0, anchorY = 0;
    std::uint32_t alignment = 0;
    // Text alignment: 0 and 1 left, 2 centred, 3 right, 4 justified lines.
    std::uint32_t kind = 0;
    const char* message = nullptr;
    std::uint32_t movePriority = 0, drawPriority = 0;
    std::uint16_t itemId = 0;
    std::int32_t* checkState = nullptr;
    SCheckBoxArt checkBox;
    char* mouseFlag = nullptr;
    std::uint32_t flags = 0;
};
SMessageDialogParam DefaultMessageDialogParam();

class CTWork_MessageDialog : public CDialogBody {
public:
    // Bits of the status_ word inherited from CDialogBody. Both ready bits must be set before Open
    // or a draw; kMousePressed remembers a press until the release dismisses the notice.
    enum Status : std::uint32_t {
        kBoxReady = 0x4,
        kFieldReady = 0x8,
        kMousePressed = 0x10,
    };

    ~CTWork_MessageDialog() override;
    const char* GetClassName() const override { return "CTWork_MessageDialog"; }

    HRESULT Setup(CTaskInfo* node, const SMessageDialogParam& p);
    HRESULT Open(CTaskInfo* node, const char* message, char* mouseFlag, std::int32_t* checkState,
                 std::uint16_t itemId);
    HRESULT SetKind(std::uint32_t kind);
    HRESULT SetTextField(CTextField* field);
    std::int32_t OnNotify(const GsUIF::SNotify& n);

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetTextWidth() const { return textWidth_; }
    std::int32_t GetTextHeight() const { return textHeight_; }
    // The position is settled once Open has computed the offsets from the measured size.
    std::int32_t GetBoxX() const { return anchorX_ + offsetX_; }
    std::int32_t GetBoxY() const { return anchorY_ + offsetY_; }
    std::int32_t GetHover() const { return hover_; }
    GsUIF::CItem* GetCheckItem() const { return checkItem_; }

private:
    HRESULT DrawContents() override;
    HRESULT OnWaiting() override;

    std::int32_t anchorX_ = 0, anchorY_ = 0;
    std::uint32_t alignment_ = 0;
    std::uint32_t kind_ = 0;
    std::int32_t textWidth_ = 0, textHeight_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    // Drawn together as one box; Open takes the least width from the first.
    AdvWindow::CPolyWindow box_[2];
    CTextField* field_ = nullptr;
    std::uint32_t textColour_ = 0xFFFFFF;
    std::uint32_t textAlpha_ = 255;
    // 0 idle, 1 focused or just clicked, 2 pressed.
    std::int32_t checkVisual_ = 0;
    GsUIF::CItem* checkItem_ = nullptr;
    SCheckBoxArt checkArt_;
    // Null when there is no check box; otherwise the caller's variable, written on each toggle.
    std::int32_t* checkState_ = nullptr;
    char* mouseFlag_ = nullptr;
    // -1 while the check box lacks the focus, otherwise the item's id.
    std::int32_t hover_ = -1;
};

HRESULT CreateMessageDialog(CTaskInfo** slot, CTaskInfo* parent, const SMessageDialogParam& p);

class CTWork_MessageDialogEs : public CDialogEsWrapper {
public:
    const char* GetClassName() const override { return "CTWork_MessageDialogEs"; }
    HRESULT CreateBody(CTaskInfo* task) override;
    char* mouseFlag = nullptr;
    std::uint32_t drawPriority = 0;
    std::uint32_t kind = 0;
    std::uint32_t flags = 0;
    std::string message;
    // Declared before the field that is added to it, and therefore destroyed after that field.
    CTextFieldCharTextureBuffer cache;
    CTextField field;
};

class CTWork_MessageDialogInter : public CDialogInterWrapper {
public:
    const char* GetClassName() const override { return "CTWork_MessageDialogInter"; }
    HRESULT CreateBody(CTaskInfo* task) override;
    void OnBodyGone() override;
    // Where OnBodyGone copies mouseFlag, the member that the dialog itself writes to.
    char* callerMouseFlag = nullptr;
    char mouseFlag = 0;
    std::string message;
    CTextFieldCharTextureBuffer cache;
    CTextField field;
};

HRESULT CreateMessageDialogEs(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                              std::uint32_t drawPriority, char* mouseFlag, const char* message,
                              std::uint32_t confirmKind, std::uint32_t kind, std::uint32_t flags);
HRESULT CreateMessageDialogInter(CTaskInfo** slot, char* mouseFlag, const char* message,
                                 std::uint32_t confirmKind);

}  // namespace talvenia::engine
