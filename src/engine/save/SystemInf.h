#pragma once
// The settings record: display choices, window, sound, text, confirmations,
// mouse, per-speaker colours and voices, strategy-map and battle options and
// a few remembered positions. One global instance (g_SystemInf) lives for
// the whole run; the editing screens work on copies of it.
//
// A "flag" field is a byte 0 or 1; its getter answers true for any nonzero
// byte and its setter stores 1 or 0. Fields are declared in record order;
// the settings file stores them in its own order (SystemInfFile.h).
#include <cstdint>

namespace talvenia::engine {

constexpr std::uint32_t kCharaCount = 29;
// The volume channels (0..255 each).
enum EVolumeChannel : std::uint32_t {
    kVolumeBgm = 0,
    kVolumeSe = 1,
    kVolumeVoice = 2,
    kVolumeSystemSe = 3,
    // The music's level while a voice plays, as a share of kVolumeBgm
    // (255: unchanged).
    kVolumeBgmUnderVoice = 4,
};
constexpr std::uint32_t kVolumeChannels = 5;
constexpr std::uint32_t kConfirmKinds = 18;
constexpr std::uint32_t kConfirmNever = 19;
constexpr std::uint32_t kConfirmAlways = 20;
constexpr std::uint32_t kCursorShapes = 5;
constexpr std::uint32_t kCursorAutoHideBit = 1u << 24;

// The display choices handed to the boot-configuration dialog.
struct SBootBlock {
    std::uint32_t m_nScreenWidth;
    std::uint32_t m_nScreenHeight;
    std::uint32_t m_nRefreshRate;
    std::uint8_t m_AdapterId[16];
    std::uint32_t m_nDeviceType;
    std::uint32_t m_nScreenMode;
    std::uint32_t m_nColourFormat;
    std::uint32_t m_nTextureFilter;
    std::uint8_t m_bHardwareTnL;
    std::uint8_t m_bVSync;
    std::uint8_t m_bPixelShader;
    std::uint8_t m_bVertexShader;
    std::uint8_t m_bMipMap;
};
static_assert(sizeof(SBootBlock) == 52, "the shell maps a 52-byte display choice");

// Values no device can be made with become their defaults (logged): a
// device type other than 1 (hardware) or 2 (reference), a screen format
// other than 0 (window) or a colour format of the device, a colour format
// that is none, a texture filter above 6.
void ClampDisplayChoice(SBootBlock* block);

// The display mode of adapter 0 as the shell probed it at start-up.
struct SDisplayMode {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t refreshRate;
    std::uint32_t format;
};
void SetProbedDisplayMode(const SDisplayMode& mode);
const SDisplayMode& ProbedDisplayMode();

struct CSystemInf {
    SBootBlock m_Boot;
    std::int32_t m_nWindowX;
    std::int32_t m_nWindowY;
    std::uint8_t m_nCursorShape;
    std::uint8_t m_bWindowed;
    std::uint8_t m_bReserved1;
    std::uint16_t m_wWindowOpacity;
    std::uint32_t m_dwScreenEffects;
    std::uint32_t m_dwHeavyEffects;
    std::uint32_t m_dwAnimationFlags;
    std::uint32_t m_dwConfirmFlags;
    std::uint32_t m_dwSoundFlags;
    std::uint32_t m_nVolume[kVolumeChannels];
    std::uint32_t m_dwCharaVoiceFlags;
    std::uint16_t m_wCharaVoiceVolume[kCharaCount];
    std::uint32_t m_nBgmFadeTime;
    std::uint8_t m_bWaitFadeBeforeVoice;
    std::uint8_t m_bVoiceBleep;
    std::uint32_t m_nTextSpeed;
    std::uint32_t m_nPageWaitBase;
    std::uint32_t m_nPageWaitPerChar;
    std::uint8_t m_nAntialias;
    std::uint8_t m_bTextDecoration;
    std::uint8_t m_bCharaTextColour;
    std::uint8_t m_bSimpleTextWhenSkipping;
    std::uint8_t m_bChoiceCancelsSkip;
    std::uint8_t m_bChoiceCancelsAuto;
    std::uint8_t m_bClickCancelsSkip;
    std::uint8_t m_bClickCancelsAuto;
    std::uint8_t m_bSkipUnreadText;
    std::uint32_t m_dwCharaColour[kCharaCount];
    std::uint8_t m_nFaceDisplayMask;
    std::uint8_t m_nFaceFlags;
    std::int32_t m_nLastSettingsPage;
    std::int32_t m_nLastUsedSlot;
    std::int32_t m_nLastSavedSlot;
    std::uint8_t m_bSaveCommentInput;
    std::uint8_t m_bReuseSaveComment;
    std::uint8_t m_nShortcutMenuPosition;
    std::uint8_t m_bReserved2;
    std::uint32_t m_nReserved3;
    std::uint8_t m_nWheelSensitivity;
    std::uint8_t m_bWheelOpensHistory;
    std::uint8_t m_bWheelClosesHistory;
    std::uint8_t m_bWheelAdvancesText;
    std::uint32_t m_dwCursorAutoHide;
    std::uint8_t m_bPauseWhenInactive;
    std::uint8_t m_bAutoSelectDefault;
    std::uint8_t m_bReserved4;
    std::uint8_t m_bKeepDisplayOn;
    std::uint8_t m_bRefuseSuspend;
    std::uint8_t m_bSaveMemory;
    std::uint8_t m_bUseGamePad;
    std::uint8_t m_bShowBootDialog;
    std::uint8_t m_bCgViewerAutoVoice;
    std::uint8_t m_bWssSaveDestination;
    std::uint8_t m_bKeepVoiceOnPage;
    std::uint8_t m_nChoicePreset;
    std::uint8_t m_bSavePreview;
    std::uint8_t m_bShowMenuShortcutKeys;
    std::uint8_t m_bTrayAutoHide;
    std::uint8_t m_nChapterHistoryMode;
    std::uint8_t m_bSlgSnapMouse;
    std::uint8_t m_bSlgNoSnapToUnit;
    std::uint8_t m_bSlgNoPointUnitOnMove;
    std::uint8_t m_bSlgAutoScroll;
    std::uint8_t m_bSlgShowAzimuth;
    std::uint8_t m_bSlgAzimuthOnlyRotated;
    std::uint8_t m_bSlgFastEnemyWait;
    std::uint8_t m_bBattleShowLines;
    std::uint8_t m_bBattleLineVoice;
    std::uint8_t m_bBattleBackgroundLoad;
    std::uint8_t m_bBattleFlickerReduction;
    std::uint8_t m_nBattleAnimationMode;

