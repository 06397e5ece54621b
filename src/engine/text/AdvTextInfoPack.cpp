/*
 * Keeps the page of message text that a local save must bring back and gives the rest of the text
 * code access to it. Text code gets the pack through GetCurrentAdvTextInfo, fills its stream and
 * run buffers, and calls UpdateContinuation and Commit as lines are finished. SaveChunk and
 * LoadChunk walk one shared list of header fields and then the same sections in the same order, so
 * a change to one must be matched in the other. The pack and the window parameter are file-wide
 * state: CreateAdvTextInfoPacks must run before a pack is asked for, and ResetTextState takes both
 * away.
 */
#include "engine/text/AdvTextInfoPack.h"

#include <cstring>
#include <memory>

#include "engine/text/GlyphSource.h"
#include "engine/text/TextState.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr char kTag[4] = {'A', 'T', 'x', 'I'};
constexpr std::uint32_t kWindowCount = 1;

// Borrowed, not owned: the installer keeps the object alive until it is replaced or ResetTextState
// drops it.
const ISceneWindowParam* g_windowParam = nullptr;
std::unique_ptr<CAdvTextInfoPack[]> g_packs;

std::int32_t CurrentWindow() {
    return g_windowParam != nullptr ? g_windowParam->GetCurrentWindow() : 0;
}

// The header fields after the tag, in their stored order.
template <class Pack, class Fn>
void ForEachHeaderField(Pack& p, Fn fn) {
    fn(&p.nameFlags, 4);
    fn(&p.voiceId, 4);
    fn(&p.textNumber, 4);
    fn(p.scenarioName, CAdvTextInfoPack::kScenarioNameField);
    fn(&p.textMode, 4);
    fn(&p.revealMode, 1);
    fn(&p.colourOverride, 4);
    fn(&p.fontOverride, 4);
    fn(&p.windowX, 4);
    fn(&p.windowY, 4);
    fn(&p.windowWidth, 4);
    fn(&p.windowHeight, 4);
    fn(p.skinName, CAdvTextInfoPack::kSkinNameField);
}

bool Terminated(const char* field, std::size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

}  // namespace

void SetSceneWindowParam(const ISceneWindowParam* param) {
    g_windowParam = param;
}

CAdvTextInfoPack::CAdvTextInfoPack() = default;
CAdvTextInfoPack::~CAdvTextInfoPack() = default;

void CAdvTextInfoPack::Clear() {
    stream.Reset();
    for (int i = 0; i < 2; ++i) {
        ruby[i].Clear();
        links[i].Clear();
        fonts[i].Clear();
    }
    indents.Clear();
    colours.Clear();
    // Must follow stream.Reset(): the continuation is derived from the stream, and an empty one
    // gives zeros.
    UpdateContinuation();
    nameFlags = 0;
    voiceId = 0;
    textNumber = 0;
    colourOverride = -1;
    fontOverride = -1;
}

