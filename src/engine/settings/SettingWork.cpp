/*
 * Copies settings between a CSystemInf record and the sheet's mirror, in both directions. Loading
 * goes page by page under a mask, so some pages can be refilled while the others keep their edits;
 * storing writes all of them at once. Where a control shows a value in another form than the
 * record, the load converts it and the store converts it back. The Keys page has no branch here,
 * because its table is kept in CSettingWork::keys and not in the mirror.
 */
#include "engine/settings/SettingWork.h"

namespace talvenia::engine {

namespace {
// kPageSound is 1, so its mask is 2; kAllPages has every bit set and passes for each page.
bool Has(std::uint32_t mask, std::int32_t page) {
    return (mask & PageMask(page)) != 0;
}
}  // namespace

void LoadSettingWork(CSettingWork* work, const CSystemInf& r, std::uint32_t mask, bool opening) {
    SSettingsMirror& m = work->mirror;
    if (Has(mask, kPageSound)) {
        m.playBgm = r.IsPlayBgm();
        m.playSe = r.IsPlaySe();
        m.playVoice = r.IsPlayVoice();
        m.playSystem = r.IsPlaySystem();
        m.fadeBgmOnVoice = r.IsPlayFadeBgmOnVoice();
        m.waitFade = r.GetWaitFadeBeforeVoice();
        m.fadeTime = r.GetBgmFadeTime();
        m.bleep = r.GetVoiceBleep();
        for (std::uint32_t c = 0; c < kVolumeChannels; ++c)
            m.volume[c] = r.GetVolume(c);
        m.cgViewerVoice = r.GetCgViewerAutoVoice();
        // The mirror holds the opposite of the record: a stored 1 gives false and any other value
        // true. The store writes 0 or 1.
        m.stopVoiceOnPage = r.GetKeepVoiceOnPage() != 1;
        // Taken only on request, so that a later reload of the Sound page does not replace the
        // values Cancel has to put back.
        if (opening) {
            for (std::uint32_t bit = 0; bit < 4; ++bit)
                work->openingPlay[bit] = r.GetSoundFlag(bit);
            for (std::uint32_t c = 0; c < kVolumeChannels; ++c)
                work->openingVolume[c] = r.GetVolume(c);
        }
    }
    if (Has(mask, kPageText)) {
        m.opacity = r.GetWindowOpacity();
        m.textSpeed = r.GetTextSpeed();
        m.pageWaitBase = r.GetPageWaitBase();
        m.pageWaitPerChar = r.GetPageWaitPerChar();
        m.choiceCancelsSkip = r.GetChoiceCancelsSkip();
        m.choiceCancelsAuto = r.GetChoiceCancelsAuto();
        m.clickCancelsSkip = r.GetClickCancelsSkip();
        m.clickCancelsAuto = r.GetClickCancelsAuto();
        m.skipUnread = r.GetSkipUnreadText();
        // The level is reduced to on or off. Storing writes 6 or 0, so a record that held another
        // nonzero level comes back as 6.
        m.antialias = r.GetTextAntialias() != 0;
        m.decoration = r.GetTextDecoration();
        m.charaColours = r.GetCharaTextColour();
        m.simpleTextWhenSkipping = r.GetSimpleTextWhenSkipping();
    }
    if (Has(mask, kPageOther)) {
        m.shortcutMenuPosition = r.GetShortcutMenuPosition();
        m.showBootDialog = r.GetShowBootDialog();
        m.wssDestination = r.GetWssSaveDestination();
        m.choicePreset = r.GetChoicePreset();
        m.savePreview = r.GetSavePreview();
        m.saveComment = r.GetSaveCommentInput();
        m.menuShortcutKeys = r.IsShowMenuShortcutKeys();
        m.autoSelectDefault = r.GetAutoSelectDefault();
        m.pauseWhenInactive = r.GetPauseWhenInactive();
        m.saveMemory = r.IsSaveMemory();
        m.useGamePad = r.GetUseGamePad();
    }
    if (Has(mask, kPageConfirm)) {
        // The array is indexed by kind, not by place in the list. Kinds that are not listed, such
        // as 11 and 12, are neither loaded nor stored.
        for (std::uint32_t kind : kConfirmPageKinds)
            m.confirm[kind] = r.IsConfirm(kind);
        m.chapterHistoryMode = r.GetChapterHistoryOption();
    }
    if (Has(mask, kPageMouse)) {
        // Turns the scale round: sensitivity 3 puts the slider at 8, and the store computes 11 - 8
        // = 3 again. This fits sensitivities 1 to 10, the slider's range.
        m.wheelSlider = 11u - r.GetWheelSensitivity();
        m.wheelOpens = r.GetWheelOpensHistory();
        m.wheelCloses = r.GetWheelClosesHistory();
        m.wheelAdvances = r.GetWheelAdvancesText();
        m.cursorAutoHide = r.IsCursorAutoHide();
        m.cursorDelay = r.GetCursorAutoHideDelay(true);
        m.cursorShape = r.GetCursorShape();
    }
    if (Has(mask, kPageFace)) {
        // One bit for each face flag: 5 sets face[0] and face[2] and clears face[1].
        const std::uint8_t bits = r.GetFaceDisplayMask();
        for (std::uint32_t i = 0; i < 3; ++i)
            m.face[i] = ((bits >> i) & 1u) != 0;
        m.faceFlag = (r.GetFaceFlags() & 1u) != 0;
    }
    if (Has(mask, kPageCharacters)) {
        for (std::uint32_t i = 0; i < kCharaCount; ++i) {
            m.charaColourOn[i] = r.IsCharaColourOn(i);
            m.charaColour[i] = r.GetCharaColour(i, true);
            m.charaVoiceOn[i] = r.IsCharaVoiceOn(i);
            m.charaVoiceVolume[i] = r.GetCharaVoiceVolume(i);
        }
    }
    if (Has(mask, kPageScreen)) {
        // Only bit 0 of the two effect settings is shown; the store writes them as plain 0 or 1.
        m.screenEffects = (r.GetScreenEffects(true) & 1u) != 0;
        m.heavyEffects = (r.GetHeavyEffects(true) & 1u) != 0;
        m.effectAnimation = r.IsEffectFlag(2, true);
        m.frameRate = r.GetFrameRateLimit();
        m.uiAnimation = r.IsUiAnimation();
    }
    if (Has(mask, kPageSimulation)) {
        m.snapMouse = r.GetSlgSnapMouse();
        m.noSnapToUnit = r.GetSlgNoSnapToUnit();
        m.noPointUnitOnMove = r.GetSlgNoPointUnitOnMove();
        m.autoScroll = r.GetSlgAutoScroll();
        m.showAzimuth = r.GetSlgShowAzimuth();
        m.azimuthOnlyRotated = r.GetSlgAzimuthOnlyRotated();
        m.fastEnemyWait = r.GetSlgFastEnemyWait();
    }
    if (Has(mask, kPageBattle)) {
        m.showLines = r.GetBattleShowLines();
        m.lineVoice = r.GetBattleLineVoice();
        m.backgroundLoad = r.GetBattleBackgroundLoad();
        m.flickerReduction = r.GetBattleFlickerReduction();
        m.battleMode = r.GetBattleAnimationMode();
    }
}

// There is no page mask here, so the mirror must have been loaded for all pages before. A page
// that was never loaded would write the mirror's initial zeros and false flags over the record.
// work.record must be set.
void StoreSettingWork(const CSettingWork& work) {
    const SSettingsMirror& m = work.mirror;
    CSystemInf& r = *work.record;
    // Sound
    r.SetPlayBgm(m.playBgm);
    r.SetPlaySe(m.playSe);
    r.SetPlayVoice(m.playVoice);
    r.SetPlaySystem(m.playSystem);
    r.SetPlayFadeBgmOnVoice(m.fadeBgmOnVoice);
    r.SetWaitFadeBeforeVoice(m.waitFade);
    r.SetBgmFadeTime(m.fadeTime);
    r.SetVoiceBleep(m.bleep);
    for (std::uint32_t c = 0; c < kVolumeChannels; ++c)
        r.SetVolume(c, static_cast<std::int32_t>(m.volume[c]));
    r.SetCgViewerAutoVoice(m.cgViewerVoice);
    r.SetKeepVoiceOnPage(m.stopVoiceOnPage ? 0 : 1);
    // Text
    r.SetWindowOpacity(m.opacity);
    r.SetTextSpeed(m.textSpeed);
    r.SetPageWaitBase(m.pageWaitBase);
    r.SetPageWaitPerChar(m.pageWaitPerChar);
    r.SetChoiceCancelsSkip(m.choiceCancelsSkip);
    r.SetChoiceCancelsAuto(m.choiceCancelsAuto);
    r.SetClickCancelsSkip(m.clickCancelsSkip);
    r.SetClickCancelsAuto(m.clickCancelsAuto);
    r.SetSkipUnreadText(m.skipUnread);
    // 6 is written for on, whatever nonzero level was loaded.
    r.SetTextAntialias(m.antialias ? 6 : 0);
    r.SetTextDecoration(m.decoration);
    r.SetCharaTextColour(m.charaColours);
    r.SetSimpleTextWhenSkipping(m.simpleTextWhenSkipping);
    // Other
    r.SetShortcutMenuPosition(static_cast<std::uint8_t>(m.shortcutMenuPosition));
    r.SetShowBootDialog(m.showBootDialog);
    r.SetWssSaveDestination(m.wssDestination);
    r.SetChoicePreset(static_cast<std::uint8_t>(m.choicePreset));
    r.SetSavePreview(m.savePreview);
    r.SetSaveCommentInput(m.saveComment);
    r.SetShowMenuShortcutKeys(m.menuShortcutKeys);
    r.SetAutoSelectDefault(m.autoSelectDefault);
    r.SetPauseWhenInactive(m.pauseWhenInactive);
    r.SetSaveMemory(m.saveMemory);
    r.SetUseGamePad(m.useGamePad);
    // Confirmations; the sheet's own two questions read the global record.
    for (std::uint32_t kind : kConfirmPageKinds)
        r.SetConfirm(kind, m.confirm[kind]);
    // Both kinds are also in kConfirmPageKinds, so the work's record has received them already;
    // this adds the global one when the two records differ.
    for (std::uint32_t kind : {9u, 10u})
        g_SystemInf.SetConfirm(kind, m.confirm[kind]);
    // The mode is the value of a radio pair, 1 or 0, and goes back as a flag.
    r.SetChapterHistoryOption(m.chapterHistoryMode != 0);
    // Mouse
    r.SetWheelSensitivity(static_cast<std::uint8_t>(11u - m.wheelSlider));
    r.SetWheelOpensHistory(m.wheelOpens);
    r.SetWheelClosesHistory(m.wheelCloses);
    r.SetWheelAdvancesText(m.wheelAdvances);
    r.SetCursorAutoHide(m.cursorAutoHide);
    r.SetCursorAutoHideDelay(m.cursorDelay);
    r.SetCursorShape(m.cursorShape);
    // Face
    r.SetFaceDisplayMask(
        static_cast<std::uint8_t>((m.face[0] ? 1 : 0) | (m.face[1] ? 2 : 0) | (m.face[2] ? 4 : 0)));
    // Passes mask 1, the same bit that the load reads with & 1.
    r.SetFaceFlags(1, m.faceFlag);
    // Characters
    for (std::uint32_t i = 0; i < kCharaCount; ++i) {
        r.SetCharaColourOn(i, m.charaColourOn[i]);
        r.SetCharaColour(i, m.charaColour[i]);
        r.SetCharaVoice(i, m.charaVoiceOn[i]);
        r.SetCharaVoiceVolume(i, static_cast<std::int32_t>(m.charaVoiceVolume[i]));
    }
    // Screen
    r.SetScreenEffects(m.screenEffects ? 1 : 0);
    r.SetHeavyEffects(m.heavyEffects ? 1 : 0);
    r.SetEffectFlag(2, m.effectAnimation);
    r.SetFrameRateLimit(m.frameRate);
    r.SetUiAnimation(m.uiAnimation);
    // Simulation
    r.SetSlgSnapMouse(m.snapMouse);
    r.SetSlgNoSnapToUnit(m.noSnapToUnit);
    r.SetSlgNoPointUnitOnMove(m.noPointUnitOnMove);
    r.SetSlgAutoScroll(m.autoScroll);
    r.SetSlgShowAzimuth(m.showAzimuth);
    r.SetSlgAzimuthOnlyRotated(m.azimuthOnlyRotated);
    r.SetSlgFastEnemyWait(m.fastEnemyWait);
    // Battle
    r.SetBattleShowLines(m.showLines);
    r.SetBattleLineVoice(m.lineVoice);
    r.SetBattleBackgroundLoad(m.backgroundLoad);
    r.SetBattleFlickerReduction(m.flickerReduction);
    r.SetBattleAnimationMode(m.battleMode);
}

}  // namespace talvenia::engine