    // ---- boot block and window
    const SBootBlock* GetBootBlock() const { return &m_Boot; }
    // Copies the thirteen boot fields; null or the record's own block is refused.
    bool SetBootBlock(const SBootBlock* block);
    std::int32_t GetWindowX() const { return m_nWindowX; }
    std::int32_t GetWindowY() const { return m_nWindowY; }
    void SetWindowPosition(std::int32_t x, std::int32_t y);
    bool IsWindowed() const { return m_bWindowed != 0; }
    void SetWindowed(bool on) { m_bWindowed = on ? 1 : 0; }
    std::uint8_t GetCursorShape() const { return m_nCursorShape; }
    // Shapes 0..4; larger ones are reported and refused.
    bool SetCursorShape(std::uint32_t shape);
    std::uint16_t GetWindowOpacity() const { return m_wWindowOpacity; }
    void SetWindowOpacity(std::uint32_t opacity);

    // ---- screen effects and animation
    // The stored value when its bit 0 or the force flag is set, else 0.
    std::uint32_t GetScreenEffects(bool force) const;
    void SetScreenEffects(std::uint32_t v) { m_dwScreenEffects = v; }
    std::uint32_t GetHeavyEffects(bool force) const;
    void SetHeavyEffects(std::uint32_t v) { m_dwHeavyEffects = v; }
    bool IsUiAnimation() const;
    void SetUiAnimation(bool on);
    // Bit n (0..3) when screen effects are on in the global record or force
    // is set; n above 3 is reported and false.
    bool IsEffectFlag(std::uint32_t n, bool force) const;
    bool SetEffectFlag(std::uint32_t n, bool on);
    std::uint32_t GetFrameTime() const { return 33; }
    bool SetFrameRateLimit(std::uint32_t) { return true; }
    std::uint32_t GetFrameRateLimit() const { return 5; }

    // ---- confirmations: kinds 0..17, 19 never, 20 always
    bool IsConfirm(std::uint32_t kind) const;
    bool SetConfirm(std::uint32_t kind, bool on);

