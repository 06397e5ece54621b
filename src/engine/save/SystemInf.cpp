/*
 * Keeps the one live settings record, fills it with defaults and holds its bounded fields to their
 * limits. Out-of-range input is clamped, refused, wrapped, replaced or ignored, depending on the
 * setter. SetDefaults takes the screen size and refresh rate from the probed display mode, so
 * SetProbedDisplayMode has to come first. ClampToAccessorRanges applies the limits to values that
 * were stored without going through the setters.
 */
#include "engine/save/SystemInf.h"

#include <algorithm>
#include <cstring>

#include "engine/tables/SpeakerTable.h"
#include "platform/gpu/PixelFormat.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

// Zero-initialised, which differs from the defaults: until SetDefaults or a load has run, the
// volumes and even the wheel sensitivity (lowest setting 1) are 0.
CSystemInf g_SystemInf{};

namespace {

SDisplayMode g_probedMode{};
bool g_configurationMode = false;
bool g_multiUser = false;

// Both bits belong to the word that IsEffectFlag reads by number, so SetUiAnimation also switches
// effect flags 0 and 1.
constexpr std::uint32_t kUiAnimationBits = 0x3;
constexpr std::uint32_t kFadeMin = 500;
constexpr std::uint32_t kFadeMax = 5000;
constexpr std::uint32_t kAutoHideMin = 1000;
constexpr std::uint32_t kAutoHideMax = 10000;
// Any bit set in the top byte marks a speaker colour as switched off. The lower 24 bits keep the
// colour meanwhile, so it returns when switched on.
constexpr std::uint32_t kColourUnused = 0xFF000000;

bool Refuse(const CSourceLocation& where) {
    Report(where, ReportLevel::Error, "error");
    return false;
}

std::uint32_t ClampVolume(std::int64_t v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255));
}

}  // namespace

void SetProbedDisplayMode(const SDisplayMode& mode) {
    g_probedMode = mode;
}

const SDisplayMode& ProbedDisplayMode() {
    return g_probedMode;
}

bool CSystemInf::SetBootBlock(const SBootBlock* block) {
    if (block == nullptr || block == &m_Boot)
        return Refuse(SRCLOC);
    m_Boot = *block;
    return true;
}

void CSystemInf::SetWindowPosition(std::int32_t x, std::int32_t y) {
    m_nWindowX = x;
    m_nWindowY = y;
}

bool CSystemInf::SetCursorShape(std::uint32_t shape) {
    if (shape >= kCursorShapes)
        return Refuse(SRCLOC);
    m_nCursorShape = static_cast<std::uint8_t>(shape);
    return true;
}

void CSystemInf::SetWindowOpacity(std::uint32_t opacity) {
    m_wWindowOpacity = static_cast<std::uint16_t>(std::min<std::uint32_t>(opacity, 255));
}

std::uint32_t CSystemInf::GetScreenEffects(bool force) const {
    // Bit 0 switches the whole word: with 0x6 stored, a plain call gives 0 and a forced one gives
    // 6, so the other bits outlast being switched off.
    return (m_dwScreenEffects & 1) || force ? m_dwScreenEffects : 0;
}

std::uint32_t CSystemInf::GetHeavyEffects(bool force) const {
    return (m_dwHeavyEffects & 1) || force ? m_dwHeavyEffects : 0;
}

bool CSystemInf::IsUiAnimation() const {
    return (m_dwAnimationFlags & kUiAnimationBits) != 0;
}

void CSystemInf::SetUiAnimation(bool on) {
    m_dwAnimationFlags =
        on ? m_dwAnimationFlags | kUiAnimationBits : m_dwAnimationFlags & ~kUiAnimationBits;
}

bool CSystemInf::IsEffectFlag(std::uint32_t n, bool force) const {
    if (n > 3)
        return Refuse(SRCLOC);
    // The switch is taken from the global record even when this is an edited copy, while the bit
    // below comes from the copy itself.
    if (!(g_SystemInf.m_dwScreenEffects & 1) && !force)
        return false;
    return (m_dwAnimationFlags >> n) & 1u;
}

bool CSystemInf::SetEffectFlag(std::uint32_t n, bool on) {
    if (n > 3)
        return Refuse(SRCLOC);
    m_dwAnimationFlags = on ? m_dwAnimationFlags | (1u << n) : m_dwAnimationFlags & ~(1u << n);
    return true;
}

