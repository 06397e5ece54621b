/*
 * Keeps the progress shared by all games in g_GlobalSave and stores it, with the read-text marks
 * and the global variables, in the file of slot 0. Writing and reading go through the same fixed
 * sequence: a frame with versions, five flag chunks, two sets of read marks, the variables and a
 * last chunk of names, progress bits and creation time. One reader, ReadGlobalSaveInto, fills
 * either the live stores or scratch copies, which is how a file is checked without touching the
 * running game. The global variables must be registered before a file is read or checked.
 */
#include "engine/save/GlobalSave.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/save/FileTime.h"
#include "engine/save/SafeFile.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveFrame.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioVariable.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

SGlobalSaveData g_GlobalSave{};

namespace {
constexpr char kTag[4] = {'G', 'L', 'B', 'L'};
// Tags are compared as four bytes, so the two zeros are part of this one.
constexpr char kPictureTag[4] = {'C', 'G', '\0', '\0'};
constexpr char kSceneTag[4] = {'R', 'M', 'S', 'N'};
constexpr char kOtherTag[4] = {'O', 'T', 'H', 'R'};
// The tag, two names of 7 bytes, the progress bits and the time: 4 + 14 + 4 + 8 = 30 bytes,
// followed in the file by 2 bytes of CRC. The fixed offsets 4, 11, 18, 22 and 26 below rest on
// this layout.
constexpr std::uint32_t kOtherBytes = 4 + 2 * kMarkNameBytes + 4 + 8;
constexpr std::uint32_t kNameTextMax = kMarkNameBytes - 1;
// The full-width space of code page 932.
constexpr char kFullWidthSpace[] = "\x81\x40";

// Flag n is bit n % 32 of word n / 32: flag 37 is bit 5 of word 1. count is a number of flags, not
// of words, and a number outside it is reported and changes nothing.
void SetFlag(std::uint32_t* words, std::uint32_t count, std::uint32_t n) {
    if (n >= count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    words[n / 32] |= 1u << (n % 32);
}

// A number out of range is reported and reads as not set.
bool TestFlag(const std::uint32_t* words, std::uint32_t count, std::uint32_t n) {
    if (n >= count) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return (words[n / 32] >> (n % 32)) & 1u;
}

bool SetName(char* name, const char* text) {
    if (text == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Keeps at most 6 bytes. The rest of the field is zeroed, which ends the string and keeps
    // remains of a longer former name out of the save file.
    const std::size_t n = strnlen(text, kNameTextMax);
    std::memcpy(name, text, n);
    std::memset(name + n, 0, kMarkNameBytes - n);
    return true;
}

// Copies a stored name out, with pad filled up to the width of three two-byte characters. "--"
// counts as one such character and gets two full-width spaces, 6 bytes in all, so a padded name
// needs a buffer of 7. If the buffer is too small, it receives the cut text and the result is
// false.
bool GetName(const char* name, char* buffer, std::size_t size, bool pad) {
    if (buffer == nullptr || size == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::string text(name, strnlen(name, kMarkNameBytes));
    if (pad)
        for (std::size_t chars = text.size() / 2; chars < 3; ++chars)
            text += kFullWidthSpace;
    std::snprintf(buffer, size, "%s", text.c_str());
    return text.size() < size;
}

struct SFlagChunk {
    const char* tag;
    std::uint32_t* words;
    std::uint32_t bytes;
};

// The five data chunks of a record in file order.
std::array<SFlagChunk, 5> FlagChunks(SGlobalSaveData& g) {
    // Tags repeat, so only the position tells the chunks of one tag apart. Writer and reader both
    // walk this list, and a change of order would load flags into the wrong array wherever tag and
    // size agree.
    return {{
        {kPictureTag, g.m_dwPictureUnlocked, sizeof g.m_dwPictureUnlocked},
        {kPictureTag, g.m_dwPictureViewed, sizeof g.m_dwPictureViewed},
        {kSceneTag, g.m_dwSceneUnlocked, sizeof g.m_dwSceneUnlocked},
        {kSceneTag, g.m_dwSceneViewed, sizeof g.m_dwSceneViewed},
        {kSceneTag, g.m_dwVoiceHeard, sizeof g.m_dwVoiceHeard},
    }};
}

// Where a read puts what it finds: the live record and stores, or scratch
// copies that only tell whether a file reads back whole.
struct SGlobalSaveTarget {
    // References, not copies: whatever is passed in must live until the read is over.
    SGlobalSaveData& record;
    CBitSwitchDynamic& readMarks;
    CBitSwitchDynamic& spareReadMarks;
    CScenarioVariable& variables;
};

SGlobalSaveTarget LiveTarget() {
    return {g_GlobalSave, ReadTextFlags(), SpareReadTextFlags(), GlobalScenarioVariables()};
}

}  // namespace

// Despite the general name, this flag lives in the picture-unlocked words and is limited by
// kPictureFlags.
void SetGlobalFlag(std::uint32_t n) {
    SetFlag(g_GlobalSave.m_dwPictureUnlocked, kPictureFlags, n);
}
bool IsGlobalFlagSet(std::uint32_t n) {
    return TestFlag(g_GlobalSave.m_dwPictureUnlocked, kPictureFlags, n);
}
void SetPictureViewed(std::uint32_t n) {
    SetFlag(g_GlobalSave.m_dwPictureViewed, kPictureFlags, n);
}
bool IsPictureViewed(std::uint32_t n) {
    return TestFlag(g_GlobalSave.m_dwPictureViewed, kPictureFlags, n);
}
void SetSceneUnlocked(std::uint32_t n) {
    SetFlag(g_GlobalSave.m_dwSceneUnlocked, kSceneFlags, n);
}
bool IsSceneUnlocked(std::uint32_t n) {
    return TestFlag(g_GlobalSave.m_dwSceneUnlocked, kSceneFlags, n);
}
void SetSceneViewed(std::uint32_t n) {
    SetFlag(g_GlobalSave.m_dwSceneViewed, kSceneFlags, n);
}
bool IsSceneViewed(std::uint32_t n) {
    return TestFlag(g_GlobalSave.m_dwSceneViewed, kSceneFlags, n);
}
void SetVoiceHeard(std::uint32_t n) {
    SetFlag(g_GlobalSave.m_dwVoiceHeard, kVoiceGroupFlags, n);
}
bool IsVoiceHeard(std::uint32_t n) {
    return TestFlag(g_GlobalSave.m_dwVoiceHeard, kVoiceGroupFlags, n);
}

// Bits are only added here; ResetGlobalSave or a load sets the whole word anew.
void AddProgressFlags(std::uint32_t bits) {
    g_GlobalSave.m_dwProgressFlags |= bits;
}

std::uint32_t GetProgressFlags() {
    return g_GlobalSave.m_dwProgressFlags;
}

bool SetNameForCircles(const char* text) {
    return SetName(g_GlobalSave.m_szNameForCircles, text);
}
bool SetNameForSquares(const char* text) {
    return SetName(g_GlobalSave.m_szNameForSquares, text);
}
bool GetNameForCircles(char* buffer, std::size_t size, bool pad) {
    return GetName(g_GlobalSave.m_szNameForCircles, buffer, size, pad);
}
bool GetNameForSquares(char* buffer, std::size_t size, bool pad) {
    return GetName(g_GlobalSave.m_szNameForSquares, buffer, size, pad);
}

HRESULT CreateGlobalVariables(std::uint32_t count) {
    return GlobalScenarioVariables().Create(count);
}
HRESULT RegisterGlobalVariable(const char* name, std::uint32_t index) {
    return GlobalScenarioVariables().Add(name, index);
}
std::int32_t* FindGlobalVariable(const char* name) {
    return GlobalScenarioVariables().GetValuePtr(name);
}
void DestroyGlobalVariables() {
    GlobalScenarioVariables().Clear();
}

// Sets the state of a player without a save: the first progress bit, the current local time as
// creation time, "--" for both names, and voice groups 0, 1 and 2 already heard. The record is
// cleared first, since everything after it fills in single fields. The read-text marks are not
// reset here.
void ResetGlobalSave() {
    g_GlobalSave = SGlobalSaveData{};
    g_GlobalSave.m_dwProgressFlags = 1;
    g_GlobalSave.m_ftCreated = LocalFileTimeNow();
    SetNameForCircles("--");
    SetNameForSquares("--");
    for (const std::uint32_t group : {1u, 0u, 2u})
        SetVoiceHeard(group);
    GlobalScenarioVariables().ZeroValues();
}

// Writes the tag, the size in little-endian order, the data and a CRC. The CRC runs on from the
// head into the data, so a damaged tag or size is noticed as well. Empty data may be null.
HRESULT WriteBlobChunk(IRWFile* file, const SBlobChunk& chunk) {
    if (file == nullptr || (chunk.data == nullptr && chunk.size > 0))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t head[8];
    std::memcpy(head, chunk.tag, 4);
    WriteU32LE(head + 4, chunk.size);
    std::uint8_t stored[2];
    HRESULT hr = file->WriteWithCrc(head, sizeof head, &crc);
    if (Succeeded(hr))
        hr = file->WriteWithCrc(chunk.data, chunk.size, &crc);
    if (Succeeded(hr)) {
        // The high byte goes first, because then a CRC continued over the two stored bytes ends at
        // 0, which is what ReadBlobChunk tests.
        StoreBigEndian16(stored, crc);
        hr = file->Write(stored, 2);
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Reads a chunk whose tag and size the caller already knows. The buffer is filled before the CRC
// can be judged, so after a failure its content must not be relied on.
HRESULT ReadBlobChunk(IRFile* file, const char tag[4], void* buffer, std::uint32_t size) {
    if (file == nullptr || tag == nullptr || (buffer == nullptr && size > 0))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    std::uint8_t head[8];
    if (const HRESULT hr = file->ReadWithCrc(head, sizeof head, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The size in the file has to equal the expected one. It never decides how much is read, so a
    // wrong value cannot run past the buffer.
    if (std::memcmp(head, tag, 4) != 0 || ReadU32LE(head + 4) != size)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    std::uint8_t stored[2];
    HRESULT hr = file->ReadWithCrc(buffer, size, &crc);
    // The stored CRC is fed into the running one; an undamaged chunk leaves 0.
    if (Succeeded(hr))
        hr = file->ReadWithCrc(stored, 2, &crc);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return crc == 0 ? S_OK : ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
}

// Unlike the blob chunks, this one has no size field. It is put together in memory and written in
// one call, with the CRC taken over the first 30 bytes.
HRESULT WriteOtherChunk(IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t chunk[kOtherBytes + 2];
    std::memcpy(chunk, kOtherTag, 4);
    std::memcpy(chunk + 4, g_GlobalSave.m_szNameForCircles, kMarkNameBytes);
    std::memcpy(chunk + 11, g_GlobalSave.m_szNameForSquares, kMarkNameBytes);
    WriteU32LE(chunk + 18, g_GlobalSave.m_dwProgressFlags);
    // The 64-bit time is stored as two 32-bit halves, the low one first.
    WriteU32LE(chunk + 22, static_cast<std::uint32_t>(g_GlobalSave.m_ftCreated));
    WriteU32LE(chunk + 26, static_cast<std::uint32_t>(g_GlobalSave.m_ftCreated >> 32));
    StoreBigEndian16(chunk + kOtherBytes, Crc16Update(chunk, kOtherBytes, nullptr));
    const HRESULT hr = file->Write(chunk, sizeof chunk);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

namespace {

// Moves the fields into g before the CRC is tested, so a damaged chunk also changes g. Callers
// have to treat the record as spoiled when this fails.
HRESULT ReadOtherChunkInto(IRFile* file, SGlobalSaveData& g) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t chunk[kOtherBytes + 2];
    if (const HRESULT hr = file->Read(chunk, sizeof chunk); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(chunk, kOtherTag, 4) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    std::memcpy(g.m_szNameForCircles, chunk + 4, kMarkNameBytes);
    std::memcpy(g.m_szNameForSquares, chunk + 11, kMarkNameBytes);
    // Seven raw bytes need not hold a terminator.
    g.m_szNameForCircles[kNameTextMax] = '\0';
    g.m_szNameForSquares[kNameTextMax] = '\0';
    g.m_dwProgressFlags = ReadU32LE(chunk + 18);
    g.m_ftCreated = ReadU32LE(chunk + 22) | (std::uint64_t{ReadU32LE(chunk + 26)} << 32);
    return Crc16Update(chunk, sizeof chunk, nullptr) == 0 ? S_OK
                                                          : ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
}

// Must read in exactly the order in which WriteGlobalSaveStream writes. It stops at the first
// failure and leaves in the target what was read until then.
HRESULT ReadGlobalSaveInto(IRFile* file, const SGlobalSaveTarget& to) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint32_t versions[2] = {};
    if (const HRESULT hr = ReadSaveFrame(file, kTag, versions, 2, FrameCrc::FromTag); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The frame carries two version numbers, and only the first is compared.
    if (versions[0] != kGlobalSaveVersion)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    for (const SFlagChunk& c : FlagChunks(to.record))
        if (const HRESULT hr = ReadBlobChunk(file, c.tag, c.words, c.bytes); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    HRESULT hr = to.readMarks.ReadSave(file);
    if (Succeeded(hr))
        hr = to.spareReadMarks.ReadSave(file);
    if (Succeeded(hr))
        hr = to.variables.ReadSave(file, nullptr);
    if (Succeeded(hr))
        hr = ReadOtherChunkInto(file, to.record);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Whether a global save reads back whole, read into scratch copies (the
// variables keep the live names, which decide what a file may hold).
HRESULT CheckGlobalSaveFile(const char* path, std::uint64_t* validBytes) {
    SGlobalSaveData record{};
    CBitSwitchDynamic readMarks;
    CBitSwitchDynamic spareReadMarks;
    // A copy of the live variables, so that the values read land in the copy.
    CScenarioVariable variables = GlobalScenarioVariables();
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (Succeeded(hr))
        hr = ReadGlobalSaveInto(&file, {record, readMarks, spareReadMarks, variables});
    // Set only after every chunk has been read: the position just behind the last one, which is
    // the length of the valid data. Bytes that follow do not make the check fail.
    if (Succeeded(hr))
        hr = file.GetPosition(validBytes);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

}  // namespace

HRESULT ReadOtherChunk(IRFile* file) {
    return ReadOtherChunkInto(file, g_GlobalSave);
}

// Writes the live state in the order ReadGlobalSaveInto expects; a chunk added or moved here has
// to be added or moved there too. A failure ends the writing and leaves the stream incomplete.
HRESULT WriteGlobalSaveStream(IRWFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::uint32_t versions[2] = {kGlobalSaveVersion, kGlobalSaveVersion};
    if (const HRESULT hr = WriteSaveFrame(file, kTag, versions, 2, FrameCrc::FromTag); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    for (const SFlagChunk& c : FlagChunks(g_GlobalSave)) {
        SBlobChunk chunk{{c.tag[0], c.tag[1], c.tag[2], c.tag[3]}, c.words, c.bytes};
        if (const HRESULT hr = WriteBlobChunk(file, chunk); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    }
    HRESULT hr = ReadTextFlags().WriteSave(file);
    if (Succeeded(hr))
        hr = SpareReadTextFlags().WriteSave(file);
    if (Succeeded(hr))
        hr = GlobalScenarioVariables().WriteSave(file, nullptr);
    if (Succeeded(hr))
        hr = WriteOtherChunk(file);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT ReadGlobalSaveStream(IRFile* file) {
    return ReadGlobalSaveInto(file, LiveTarget());
}

// Commit is reached only when the whole stream was written without error. The check handed to
// Begin lets the writer test a file by reading it back into scratch copies.
HRESULT WriteGlobalSaveFile(const char* path) {
    CSafeFileWriter file;
    HRESULT hr = file.Begin(path, CheckGlobalSaveFile);
    if (Succeeded(hr))
        hr = WriteGlobalSaveStream(&file);
    if (Succeeded(hr))
        hr = file.Commit();
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Reads straight into the live stores without checking the file first, so a damaged file can leave
// them half changed.
HRESULT ReadGlobalSaveFile(const char* path) {
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (Succeeded(hr))
        hr = ReadGlobalSaveStream(&file);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Slot 0 is the file of the global save; reading and the existence test use the same path.
HRESULT WriteGlobalSave() {
    return WriteGlobalSaveFile(SaveSlotFilePath(0).c_str());
}

HRESULT ReadGlobalSave() {
    bool firstTry = true;
    // The function may be called for more than one path. firstTry is captured by reference so that
    // it keeps its value between those calls.
    const HRESULT hr = ReadSavedFile(SaveSlotFilePath(0), [&firstTry](const char* path) {
        // A second try must not inherit what a damaged first file left.
        if (!firstTry) {
            // The first read fills the live record directly, so what it brought in is wiped before
            // another file is tried.
            g_GlobalSave = SGlobalSaveData{};
            GlobalScenarioVariables().ZeroValues();
        }
        firstTry = false;
        return ReadGlobalSaveFile(path);
    });
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// Asks for more than a file being there: the check reads it completely, into scratch copies, so
// the live progress stays as it is.
bool GlobalSaveFileExists() {
    return SavedFileExists(SaveSlotFilePath(0), CheckGlobalSaveFile);
}

}  // namespace talvenia::engine
