/*
 * Stores the settings record and the key assignments in one file and reads them back. A stream is
 * a frame with a tag and version, a fixed-size body followed by its CRC, and then the key
 * assignments, which CKeyAssignInfo reads and writes itself. BodyFields gives both directions the
 * same field list. Reading sets defaults, then takes the body and keys, then applies the limits.
 * LoadSystemInf and SaveSystemInf do this for the global objects.
 */
#include "engine/save/SystemInfFile.h"

#include <array>
#include <bit>

#include "engine/save/KeyAssign.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveFrame.h"
#include "engine/save/SystemInf.h"
#include "lib/file/CrcIo.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

static_assert(std::endian::native == std::endian::little,
              "fields are stored as they lie in memory");

namespace {
constexpr char kTag[4] = {'S', 'Y', 'S', 'M'};
// Version 0 stops one item earlier: it lacks the battle animation mode, the last entry in
// BodyFields.
constexpr std::uint32_t kItemsV1 = 86;
constexpr std::uint32_t kItemsV0 = 85;

// An array is one item, so m_nVolume is a single entry of 20 bytes. The const is cast away because
// the same list also serves for reading into the record.
#define TV_FIELD(f)                                                  \
    SCrcField {                                                      \
        const_cast<void*>(static_cast<const void*>(&(f))), sizeof(f) \
    }

// The body items in file order.
std::array<SCrcField, kItemsV1> BodyFields(const CSystemInf& r) {
    const SBootBlock& b = r.m_Boot;
    // The order here is the file format, so moving an entry would load older files into the wrong
    // fields. A new field belongs at the end with a new version and item count, because an older
    // version is read as a shorter run from the front.
    return {{
        TV_FIELD(b.m_nScreenWidth),
        TV_FIELD(b.m_nScreenHeight),
        TV_FIELD(b.m_nRefreshRate),
        TV_FIELD(b.m_AdapterId),
        TV_FIELD(b.m_nDeviceType),
        TV_FIELD(b.m_nScreenMode),
        TV_FIELD(b.m_nColourFormat),
        TV_FIELD(b.m_nTextureFilter),
        TV_FIELD(b.m_bHardwareTnL),
        TV_FIELD(b.m_bVSync),
        TV_FIELD(b.m_bPixelShader),
        TV_FIELD(b.m_bVertexShader),
        TV_FIELD(b.m_bMipMap),
        TV_FIELD(r.m_nWindowX),
        TV_FIELD(r.m_nWindowY),
        TV_FIELD(r.m_nCursorShape),
        TV_FIELD(r.m_bWindowed),
        TV_FIELD(r.m_bReserved1),
        TV_FIELD(r.m_wWindowOpacity),
        TV_FIELD(r.m_dwScreenEffects),
        TV_FIELD(r.m_dwHeavyEffects),
        TV_FIELD(r.m_dwAnimationFlags),
        TV_FIELD(r.m_dwConfirmFlags),
        TV_FIELD(r.m_nFaceDisplayMask),
        TV_FIELD(r.m_nFaceFlags),
        TV_FIELD(r.m_dwSoundFlags),
        TV_FIELD(r.m_nVolume),
        TV_FIELD(r.m_dwCharaVoiceFlags),
        TV_FIELD(r.m_wCharaVoiceVolume),
        TV_FIELD(r.m_nBgmFadeTime),
        TV_FIELD(r.m_bWaitFadeBeforeVoice),
        TV_FIELD(r.m_bVoiceBleep),
        TV_FIELD(r.m_nAntialias),
        TV_FIELD(r.m_bTextDecoration),
        TV_FIELD(r.m_bCharaTextColour),
        TV_FIELD(r.m_bSimpleTextWhenSkipping),
        TV_FIELD(r.m_nTextSpeed),
        TV_FIELD(r.m_nPageWaitBase),
        TV_FIELD(r.m_nPageWaitPerChar),
        TV_FIELD(r.m_bChoiceCancelsSkip),
        TV_FIELD(r.m_bChoiceCancelsAuto),
        TV_FIELD(r.m_bClickCancelsSkip),
        TV_FIELD(r.m_bClickCancelsAuto),
        TV_FIELD(r.m_bSkipUnreadText),
        TV_FIELD(r.m_dwCharaColour),
        TV_FIELD(r.m_nLastSettingsPage),
        TV_FIELD(r.m_nLastUsedSlot),
        TV_FIELD(r.m_nLastSavedSlot),
        TV_FIELD(r.m_bSaveCommentInput),
        TV_FIELD(r.m_bReuseSaveComment),
        TV_FIELD(r.m_nShortcutMenuPosition),
        TV_FIELD(r.m_bReserved2),
        TV_FIELD(r.m_nReserved3),
        TV_FIELD(r.m_nWheelSensitivity),
        TV_FIELD(r.m_bWheelOpensHistory),
        TV_FIELD(r.m_bWheelClosesHistory),
        TV_FIELD(r.m_bWheelAdvancesText),
        TV_FIELD(r.m_dwCursorAutoHide),
        TV_FIELD(r.m_bPauseWhenInactive),
        TV_FIELD(r.m_bAutoSelectDefault),
        TV_FIELD(r.m_bReserved4),
        TV_FIELD(r.m_bKeepDisplayOn),
        TV_FIELD(r.m_bRefuseSuspend),
        TV_FIELD(r.m_bSaveMemory),
        TV_FIELD(r.m_bUseGamePad),
        TV_FIELD(r.m_bShowBootDialog),
        TV_FIELD(r.m_bCgViewerAutoVoice),
        TV_FIELD(r.m_bWssSaveDestination),
        TV_FIELD(r.m_bKeepVoiceOnPage),
        TV_FIELD(r.m_nChoicePreset),
        TV_FIELD(r.m_bSavePreview),
        TV_FIELD(r.m_bShowMenuShortcutKeys),
        TV_FIELD(r.m_bTrayAutoHide),
        TV_FIELD(r.m_nChapterHistoryMode),
        TV_FIELD(r.m_bSlgSnapMouse),
        TV_FIELD(r.m_bSlgNoSnapToUnit),
        TV_FIELD(r.m_bSlgNoPointUnitOnMove),
        TV_FIELD(r.m_bSlgAutoScroll),
        TV_FIELD(r.m_bSlgShowAzimuth),
        TV_FIELD(r.m_bSlgAzimuthOnlyRotated),
        TV_FIELD(r.m_bSlgFastEnemyWait),
        TV_FIELD(r.m_bBattleShowLines),
        TV_FIELD(r.m_bBattleLineVoice),
        TV_FIELD(r.m_bBattleBackgroundLoad),
        TV_FIELD(r.m_bBattleFlickerReduction),
        TV_FIELD(r.m_nBattleAnimationMode),
    }};
}

#undef TV_FIELD

HRESULT Position(IRFile& file, std::uint64_t* at) {
    const HRESULT hr = file.GetPosition(at);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CountSince(IRFile& file, std::uint64_t start, std::uint32_t* bytes) {
    if (bytes == nullptr)
        return S_OK;
    std::uint64_t end = 0;
    if (const HRESULT hr = Position(file, &end); Failed(hr))
        return hr;
    *bytes = static_cast<std::uint32_t>(end - start);
    return S_OK;
}

// The item count and bodyBytes describe the same version and must agree. bodyBytes may not exceed
// kSystemInfBodyV1, the size of the buffer without its CRC.
HRESULT ReadBody(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys, std::uint32_t items,
                 std::uint32_t bodyBytes) {
    if (file == nullptr || record == nullptr || keys == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t body[kSystemInfBodyV1 + 2];
    if (const HRESULT hr = file->Read(body, bodyBytes + 2); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Running the CRC on over its own stored bytes gives 0 for an intact body. This works because
    // the writer stores it high byte first.
    if (Crc16Update(body, bodyBytes + 2, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // The body is taken only once it is known whole.
    const auto fields = BodyFields(*record);
    const std::uint8_t* cursor = body;
    // Leaves out the two CRC bytes. Anything left after the last item means that item count and
    // body size disagree, which counts as damage.
    std::uint32_t remaining = bodyBytes;
    if (!ReadFieldsFromBuffer(fields.data(), items, &cursor, &remaining, nullptr) || remaining != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // The key assignments lie outside the body CRC. The record has its new values by now, even if
    // this read fails.
    if (const HRESULT hr = keys->Read(file); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

}  // namespace

// Does not touch the battle animation mode, so the record must hold a default for it beforehand,
// as ReadSystemInfStream sees to.
HRESULT ReadSystemInfV0(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys) {
    return ReadBody(file, record, keys, kItemsV0, kSystemInfBodyV0);
}

HRESULT ReadSystemInfV1(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys) {
    return ReadBody(file, record, keys, kItemsV1, kSystemInfBodyV1);
}

HRESULT WriteSystemInfStream(IRWFile* file, const CSystemInf* record, const CKeyAssignInfo* keys,
                             std::uint32_t* bytes) {
    if (file == nullptr || record == nullptr || keys == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The count is measured from here, so the stream need not begin at the start of the file.
    std::uint64_t start = 0;
    if (const HRESULT hr = Position(*file, &start); Failed(hr))
        return hr;
    const std::uint32_t version = kSystemInfVersion;
    if (const HRESULT hr = WriteSaveFrame(file, kTag, &version, 1, FrameCrc::FromMagic); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    std::uint8_t body[kSystemInfBodyV1 + 2];
    std::uint8_t* cursor = body;
    // Set to the exact body size, so the fields must add up to it; a field added to the list
    // without adjusting kSystemInfBodyV1 makes each save fail with E_FAIL.
    std::uint32_t remaining = kSystemInfBodyV1;
    const auto fields = BodyFields(*record);
    std::uint16_t crc = 0;
    if (!WriteFieldsToBuffer(fields.data(), kItemsV1, &cursor, &remaining, &crc) || remaining != 0)
        return ReportErrorHr(SRCLOC, E_FAIL);
    StoreBigEndian16(cursor, crc);
    if (const HRESULT hr = file->Write(body, sizeof body); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = keys->Write(file); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return CountSince(*file, start, bytes);
}

HRESULT ReadSystemInfStream(IRFile* file, CSystemInf* record, CKeyAssignInfo* keys,
                            std::uint32_t* bytes) {
    if (file == nullptr || record == nullptr || keys == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint64_t start = 0;
    if (const HRESULT hr = Position(*file, &start); Failed(hr))
        return hr;
    std::uint32_t version = 0;
    if (const HRESULT hr = ReadSaveFrame(file, kTag, &version, 1, FrameCrc::FromMagic); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Defaults go in only after the frame is accepted, so a file refused there leaves the record
    // alone. From here the old values are gone, and a body that fails its CRC leaves the defaults.
    SetDefaults(record);
    SetDefaultKeyAssign(keys);
    // Stays at this value for an unknown version, which is then reported and returned as damaged
    // data.
    HRESULT hr = HR_DAMAGED_DATA;
    if (version == 0)
        hr = ReadSystemInfV0(file, record, keys);
    else if (version == 1)
        hr = ReadSystemInfV1(file, record, keys);
    else
        Report(SRCLOC, ReportLevel::Error, "error");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A matching CRC shows only that the bytes are whole, not that the values are in range: a
    // cursor shape of 9 gets this far and becomes 0 here.
    record->ClampToAccessorRanges();
    return CountSince(*file, start, bytes);
}

HRESULT ReadSystemInfFile(const char* path, CSystemInf* record, CKeyAssignInfo* keys,
                          std::uint32_t* bytes) {
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = ReadSystemInfStream(&file, record, keys, bytes); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

namespace {

// Whether a settings file reads back whole, read into a scratch record.
HRESULT CheckSystemInfFile(const char* path, std::uint64_t* validBytes) {
    // Scratch objects keep the check from touching the live settings. The byte count stays 0
    // unless the whole read succeeds, because CountSince fills it last.
    CSystemInf record{};
    CKeyAssignInfo keys;
    std::uint32_t bytes = 0;
    const HRESULT hr = ReadSystemInfFile(path, &record, &keys, &bytes);
    *validBytes = bytes;
    return hr;
}

}  // namespace

HRESULT WriteSystemInfFile(const char* path, const CSystemInf* record, const CKeyAssignInfo* keys,
                           std::uint32_t* bytes) {
    CSafeFileWriter file;
    HRESULT hr = file.Begin(path, CheckSystemInfFile);
    if (Succeeded(hr))
        hr = WriteSystemInfStream(&file, record, keys, bytes);
    // Commit runs only after the whole stream was written; an earlier failure skips straight to
    // the report.
    if (Succeeded(hr))
        hr = file.Commit();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT LoadSystemInf() {
    // ReadSavedFile passes in the path to open, so the reader uses its argument. It reads straight
    // into the globals, which may therefore hold defaults or a partly read file after a failure.
    const HRESULT hr = ReadSavedFile(SettingsFilePath(), [](const char* path) {
        return ReadSystemInfFile(path, &g_SystemInf, &g_KeyAssignInfo);
    });
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT SaveSystemInf() {
    // Checked before the file is touched. The message tells the user to leave configuration mode
    // properly before quitting the game.
    if (IsConfigurationMode()) {
        ReportFormatted(SRCLOC, dialog::MB_OK | dialog::MB_ICONERROR, "%s",
                        text::Cp932("現在、構成モードのためセーブできません。\n"
                                    "正しく構成モードを終了させてからゲームを終了してください。"));
        return HR_REFUSED;
    }
    const HRESULT hr =
        WriteSystemInfFile(SettingsFilePath().c_str(), &g_SystemInf, &g_KeyAssignInfo);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Changes memory only; the file keeps its contents until SaveSystemInf. The result speaks for the
// key assignments alone.
bool ResetSystemInf() {
    SetDefaults(&g_SystemInf);
    return SetDefaultKeyAssign(&g_KeyAssignInfo);
}

bool SystemInfFileExists() {
    // The check given here is the full read-back, the same one the writer uses, and it leaves the
    // globals alone.
    return SavedFileExists(SettingsFilePath(), CheckSystemInfFile);
}

}  // namespace talvenia::engine