bool CSystemInf::IsConfirm(std::uint32_t kind) const {
    if (kind < kConfirmKinds)
        return (m_dwConfirmFlags >> kind) & 1u;
    // Kinds 19 and 20 have a fixed answer and no stored bit, so SetConfirm refuses them. Kind 18
    // is neither and is reported, like 21 and above.
    if (kind == kConfirmNever)
        return false;
    if (kind == kConfirmAlways)
        return true;
    return Refuse(SRCLOC);
}

bool CSystemInf::SetConfirm(std::uint32_t kind, bool on) {
    if (kind >= kConfirmKinds)
        return Refuse(SRCLOC);
    m_dwConfirmFlags = on ? m_dwConfirmFlags | (1u << kind) : m_dwConfirmFlags & ~(1u << kind);
    return true;
}

std::uint32_t CSystemInf::GetVolume(std::uint32_t channel) const {
    // The remainder keeps the index inside the array: channel 5 wraps round to channel 0.
    return m_nVolume[channel % kVolumeChannels];
}

void CSystemInf::SetVolume(std::uint32_t channel, std::int32_t volume) {
    m_nVolume[channel % kVolumeChannels] = ClampVolume(volume);
}

bool CSystemInf::GetSoundFlag(std::uint32_t bit) const {
    // Shifting a 32-bit value by 32 or more is undefined, hence the remainder; bit 33 means bit 1.
    return (m_dwSoundFlags >> (bit % 32)) & 1u;
}

void CSystemInf::SetSoundFlag(std::uint32_t bit, bool on) {
    const std::uint32_t mask = 1u << (bit % 32);
    m_dwSoundFlags = on ? m_dwSoundFlags | mask : m_dwSoundFlags & ~mask;
}

void CSystemInf::SetBgmFadeTime(std::uint32_t ms) {
    m_nBgmFadeTime = std::clamp(ms, kFadeMin, kFadeMax);
}

bool CSystemInf::IsCharaVoiceOn(std::uint32_t i) const {
    return i < kCharaCount && ((m_dwCharaVoiceFlags >> i) & 1u);
}

void CSystemInf::SetCharaVoiceOn(std::uint32_t i) {
    if (i < kCharaCount)
        m_dwCharaVoiceFlags |= 1u << i;
}

void CSystemInf::SetCharaVoiceOff(std::uint32_t i) {
    if (i < kCharaCount)
        m_dwCharaVoiceFlags &= ~(1u << i);
}

void CSystemInf::SetCharaVoice(std::uint32_t i, bool on) {
    if (on)
        SetCharaVoiceOn(i);
    else
        SetCharaVoiceOff(i);
}

std::uint32_t CSystemInf::GetCharaVoiceVolume(std::uint32_t i) const {
    return i < kCharaCount ? m_wCharaVoiceVolume[i] : 0;
}

bool CSystemInf::SetCharaVoiceVolume(std::uint32_t i, std::int32_t volume) {
    // An unknown speaker fails without a report, but a bad volume is logged. Unlike in SetVolume,
    // nothing is clamped and the old level stays.
    if (i >= kCharaCount)
        return false;
    if (volume < 0 || volume > 255)
        return Refuse(SRCLOC);
    m_wCharaVoiceVolume[i] = static_cast<std::uint16_t>(volume);
    return true;
}

bool CSystemInf::IsCharaColourOn(std::uint32_t i) const {
    return i < kCharaCount && (m_dwCharaColour[i] & kColourUnused) == 0;
}

bool CSystemInf::SetCharaColourOn(std::uint32_t i, bool on) {
    if (i >= kCharaCount)
        return false;
    // Only the top byte changes: 0xFF3366CC switched on becomes 0x003366CC, and switching off
    // gives back 0xFF3366CC.
    m_dwCharaColour[i] =
        on ? m_dwCharaColour[i] & ~kColourUnused : m_dwCharaColour[i] | kColourUnused;
    return true;
}

// 0xFFFFFFFF stands for no colour of its own and can't be mistaken for a colour in use, whose top
// byte is 0. An unknown speaker gets it even with force.
std::uint32_t CSystemInf::GetCharaColour(std::uint32_t i, bool force) const {
    if (i >= kCharaCount)
        return 0xFFFFFFFF;
    if (force)
        return m_dwCharaColour[i] & ~kColourUnused;
    return IsCharaColourOn(i) ? m_dwCharaColour[i] : 0xFFFFFFFF;
}

bool CSystemInf::SetCharaColour(std::uint32_t i, std::uint32_t colour) {
    if (i >= kCharaCount)
        return false;
    // The on or off state stays as it was and the top byte of the argument is dropped: 0x00AABBCC
    // set over 0xFF112233 gives 0xFFAABBCC.
    m_dwCharaColour[i] = (m_dwCharaColour[i] & kColourUnused) | (colour & ~kColourUnused);
    return true;
}