    // ---- sound
    std::uint32_t GetVolume(std::uint32_t channel) const;
    void SetVolume(std::uint32_t channel, std::int32_t volume);
    bool GetSoundFlag(std::uint32_t bit) const;
    void SetSoundFlag(std::uint32_t bit, bool on);
    bool IsPlayBgm() const { return GetSoundFlag(0); }
    void SetPlayBgm(bool on) { SetSoundFlag(0, on); }
    bool IsPlaySe() const { return GetSoundFlag(1); }
    void SetPlaySe(bool on) { SetSoundFlag(1, on); }
    bool IsPlayVoice() const { return GetSoundFlag(2); }
    void SetPlayVoice(bool on) { SetSoundFlag(2, on); }
    bool IsPlaySystem() const { return GetSoundFlag(3); }
    void SetPlaySystem(bool on) { SetSoundFlag(3, on); }
    bool IsPlayFadeBgmOnVoice() const { return GetSoundFlag(4); }
    void SetPlayFadeBgmOnVoice(bool on) { SetSoundFlag(4, on); }
    std::uint32_t GetBgmFadeTime() const { return m_nBgmFadeTime; }
    void SetBgmFadeTime(std::uint32_t ms);
    bool GetWaitFadeBeforeVoice() const { return m_bWaitFadeBeforeVoice != 0; }
    void SetWaitFadeBeforeVoice(bool on) { m_bWaitFadeBeforeVoice = on ? 1 : 0; }
    bool GetVoiceBleep() const { return m_bVoiceBleep != 0; }
    void SetVoiceBleep(bool on) { m_bVoiceBleep = on ? 1 : 0; }
    bool GetCgViewerAutoVoice() const { return m_bCgViewerAutoVoice != 0; }
    void SetCgViewerAutoVoice(bool on) { m_bCgViewerAutoVoice = on ? 1 : 0; }
    std::uint8_t GetKeepVoiceOnPage() const { return m_bKeepVoiceOnPage; }
    void SetKeepVoiceOnPage(std::uint8_t v) { m_bKeepVoiceOnPage = v; }

    // ---- per speaker (0..28); larger indexes are refused quietly
    bool IsCharaVoiceOn(std::uint32_t i) const;
    void SetCharaVoiceOn(std::uint32_t i);
    void SetCharaVoiceOff(std::uint32_t i);
    void SetCharaVoice(std::uint32_t i, bool on);
    std::uint32_t GetCharaVoiceVolume(std::uint32_t i) const;
    bool SetCharaVoiceVolume(std::uint32_t i, std::int32_t volume);
    bool IsCharaColourOn(std::uint32_t i) const;
    bool SetCharaColourOn(std::uint32_t i, bool on);
    std::uint32_t GetCharaColour(std::uint32_t i, bool force) const;
    bool SetCharaColour(std::uint32_t i, std::uint32_t colour);

    // ---- text
    std::uint32_t GetTextSpeed() const { return m_nTextSpeed; }
    void SetTextSpeed(std::uint32_t v) { m_nTextSpeed = v; }
    std::uint32_t GetPageWaitBase() const { return m_nPageWaitBase; }
    void SetPageWaitBase(std::uint32_t v) { m_nPageWaitBase = v; }
    std::uint32_t GetPageWaitPerChar() const { return m_nPageWaitPerChar; }
    void SetPageWaitPerChar(std::uint32_t v) { m_nPageWaitPerChar = v; }
    std::uint8_t GetTextAntialias() const { return 6; }
    void SetTextAntialias(std::uint8_t v) { m_nAntialias = v; }
    bool GetTextDecoration() const { return m_bTextDecoration != 0; }
    void SetTextDecoration(bool on) { m_bTextDecoration = on ? 1 : 0; }
    bool GetCharaTextColour() const { return m_bCharaTextColour != 0; }
    void SetCharaTextColour(bool on) { m_bCharaTextColour = on ? 1 : 0; }
    bool GetSimpleTextWhenSkipping() const { return m_bSimpleTextWhenSkipping != 0; }
    void SetSimpleTextWhenSkipping(bool on) { m_bSimpleTextWhenSkipping = on ? 1 : 0; }
    bool GetChoiceCancelsSkip() const { return m_bChoiceCancelsSkip != 0; }
    void SetChoiceCancelsSkip(bool on) { m_bChoiceCancelsSkip = on ? 1 : 0; }
    bool GetChoiceCancelsAuto() const { return m_bChoiceCancelsAuto != 0; }
    void SetChoiceCancelsAuto(bool on) { m_bChoiceCancelsAuto = on ? 1 : 0; }
    bool GetClickCancelsSkip() const { return m_bClickCancelsSkip != 0; }
    void SetClickCancelsSkip(bool on) { m_bClickCancelsSkip = on ? 1 : 0; }
    bool GetClickCancelsAuto() const { return m_bClickCancelsAuto != 0; }
    void SetClickCancelsAuto(bool on) { m_bClickCancelsAuto = on ? 1 : 0; }
    bool GetSkipUnreadText() const { return m_bSkipUnreadText != 0; }
    void SetSkipUnreadText(bool on) { m_bSkipUnreadText = on ? 1 : 0; }
    std::uint8_t GetFaceDisplayMask() const { return m_nFaceDisplayMask; }
    void SetFaceDisplayMask(std::uint8_t v) { m_nFaceDisplayMask = v; }
    std::uint8_t GetFaceFlags() const { return m_nFaceFlags; }
    void SetFaceFlags(std::uint8_t mask, bool on);

