#pragma once
// The settings sheet's working copy: a mirror of every edited setting,
// filled from a record for the pages of a mask and written back on OK, the
// key table being edited, and the play flags and volumes of the opening so
// that Cancel can put back what the Sound page changed live.
#include <cstdint>
#include <memory>

#include "engine/save/KeyAssign.h"
#include "engine/save/SystemInf.h"
#include "engine/settings/KeyEditBox.h"
#include "engine/settings/MixerCapture.h"
#include "lib/input/JoyStick.h"
#include "platform/input/GamePad.h"

namespace talvenia::engine {

// Page ids; each names the page's bit (1 << id) in a page mask.
enum ESettingsPage : std::int32_t {
    kPageSound = 1,
    kPageText = 2,
    kPageOther = 3,
    kPageKeys = 5,
    kPageConfirm = 6,
    kPageMouse = 8,
    kPageFace = 12,  // no page shows it; its bit still loads and resets
    kPageCharacters = 13,
    kPageScreen = 14,
    kPageSimulation = 15,
    kPageBattle = 16,
};
constexpr std::uint32_t PageMask(std::int32_t id) {
    return 1u << static_cast<std::uint32_t>(id);
}
constexpr std::uint32_t kAllPages = 0xFFFFFFFFu;

// The confirmation kinds the Confirmations page shows, in its order.
constexpr std::uint32_t kConfirmPageKinds[] = {0,  1, 2,  3, 4, 5,  6,  13,
                                               14, 9, 10, 7, 8, 15, 16, 17};

struct SSettingsMirror {
    // Sound
    bool playBgm, playSe, playVoice, playSystem;
    bool fadeBgmOnVoice, waitFade;
    std::uint32_t fadeTime;
    bool bleep;
    std::uint32_t volume[kVolumeChannels];
    bool cgViewerVoice, stopVoiceOnPage;
    // Text
    std::uint32_t opacity, textSpeed, pageWaitBase, pageWaitPerChar;
    bool choiceCancelsSkip, choiceCancelsAuto, clickCancelsSkip, clickCancelsAuto, skipUnread;
    bool antialias, decoration, charaColours, simpleTextWhenSkipping;
    // Other
    std::uint32_t shortcutMenuPosition;
    bool showBootDialog, wssDestination;
    std::uint32_t choicePreset;
    bool savePreview, saveComment, menuShortcutKeys, autoSelectDefault, pauseWhenInactive;
    bool saveMemory, useGamePad;
    // Confirmations
    bool confirm[kConfirmKinds];
    std::uint32_t chapterHistoryMode;
    // Mouse
    std::uint32_t wheelSlider;  // 11 - sensitivity
    bool wheelOpens, wheelCloses, wheelAdvances, cursorAutoHide;
    std::uint32_t cursorDelay, cursorShape;
    // Face
    bool face[3];
    bool faceFlag;
    // Characters
    bool charaColourOn[kCharaCount];
    std::uint32_t charaColour[kCharaCount];
    bool charaVoiceOn[kCharaCount];
    std::uint32_t charaVoiceVolume[kCharaCount];
    // Screen
    bool screenEffects, heavyEffects, effectAnimation;
    std::uint32_t frameRate;
    bool uiAnimation;
    // Simulation
    bool snapMouse, noSnapToUnit, noPointUnitOnMove, autoScroll, showAzimuth, azimuthOnlyRotated;
    bool fastEnemyWait;
    // Battle
    bool showLines, lineVoice, backgroundLoad, flickerReduction;
    std::uint32_t battleMode;
};

// The Text page's preview: 30 characters revealed at the text speed, then
// the page wait, then cleared.
struct STextPreview {
    enum State { kPause, kReveal, kPageWait, kEnd };
    State state = kPause;
    std::uint32_t time = 0;
    std::uint32_t shown = 0;
    std::uint32_t textSpeed = 0, pageWaitBase = 0, pageWaitPerChar = 0;
};

class CSettingWork {
public:
    CSettingWork() = default;
    virtual ~CSettingWork() = default;
    CSettingWork(const CSettingWork&) = delete;
    CSettingWork& operator=(const CSettingWork&) = delete;

    CKeyAssignInfo keys;
    STextPreview preview;
    CKeyEditBox keyEditBox;
    // The Keys page's own pads, open while the page is: the input object's
    // are released while the sheet runs.
    std::unique_ptr<input::IGamePadSystem> padSystem;
    lib::CJoyStick pads[kPadSlots];
    SMixerCapture mixer;
    SSettingsMirror mirror{};
    // The four play flags (bits 0..3) and the five volumes at opening.
    bool openingPlay[4] = {};
    std::uint32_t openingVolume[kVolumeChannels] = {};
    CSystemInf* record = nullptr;
    bool standalone = false;
};

// Fills the mirror members of the pages in mask from the record; with
// opening, the play flags and volumes also become the opening values.
void LoadSettingWork(CSettingWork* work, const CSystemInf& record, std::uint32_t mask,
                     bool opening);
// Writes every mirror member back into the work's record; the confirmation
// kinds 9 and 10 also go into the global record.
void StoreSettingWork(const CSettingWork& work);

}  // namespace talvenia::engine