void CSystemInf::SetFaceFlags(std::uint8_t mask, bool on) {
    m_nFaceFlags = static_cast<std::uint8_t>(on ? m_nFaceFlags | mask : m_nFaceFlags & ~mask);
}

bool CSystemInf::SetChoicePreset(std::uint8_t v) {
    if (v > 3)
        return Refuse(SRCLOC);
    m_nChoicePreset = v;
    return true;
}

void CSystemInf::SetWheelSensitivity(std::uint8_t v) {
    m_nWheelSensitivity = std::clamp<std::uint8_t>(v, 1, 10);
}

void CSystemInf::SetCursorAutoHide(bool on) {
    // One word holds both the switch (bit 24) and the delay below it, so each setter must leave
    // the other's part alone. The longest delay, 10000, stays far below bit 24.
    m_dwCursorAutoHide =
        on ? m_dwCursorAutoHide | kCursorAutoHideBit : m_dwCursorAutoHide & ~kCursorAutoHideBit;
}

std::uint32_t CSystemInf::GetCursorAutoHideDelay(bool force) const {
    if (!IsCursorAutoHide() && !force)
        return 0xFFFFFFFF;
    return m_dwCursorAutoHide & ~kCursorAutoHideBit;
}

bool CSystemInf::SetCursorAutoHideDelay(std::uint32_t ms) {
    m_dwCursorAutoHide =
        (m_dwCursorAutoHide & kCursorAutoHideBit) | std::clamp(ms, kAutoHideMin, kAutoHideMax);
    return true;
}

std::uint8_t CSystemInf::SetShowBootDialog(bool on) {
    m_bShowBootDialog = on ? 1 : 0;
    return m_bShowBootDialog;
}

void CSystemInf::SetBattleAnimationMode(std::uint32_t mode) {
    m_nBattleAnimationMode = static_cast<std::uint8_t>(mode >= 3 ? 0 : mode);
}

// Values go back through the setters where these clamp, and are tested by hand where a setter
// would refuse and leave the bad value standing.
void CSystemInf::ClampToAccessorRanges() {
    if (m_nCursorShape >= kCursorShapes)
        m_nCursorShape = 0;
    SetWindowOpacity(m_wWindowOpacity);
    for (std::uint32_t& v : m_nVolume)
        v = ClampVolume(static_cast<std::int32_t>(v));
    for (std::uint16_t& v : m_wCharaVoiceVolume)
        v = static_cast<std::uint16_t>(ClampVolume(v));
    SetBgmFadeTime(m_nBgmFadeTime);
    if (m_nChoicePreset > 3)
        m_nChoicePreset = 0;
    SetWheelSensitivity(m_nWheelSensitivity);
    // The switch bit has to be masked off first: with it, a delay of 5000 would look like 16782216
    // and be clamped to 10000. The setter keeps the bit itself.
    SetCursorAutoHideDelay(m_dwCursorAutoHide & ~kCursorAutoHideBit);
    SetBattleAnimationMode(m_nBattleAnimationMode);
    ClampDisplayChoice(&m_Boot);
}

namespace {
// A format with colour channels the device stores.
bool IsDisplayFormat(std::uint32_t format) {
    const gpu::FormatInfo* info = gpu::FindFormat(static_cast<gpu::Format>(format));
    return info != nullptr && !info->depth && info->red != 0;
}
void ResetOutOfRange(const char* name, std::uint32_t* value, std::uint32_t fallback) {
    Report(SRCLOC, ReportLevel::Warning, "settings : %s %u is out of range, %u is used", name,
           *value, fallback);
    *value = fallback;
}
}  // namespace

// The fallbacks are the values SetDefaults writes (screen format 0 comes from its memset), so a
// change to one belongs in both places.
void ClampDisplayChoice(SBootBlock* b) {
    // An edited file that no device can meet would end every start.
    if (b->m_nDeviceType != 1 && b->m_nDeviceType != 2)
        ResetOutOfRange("device type", &b->m_nDeviceType, 1);
    if (b->m_nScreenMode != 0 && !IsDisplayFormat(b->m_nScreenMode))
        ResetOutOfRange("screen format", &b->m_nScreenMode, 0);
    if (!IsDisplayFormat(b->m_nColourFormat))
        ResetOutOfRange("colour format", &b->m_nColourFormat, 21);
    if (b->m_nTextureFilter > 6)
        ResetOutOfRange("texture filter", &b->m_nTextureFilter, 1);
}

