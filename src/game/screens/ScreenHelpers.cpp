/*
 * Plays cursor sounds and advances animations for the screens. The tracker compares the present
 * item with the last one and asks for a sound only on a change, and both steppers consult the same
 * cut test before moving on.
 */
#include "game/screens/ScreenHelpers.h"

#include "engine/save/SystemInf.h"
#include "engine/sound/SystemSe.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

constexpr std::uint32_t kFastForward = 0x1000;
ScreenSeHook g_seHook = nullptr;

}  // namespace

void CCursorSeTracker::Reset() {
    current_ = -1;
    previous_ = -1;
}

void CCursorSeTracker::Set(std::int32_t zone, std::int32_t item) {
    // Moving from item 2 of one zone to item 2 of another still sounds, because the reset makes it
    // 2 against -1.
    if (zone != zone_)
        Reset();
    zone_ = zone;
    previous_ = current_;
    current_ = item;
}

void CCursorSeTracker::Play(std::int32_t sound) {
    if (current_ != previous_)
        RequestScreenSe(sound);
    previous_ = current_;
}

void CCursorSeTracker::Hover(std::int32_t zone, std::int32_t item) {
    Set(zone, item);
    Play(kScreenSeHover);
}

bool ScreenAnimationCut() {
    return lib::GlobalInput().KeyPressed(kFastForward) != 0 || !engine::g_SystemInf.IsUiAnimation();
}

int StepScreenMotion(engine::CAccelMotion* motion, std::uint32_t milliseconds) {
    if (!motion)
        return 0;
    // Finish comes before the update, so a cut motion ends within this same call.
    if (ScreenAnimationCut())
        motion->Finish();
    // Motions take seconds, so 16 ms becomes 0.016; the counter below takes whole milliseconds.
    return motion->Update(static_cast<float>(milliseconds) / 1000.0f);
}

int StepScreenCounter(engine::CLinearCounter* counter, std::uint32_t milliseconds) {
    if (!counter)
        return 0;
    if (ScreenAnimationCut())
        counter->Finish();
    return counter->Step(static_cast<int>(milliseconds));
}

void SetButtonImage(engine::CKelButtonRender<long>* button, engine::CVTexture* texture,
                    const engine::SKelRect* cells) {
    if (!button)
        return;
    button->SetCellTable(cells);
    button->SetTexture(texture);
}

void SetScreenSeHook(ScreenSeHook hook) {
    g_seHook = hook;
}

void RequestScreenSe(std::int32_t sound) {
    // A set hook replaces the system sound; it is not called in addition.
    if (g_seHook)
        (void)g_seHook(sound);
    else
        (void)engine::RequestSystemSe(sound);  // one a frame: a second is dropped
}

void RequestAcceptSe(bool sound) {
    if (sound)
        RequestScreenSe(kScreenSeAccept);
}

}  // namespace talvenia::game