    // ---- remembered positions and saving
    std::int32_t GetLastSettingsPage() const { return m_nLastSettingsPage; }
    void SetLastSettingsPage(std::int32_t v) { m_nLastSettingsPage = v; }
    std::int32_t GetLastUsedSlot() const { return m_nLastUsedSlot; }
    void SetLastUsedSlot(std::int32_t v) { m_nLastUsedSlot = v; }
    std::int32_t GetLastSavedSlot() const { return m_nLastSavedSlot; }
    void SetLastSavedSlot(std::int32_t v) { m_nLastSavedSlot = v; }
    bool GetSaveCommentInput() const { return m_bSaveCommentInput != 0; }
    void SetSaveCommentInput(bool on) { m_bSaveCommentInput = on ? 1 : 0; }
    bool IsReuseSaveComment() const { return true; }
    std::uint8_t GetShortcutMenuPosition() const { return m_nShortcutMenuPosition; }
    void SetShortcutMenuPosition(std::uint8_t v) { m_nShortcutMenuPosition = v; }
    bool GetSavePreview() const { return m_bSavePreview != 0; }
    void SetSavePreview(bool on) { m_bSavePreview = on ? 1 : 0; }
    std::uint8_t GetChoicePreset() const { return m_nChoicePreset; }
    // Presets 0..3; larger ones are reported and refused.
    bool SetChoicePreset(std::uint8_t v);
    std::uint8_t GetChapterHistoryOption() const { return m_nChapterHistoryMode; }
    void SetChapterHistoryOption(bool on) { m_nChapterHistoryMode = on ? 1 : 0; }

    // ---- mouse
    std::uint8_t GetWheelSensitivity() const { return m_nWheelSensitivity; }
    void SetWheelSensitivity(std::uint8_t v);
    bool GetWheelOpensHistory() const { return m_bWheelOpensHistory != 0; }
    void SetWheelOpensHistory(bool on) { m_bWheelOpensHistory = on ? 1 : 0; }
    bool GetWheelClosesHistory() const { return m_bWheelClosesHistory != 0; }
    void SetWheelClosesHistory(bool on) { m_bWheelClosesHistory = on ? 1 : 0; }
    bool GetWheelAdvancesText() const { return m_bWheelAdvancesText != 0; }
    void SetWheelAdvancesText(bool on) { m_bWheelAdvancesText = on ? 1 : 0; }
    bool IsCursorAutoHide() const { return (m_dwCursorAutoHide & kCursorAutoHideBit) != 0; }
    void SetCursorAutoHide(bool on);
    // The delay when auto-hide is on or force is set, else 0xFFFFFFFF (never).
    std::uint32_t GetCursorAutoHideDelay(bool force) const;
    bool SetCursorAutoHideDelay(std::uint32_t ms);

    // ---- other options
    bool GetPauseWhenInactive() const { return m_bPauseWhenInactive != 0; }
    void SetPauseWhenInactive(bool on) { m_bPauseWhenInactive = on ? 1 : 0; }
    bool GetAutoSelectDefault() const { return m_bAutoSelectDefault != 0; }
    void SetAutoSelectDefault(bool on) { m_bAutoSelectDefault = on ? 1 : 0; }
    bool IsKeepDisplayOn() const { return m_bKeepDisplayOn != 0; }
    bool IsRefuseSuspend() const { return m_bRefuseSuspend != 0; }
    bool IsSaveMemory() const { return false; }
    void SetSaveMemory(bool on) { m_bSaveMemory = on ? 1 : 0; }
    bool GetUseGamePad() const { return m_bUseGamePad != 0; }
    void SetUseGamePad(bool on) { m_bUseGamePad = on ? 1 : 0; }
    bool GetShowBootDialog() const { return m_bShowBootDialog != 0; }
    std::uint8_t SetShowBootDialog(bool on);
    bool GetWssSaveDestination() const { return m_bWssSaveDestination != 0; }
    void SetWssSaveDestination(bool on) { m_bWssSaveDestination = on ? 1 : 0; }
    bool IsShowMenuShortcutKeys() const { return m_bShowMenuShortcutKeys != 0; }
    void SetShowMenuShortcutKeys(bool on) { m_bShowMenuShortcutKeys = on ? 1 : 0; }
    bool IsTrayAutoHide() const { return m_bTrayAutoHide != 0; }
    void SetTrayAutoHide(bool on) { m_bTrayAutoHide = on ? 1 : 0; }