void SetDefaults(CSystemInf* r) {
    if (r == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    // Gives 0 to each field not set below, such as the cursor shape and last used slot. It relies
    // on the record staying plain data without virtual functions.
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    SBootBlock& b = r->m_Boot;
    b.m_nScreenWidth = g_probedMode.width;
    b.m_nScreenHeight = g_probedMode.height;
    b.m_nRefreshRate = g_probedMode.refreshRate;
    b.m_nDeviceType = 1;
    b.m_nColourFormat = 21;
    b.m_nTextureFilter = 1;
    b.m_bHardwareTnL = 1;
    b.m_bPixelShader = 1;
    b.m_bVertexShader = 1;
    r->m_bWindowed = 1;
    r->m_bReserved1 = 1;
    r->m_wWindowOpacity = 200;
    r->m_dwScreenEffects = 1;
    r->m_dwHeavyEffects = 1;
    r->m_dwAnimationFlags = 0xFFFFFFFF;
    // Each confirmation starts on except kind 10.
    r->m_dwConfirmFlags = 0xFFFFFFFF & ~(1u << 10);
    r->m_dwSoundFlags = 31;
    std::fill(std::begin(r->m_nVolume), std::end(r->m_nVolume), 153u);
    r->m_dwCharaVoiceFlags = 0xFFFFFFFF;
    std::fill(std::begin(r->m_wCharaVoiceVolume), std::end(r->m_wCharaVoiceVolume),
              std::uint16_t{255});
    r->m_nBgmFadeTime = 1000;
    r->m_bVoiceBleep = 1;
    r->m_nTextSpeed = 20;
    r->m_nPageWaitBase = 2000;
    r->m_nPageWaitPerChar = 80;
    r->m_nAntialias = 6;
    r->m_bTextDecoration = 1;
    r->m_bCharaTextColour = 1;
    r->m_bClickCancelsSkip = 1;
    r->m_bClickCancelsAuto = 1;
    for (std::uint32_t i = 0; i < kCharaCount; ++i) {
        // Speakers 0 to 2 get their colour stored but switched off, ready for SetCharaColourOn.
        const std::uint32_t colour = GetSpeakerDefaultColour(i);
        r->m_dwCharaColour[i] = i < 3 ? colour | kColourUnused : colour;
    }
    r->m_nFaceDisplayMask = 7;
    r->m_nFaceFlags = 1;
    r->m_nLastSettingsPage = -1;
    r->m_nLastSavedSlot = -1;
    r->m_bSaveCommentInput = 1;
    r->m_bReuseSaveComment = 1;
    r->m_nReserved3 = 500;
    r->m_nWheelSensitivity = 1;
    r->m_bWheelOpensHistory = 1;
    r->m_bWheelClosesHistory = 1;
    r->m_bWheelAdvancesText = 1;
    // Bit 24 is clear, so auto-hide starts off, with 5000 ms ready for when it is switched on.
    r->m_dwCursorAutoHide = 5000;
    r->m_bPauseWhenInactive = 1;
    r->m_bUseGamePad = 1;
    r->m_bCgViewerAutoVoice = 1;
    r->m_bSavePreview = 1;
    r->m_bSlgSnapMouse = 1;
    r->m_bSlgAutoScroll = 1;
    r->m_bSlgShowAzimuth = 1;
    r->m_bSlgAzimuthOnlyRotated = 1;
    r->m_bBattleShowLines = 1;
    r->m_bBattleLineVoice = 1;
    r->m_bBattleBackgroundLoad = 1;
}

bool ConsumeConfirm(std::uint32_t kind, bool flag) {
    if (kind < kConfirmKinds) {
        if (flag && g_SystemInf.IsConfirm(kind))
            g_SystemInf.SetConfirm(kind, false);
        return true;
    }
    if (kind == kConfirmNever || kind == kConfirmAlways)
        return true;
    return Refuse(SRCLOC);
}

bool IsConfigurationMode() {
    return g_configurationMode;
}

// SaveSystemInf refuses to write while this is set. It is a flag and not a count, so one
// EndConfigurationMode undoes any number of calls.
void BeginConfigurationMode() {
    g_configurationMode = true;
}

void EndConfigurationMode() {
    g_configurationMode = false;
}

bool IsMultiUser() {
    return g_multiUser;
}

void SetMultiUser(bool on) {
    g_multiUser = on;
}

}  // namespace talvenia::engine