HRESULT CAdvTextInfoPack::SetSkinName(const char* name) {
    if (name == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::size_t length = strnlen(name, 1024);
    // A name of 64 characters fits with its terminator; one of 65 is refused and the old skin name
    // stays, where SetTextOrigin would cut it.
    if (length >= kSkinNameField)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::memcpy(skinName, name, length);
    skinName[length] = '\0';
    return S_OK;
}

HRESULT CAdvTextInfoPack::SetTextOrigin(std::uint32_t number, const char* name) {
    if (name == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    textNumber = number;
    // The scan stops at 129, enough to tell a fitting name from a long one: 128 characters give
    // length 128 and are kept whole, 200 give length 129, so 128 are kept and the caller is told.
    const std::size_t length = strnlen(name, kScenarioNameField);
    const std::size_t kept = length < kScenarioNameField ? length : kScenarioNameField - 1;
    std::memcpy(scenarioName, name, kept);
    scenarioName[kept] = '\0';
    return kept < length ? HR_INSUFFICIENT_BUFFER : S_OK;
}

// Derives the resume position from the last line of the stream: with 3 lines the paragraph is 2.
// An empty stream or a negative character count gives 0, and the stream buffer is read only when a
// line exists.
void CAdvTextInfoPack::UpdateContinuation() {
    const std::uint32_t lines = stream.LineCount();
    continuationParagraph = static_cast<std::uint16_t>(lines != 0 ? lines - 1 : 0);
    const std::int32_t characters = stream.LastLineCharacters();
    continuationColumn = static_cast<std::uint16_t>(characters > 0 ? characters : 0);
    continuationByte = lines != 0 ? lib::ReadU32LE(stream.Buffer() + stream.LastLineOffset()) : 0;
}

// Sets the stream's mark first, so that a failure there leaves the runs uncommitted. Of the paired
// buffers only ruby[1] is marked.
HRESULT CAdvTextInfoPack::Commit() {
    const HRESULT hr = stream.SetMark();
    if (Failed(hr))
        return hr;
    ruby[1].MarkAllCommitted();
    indents.MarkAllCommitted();
    colours.MarkAllCommitted();
    return S_OK;
}

// Mode 0 allows a name, mode 1 does not, and mode 2 leaves it to bit 0x40. So 0x42 allows a name
// but does not wait for input, while 0x22 does the reverse.
bool CAdvTextInfoPack::AllowsName() const {
    switch (textMode & 0xF) {
        case 0:
            return true;
        case 2:
            return (textMode & 0x40) != 0;
        default:
            return false;
    }
}

bool CAdvTextInfoPack::WaitsForInput() const {
    switch (textMode & 0xF) {
        case 0:
            return true;
        case 2:
            return (textMode & 0x20) != 0;
        default:
            return false;
    }
}

HRESULT CAdvTextInfoPack::SaveChunk(lib::IRWFile* file) const {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    HRESULT hr = file->WriteWithCrc(kTag, 4, &crc);
    ForEachHeaderField(*this, [&](const void* field, std::uint32_t size) {
        if (Succeeded(hr))
            hr = file->WriteWithCrc(field, size, &crc);
    });
    std::uint8_t stored[2];
    // High byte first, so that LoadChunk, running these two bytes through the same CRC, ends at
    // zero for an undamaged header.
    lib::StoreBigEndian16(stored, crc);
    if (Succeeded(hr))
        hr = file->Write(stored, 2);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    hr = stream.Write(file);
    if (Succeeded(hr))
        hr = ruby[0].Save(file, nullptr);
    if (Succeeded(hr))
        hr = ruby[1].Save(file, nullptr);
    if (Succeeded(hr))
        hr = links[0].Save(file, nullptr);
    if (Succeeded(hr))
        hr = links[1].Save(file, nullptr);
    if (Succeeded(hr))
        hr = fonts[0].Save(file, nullptr);
    if (Succeeded(hr))
        hr = fonts[1].Save(file, nullptr);
    if (Succeeded(hr))
        hr = indents.Save(file, nullptr);
    if (Succeeded(hr))
        hr = colours.Save(file, nullptr);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CAdvTextInfoPack::LoadChunk(lib::IRFile* file) {
    if (file == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint16_t crc = 0;
    char tag[4] = {};
    HRESULT hr = file->ReadWithCrc(tag, 4, &crc);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // Checked before the header fields are read, so foreign data is turned away with the pack
    // still unchanged.
    if (std::memcmp(tag, kTag, 4) != 0)
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    ForEachHeaderField(*this, [&](void* field, std::uint32_t size) {
        if (Succeeded(hr))
            hr = file->ReadWithCrc(field, size, &crc);
    });
    std::uint8_t stored[2] = {};
    if (Succeeded(hr))
        hr = file->ReadWithCrc(stored, 2, &crc);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    if (crc != 0)
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    // A CRC only proves the bytes were written so: names must end inside
    // their fields and the modes must be ones the message window knows.
    if (!Terminated(scenarioName, kScenarioNameField) || !Terminated(skinName, kSkinNameField) ||
        (textMode & 0xF) > 2 || revealMode > 2) {
        // Ends both names, so they can still be read as strings after this refusal.
        scenarioName[kScenarioNameField - 1] = '\0';
        skinName[kSkinNameField - 1] = '\0';
        return lib::ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    }
    hr = stream.Read(file);
    if (Succeeded(hr))
        hr = ruby[0].Load(file, nullptr);
    if (Succeeded(hr))
        hr = ruby[1].Load(file, nullptr);
    if (Succeeded(hr))
        hr = links[0].Load(file, nullptr);
    if (Succeeded(hr))
        hr = links[1].Load(file, nullptr);
    if (Succeeded(hr))
        hr = fonts[0].Load(file, nullptr);
    if (Succeeded(hr))
        hr = fonts[1].Load(file, nullptr);
    if (Succeeded(hr))
        hr = indents.Load(file, nullptr);
    if (Succeeded(hr))
        hr = colours.Load(file, nullptr);
    if (Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // The continuation is not in the chunk; it starts from zero until UpdateContinuation derives
    // it from the loaded stream.
    continuationParagraph = 0;
    continuationColumn = 0;
    continuationByte = 0;
    return S_OK;
}

void CreateAdvTextInfoPacks() {
    // A second call replaces the pack, which leaves pointers from earlier GetCurrentAdvTextInfo
    // calls dangling.
    g_packs = std::make_unique<CAdvTextInfoPack[]>(kWindowCount);
}

void DestroyAdvTextInfoPacks() {
    g_packs.reset();
}

void ResetTextState() {
    DestroyAdvTextInfoPacks();
    SetSceneWindowParam(nullptr);
    SetGlyphSource(nullptr);
}

CAdvTextInfoPack* GetCurrentAdvTextInfo() {
    const std::int32_t window = CurrentWindow();
    if (window != 0 || g_packs == nullptr)
        return lib::ReportAndReturn<CAdvTextInfoPack*>(nullptr, SRCLOC, lib::ReportLevel::Error,
                                                       "error");
    return &g_packs[0];
}

void ClearAdvTextInfo(std::int32_t window) {
    if ((window != 0 && window != -1) || g_packs == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return;
    }
    // Windows 0 and -1 can share this loop only because kWindowCount is 1.
    for (std::uint32_t i = 0; i < kWindowCount; ++i)
        g_packs[i].Clear();
}

}  // namespace talvenia::engine
