#pragma once
// A modal dialog over a full-screen owner has no window of its own: it is
// drawn, in a captioned frame, over the owner's last frame in the owner's
// window, as the system shows a dialog over a full-screen program, and the
// owner's input is the dialog's. Internal to the dialog layer.
#include <string>

#include "platform/dialog/DialogTypes.h"
#include "platform/gpu/Device.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::dialog {

class COwnerOverlay {
public:
    // Over base (the owner's last frame), centred, for a client area of
    // width x height with its caption (CP932) drawn in a font of
    // captionPixels.
    COwnerOverlay(platform::WindowHandle owner, gpu::PresentedImage base, int width, int height,
                  const std::string& caption, int captionPixels);

    // The dialog's client area within the owner's frame.
    const Rect& Client() const { return client_; }
    // A point of the owner's window to the dialog's client pixels: the
    // frame is shown scaled to the window.
    void MapPointer(int* x, int* y) const;
    // The owner's frame with the dialog's picture over it, in its frame;
    // frame number 0, which follows no frame of the owner's device.
    gpu::PresentedImage Compose(const gpu::PresentedImage& picture) const;
    // Shows the composite in the owner's window.
    void Show(const gpu::PresentedImage& picture) const;
    // Shows the owner's frame again, as it was before the dialog.
    void Restore() const;

private:
    platform::WindowHandle owner_;
    gpu::PresentedImage base_;
    Rect outer_;                     // the dialog's frame in the owner's frame
    Rect client_;                    // its client area
    gpu::PresentedImage decorated_;  // base_ with the empty frame and its caption
};

}  // namespace talvenia::dialog
