#pragma once
// Dialog classes whose message handling is a table of virtual operations,
// and the standard frame with its font and its OK and Cancel endings.
#include <cstdint>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/GdiFont.h"

namespace talvenia::dialog {

class CDlgframe {
public:
    CDlgframe() = default;
    CDlgframe(const CDlgframe&) = delete;
    CDlgframe& operator=(const CDlgframe&) = delete;

    // The operations in their table order.
    virtual void OnInitDialog(CDialog& window);
    virtual void OnDestroy(CDialog& window);
    virtual void OnGetMinMaxInfo(CDialog& window, std::intptr_t minMaxInfo);
    virtual void OnWindowPosChanged(CDialog& window, std::intptr_t windowPos);
    virtual void OnSize(CDialog& window, std::uint32_t sizeType, int width, int height);
    virtual void OnDropFiles(std::intptr_t drop);
    // Ends the dialog with 0.
    virtual void OnOK(CDialog& window);
    virtual bool CanClose(CDialog& window);
    // Ends the dialog with 0 when CanClose agrees.
    virtual void OnClose(CDialog& window);
    virtual std::intptr_t OnCommand(CDialog& window, Control* control, int id, int code);
    virtual void OnSysCommand(CDialog& window, std::uint32_t command, int x, int y);
    virtual std::intptr_t OnMessage(CDialog& window, std::uint32_t message, std::uint64_t wparam,
                                    std::intptr_t lparam);
    virtual ~CDlgframe() = default;

    // Runs the dialog of the template modally with DialogProc and this
    // object as its parameter; the result.
    int DoModal(const DialogTemplate& t, platform::WindowHandle owner);
    static std::intptr_t DialogProc(CDialog& window, std::uint32_t message, std::uint64_t wparam,
                                    std::intptr_t lparam);
    // The window rectangle, kept while the window is neither minimised nor maximised.
    const Rect& WindowRect() const { return rect_; }

private:
    Rect rect_;
};

class CDlgframeStd : public CDlgframe {
public:
    // Creates the font (GetFontHeight, "ＭＳ ゴシック", weight 0), then OnInitFrame.
    void OnInitDialog(CDialog& window) override;
    // Ends the dialog with IDOK.
    void OnOK(CDialog& window) override;
    // Ends the dialog with IDCANCEL and answers false, so that nothing ends it a second time.
    bool CanClose(CDialog& window) override;
    ~CDlgframeStd() override = default;

    virtual void OnInitFrame(CDialog& window, CGdiFont& font) = 0;
    virtual std::int32_t GetFontHeight() { return 12; }

    const CGdiFont& Font() const { return font_; }

private:
    CGdiFont font_;
};

}  // namespace talvenia::dialog