    // ---- strategy map and battle
    bool GetSlgSnapMouse() const { return m_bSlgSnapMouse != 0; }
    void SetSlgSnapMouse(bool on) { m_bSlgSnapMouse = on ? 1 : 0; }
    bool GetSlgNoSnapToUnit() const { return m_bSlgNoSnapToUnit != 0; }
    void SetSlgNoSnapToUnit(bool on) { m_bSlgNoSnapToUnit = on ? 1 : 0; }
    bool GetSlgNoPointUnitOnMove() const { return m_bSlgNoPointUnitOnMove != 0; }
    void SetSlgNoPointUnitOnMove(bool on) { m_bSlgNoPointUnitOnMove = on ? 1 : 0; }
    bool GetSlgAutoScroll() const { return m_bSlgAutoScroll != 0; }
    void SetSlgAutoScroll(bool on) { m_bSlgAutoScroll = on ? 1 : 0; }
    bool GetSlgShowAzimuth() const { return m_bSlgShowAzimuth != 0; }
    void SetSlgShowAzimuth(bool on) { m_bSlgShowAzimuth = on ? 1 : 0; }
    bool GetSlgAzimuthOnlyRotated() const { return m_bSlgAzimuthOnlyRotated != 0; }
    void SetSlgAzimuthOnlyRotated(bool on) { m_bSlgAzimuthOnlyRotated = on ? 1 : 0; }
    bool GetSlgFastEnemyWait() const { return m_bSlgFastEnemyWait != 0; }
    void SetSlgFastEnemyWait(bool on) { m_bSlgFastEnemyWait = on ? 1 : 0; }
    bool GetBattleShowLines() const { return m_bBattleShowLines != 0; }
    void SetBattleShowLines(bool on) { m_bBattleShowLines = on ? 1 : 0; }
    bool GetBattleLineVoice() const { return m_bBattleLineVoice != 0; }
    void SetBattleLineVoice(bool on) { m_bBattleLineVoice = on ? 1 : 0; }
    bool GetBattleBackgroundLoad() const { return m_bBattleBackgroundLoad != 0; }
    void SetBattleBackgroundLoad(bool on) { m_bBattleBackgroundLoad = on ? 1 : 0; }
    bool GetBattleFlickerReduction() const { return m_bBattleFlickerReduction != 0; }
    void SetBattleFlickerReduction(bool on) { m_bBattleFlickerReduction = on ? 1 : 0; }
    std::uint8_t GetBattleAnimationMode() const { return m_nBattleAnimationMode; }
    // Modes of 3 and more are stored as 0.
    void SetBattleAnimationMode(std::uint32_t mode);
    bool IsBattleNoAttackAnimation() const { return m_nBattleAnimationMode == 1; }
    bool IsBattleResultsOnly() const { return m_nBattleAnimationMode == 2; }

    // Brings every field that an accessor bounds into its accessor's range
    // (a refused value becomes its default), so that values read from a file
    // never index past a table.
    void ClampToAccessorRanges();
};

extern CSystemInf g_SystemInf;

// Clears the record and writes the defaults; null is reported.
void SetDefaults(CSystemInf* record);
// A dialog's choice not to ask again: turns kind 0..17 of the global record
// off when flag is set. True for 0..17, 19 and 20; other kinds are reported.
bool ConsumeConfirm(std::uint32_t kind, bool flag);

// ---- switches beside the record (not stored)
bool IsConfigurationMode();
void BeginConfigurationMode();
void EndConfigurationMode();
bool IsMultiUser();
void SetMultiUser(bool on);
// 2: a loose file, when present, is taken before the archive member.
constexpr std::uint32_t GetDataSourceMode() {
    return 2;
}
constexpr bool IsForceScenarioUpdate() {
    return false;
}
constexpr std::uint32_t GetRunMode() {
    return 0;
}

}  // namespace talvenia::engine
