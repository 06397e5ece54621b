/*
 * Passes the frame's input and layer changes on to the one global widget control.
 */
#include "app/WidgetInput.h"

#include "app/MouseWheel.h"
#include "engine/ui/UIFControl.h"
#include "lib/input/Input.h"

namespace talvenia::app {

using talvenia::engine::GsUIF::g_UIControl;

void CWidgetInput::FeedInput() {
    // Held in a local because FeedInput takes the count by address.
    const std::int32_t wheel = GetWheelNotches();
    g_UIControl.FeedInput(&GlobalInput(), &wheel);
}

// Both report a layer they cannot change.
void CWidgetInput::RaiseInputLayer() {
    g_UIControl.PushLayer();
}

void CWidgetInput::LowerInputLayer() {
    g_UIControl.PopLayer();
}

}  // namespace talvenia::app
