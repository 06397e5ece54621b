/*
 * Keeps the state of the running story scene, from its title and script position to its font
 * settings, in one shared object and moves it to and from a save. WriteSave emits a fixed-size
 * parameter chunk followed by the call stack, and ReadSave takes them in the same order. The
 * chunk, the stack's head and its frames are each built or checked in a local buffer through
 * SCursor, with a CRC-16 at the end. ResetSceneState returns the shared object to its starting
 * values together with the scenario variables and the live save header.
 */
#include "engine/save/LocalSceneParam.h"

#include <cstring>
#include <new>

#include "engine/save/LocalSave.h"
#include "engine/scenario/ScenarioVariable.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr char kParamTag[4] = {'L', 'S', 'N', 'P'};
constexpr char kStackTag[4] = {'C', 'L', 'S', 'T'};
constexpr std::uint32_t kParamVersion = 1;
constexpr std::uint32_t kNameBytes = kScenarioNameMax;
constexpr std::uint32_t kTitleEntry = kSceneTitleBytes + 1;

// Copies at most 128 bytes; a longer text is cut and reported.
HRESULT CopyName(char (&to)[kScenarioNameMax + 1], const char* from) {
    if (from == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Looking one byte past the limit is enough to tell a name that fits from one that does not:
    // 128 bytes are kept whole, while a 200-byte name measures 129 and is cut to 128.
    const std::size_t length = strnlen(from, kNameBytes + 1);
    const std::size_t kept = length > kNameBytes ? kNameBytes : length;
    std::memcpy(to, from, kept);
    to[kept] = '\0';
    // The cut name is already stored by now, so this error does not mean that the old name is
    // still in place; the one for a null text does.
    if (length > kNameBytes)
        return ReportHr(HR_INSUFFICIENT_BUFFER, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// A little-endian cursor over a chunk in memory.
struct SCursor {
    // Moves with each access and is not checked against the end; the caller sizes the buffer for
    // all the fields it puts or gets.
    std::uint8_t* at;
    void Put(const void* bytes, std::size_t n) {
        std::memcpy(at, bytes, n);
        at += n;
    }
    void Put32(std::uint32_t v) {
        WriteU32LE(at, v);
        at += 4;
    }
    void Get(void* bytes, std::size_t n) {
        std::memcpy(bytes, at, n);
        at += n;
    }
    std::uint32_t Get32() {
        const std::uint32_t v = ReadU32LE(at);
        at += 4;
        return v;
    }
};

}  // namespace

// Starts with everything empty or zero, which is not the state Reset sets up: there the scenario
// name is main and the font size 100.
CLocalSceneParam::CLocalSceneParam()
    : title_{},
      scenarioName_{},
      codePosition_(0),
      sourceLine_(0),
      digest_{},
      restorePointName_{},
      reserved0_(0),
      scenarioValue_(0),
      reserved1_{},
      fontSize_(0),
      fontColour_(0),
      fontSubColour_(0),
      fontExtraColour_(0),
      reserved2_(0),
      currentWindow_(0),
      arrangement_(0),
      titleStack_{},
      titleCount_(0) {}

void CLocalSceneParam::Reset() {
    calls_.clear();
    std::memset(title_, 0, sizeof title_);
    std::memset(scenarioName_, 0, sizeof scenarioName_);
    // Four bytes without a terminator are enough because the array was just cleared.
    std::memcpy(scenarioName_, "main", 4);
    codePosition_ = sourceLine_ = 0;
    std::memset(digest_, 0, sizeof digest_);
    std::memset(restorePointName_, 0, sizeof restorePointName_);
    reserved0_ = scenarioValue_ = reserved1_[0] = reserved1_[1] = reserved2_ = 0;
    fontSize_ = 100;
    fontColour_ = 0xFFFFFF;
    fontSubColour_ = fontExtraColour_ = 0;
    currentWindow_ = 0;
    arrangement_ = 0;
    std::memset(titleStack_, 0, sizeof titleStack_);
    titleCount_ = 0;
}

// The old title is cleared first, so a shorter one leaves no remains in the saved chunk, and text
// must not point into title_ itself. A length of 50 is cut to 36, copying stops earlier at a zero
// byte, and a null text just empties the title.
void CLocalSceneParam::SetSceneTitle(const char* text, std::uint32_t length) {
    if (length > kSceneTitleBytes)
        length = kSceneTitleBytes;
    std::memset(title_, 0, sizeof title_);
    if (text != nullptr)
        std::memcpy(title_, text, strnlen(text, length));
}

void CLocalSceneParam::CopyTitle(char (&buffer)[kSceneTitleBytes + 1]) const {
    std::memcpy(buffer, title_, kSceneTitleBytes);
    buffer[kSceneTitleBytes] = '\0';
}

// Saves a copy of the current title, terminator included, and leaves the title itself in place. A
// full stack refuses the push and changes nothing.
HRESULT CLocalSceneParam::PushTitle() {
    if (titleCount_ >= kTitleStackSize)
        return ReportErrorHr(SRCLOC, E_FAIL);
    std::memcpy(titleStack_[titleCount_++], title_, kTitleEntry);
    return S_OK;
}

HRESULT CLocalSceneParam::PopTitle() {
    if (titleCount_ == 0)
        return ReportErrorHr(SRCLOC, HR_NO_MORE_ITEMS);
    char* top = titleStack_[--titleCount_];
    std::memcpy(title_, top, kTitleEntry);
    // The stack is saved as a whole array, unused entries too, so the vacated one is cleared to
    // keep old text out of the file.
    std::memset(top, 0, kTitleEntry);
    return S_OK;
}

HRESULT CLocalSceneParam::SetScenarioName(const char* text) {
    return CopyName(scenarioName_, text);
}

HRESULT CLocalSceneParam::SetRestorePointName(const char* text) {
    return CopyName(restorePointName_, text);
}

// Reads sizeof digest_ bytes from the pointer, so the caller's array must be at least that long;
// null clears the stored digest.
void CLocalSceneParam::SetDigest(const std::uint8_t* digest) {
    if (digest != nullptr)
        std::memcpy(digest_, digest, sizeof digest_);
    else
        std::memset(digest_, 0, sizeof digest_);
}

// Both limits, 10 and 1000, are allowed; a refused value leaves the old size.
HRESULT CLocalSceneParam::SetFontSizePercent(std::uint32_t percent) {
    if (percent < 10 || percent > 1000)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    fontSize_ = percent;
    return S_OK;
}

// Window 0 is the one accepted, the same that Reset selects.
HRESULT CLocalSceneParam::SetCurrentWindow(std::int32_t window) {
    if (window != 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    currentWindow_ = window;
    return S_OK;
}

HRESULT CLocalSceneParam::PushCallFrame(const SCallStackRecord* frame) {
    if (frame == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Growing the stack may throw; the exception becomes a result here, because callers such as
    // ReadCallStack work with HRESULTs.
    try {
        calls_.push_back(*frame);
    } catch (const std::bad_alloc& e) {
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "%s", e.what());
    }
    return S_OK;
}

HRESULT CLocalSceneParam::PopCallFrame(SCallStackRecord* frame) {
    if (frame == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (calls_.empty())
        return ReportErrorHr(SRCLOC, HR_NO_MORE_ITEMS);
    *frame = calls_.back();
    calls_.pop_back();
    return S_OK;
}

// Tests for the empty stack itself, so running out of calls gives a plain false without the error
// report PopCallFrame would make.
bool CLocalSceneParam::PopCall(SCallStackRecord* record) {
    if (calls_.empty() || record == nullptr)
        return false;
    return Succeeded(PopCallFrame(record));
}

// The order of the puts is the file format: ReadSceneParamChunk gets the fields in the same order,
// so both must change together. kSceneParamChunkBytes has to be the sum of the fields plus 2, or
// the CRC would not land in the last two bytes.
HRESULT CLocalSceneParam::WriteSceneParamChunk(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t chunk[kSceneParamChunkBytes];
    SCursor c{chunk};
    c.Put(kParamTag, 4);
    c.Put32(kParamVersion);
    c.Put(title_, kSceneTitleBytes);
    c.Put(scenarioName_, kNameBytes);
    c.Put32(codePosition_);
    c.Put32(sourceLine_);
    c.Put(digest_, sizeof digest_);
    c.Put(restorePointName_, kNameBytes);
    for (const std::uint32_t v :
         {reserved0_, scenarioValue_, reserved1_[0], reserved1_[1], fontSize_, fontColour_,
          fontSubColour_, fontExtraColour_, reserved2_, static_cast<std::uint32_t>(currentWindow_),
          arrangement_})
        c.Put32(v);
    c.Put(titleStack_, sizeof titleStack_);
    c.Put32(titleCount_);
    StoreBigEndian16(c.at, Crc16Update(chunk, kSceneParamChunkBytes - 2, nullptr));
    const HRESULT hr = file->Write(chunk, sizeof chunk);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

// The tests all come before the first member is assigned, so a refused chunk leaves the scene as
// it was.
HRESULT CLocalSceneParam::ReadSceneParamChunk(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t chunk[kSceneParamChunkBytes];
    if (const HRESULT hr = file->Read(chunk, sizeof chunk); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    SCursor c{chunk};
    if (std::memcmp(chunk, kParamTag, 4) != 0)
        return ReportErrorHr(SRCLOC, HR_WRONG_SAVE_FORMAT);
    c.at += 4;
    // Looked at before the CRC, so a chunk of another version is reported with its number and not
    // as a plain format error.
    if (const std::uint32_t version = c.Get32(); version != kParamVersion)
        return ReportHr(HR_WRONG_SAVE_FORMAT, SRCLOC, ReportLevel::Error,
                        "invalid format version : %u", version);
    if (Crc16Update(chunk, sizeof chunk, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_WRONG_SAVE_FORMAT);
    // The title count is the last field, 4 bytes in front of the 2-byte CRC, hence the 6. It is
    // fetched ahead of the cursor because PopTitle indexes the stack with it, so it has to be in
    // range before anything is stored.
    std::uint32_t count = ReadU32LE(chunk + kSceneParamChunkBytes - 6);
    if (count > kTitleStackSize)
        return ReportErrorHr(SRCLOC, HR_WRONG_SAVE_FORMAT);
    // The chunk supplies 36 of the 37 bytes; the clear supplies the terminator.
    std::memset(title_, 0, sizeof title_);
    c.Get(title_, kSceneTitleBytes);
    c.Get(scenarioName_, kNameBytes);
    scenarioName_[kNameBytes] = '\0';
    codePosition_ = c.Get32();
    sourceLine_ = c.Get32();
    c.Get(digest_, sizeof digest_);
    c.Get(restorePointName_, kNameBytes);
    restorePointName_[kNameBytes] = '\0';
    // Same order as the list in WriteSceneParamChunk. The cast is allowed because a signed integer
    // may be accessed through its unsigned counterpart.
    for (std::uint32_t* v :
         {&reserved0_, &scenarioValue_, &reserved1_[0], &reserved1_[1], &fontSize_, &fontColour_,
          &fontSubColour_, &fontExtraColour_, &reserved2_,
          reinterpret_cast<std::uint32_t*>(&currentWindow_), &arrangement_})
        *v = c.Get32();
    c.Get(titleStack_, sizeof titleStack_);
    // Raw entries of a damaged chunk need not be terminated.
    for (auto& entry : titleStack_)
        entry[kSceneTitleBytes] = '\0';
    titleCount_ = count;
    return S_OK;
}

// Writes a head with the number of calls, then one record for each call from oldest to newest, so
// pushing them in file order restores the same top.
HRESULT CLocalSceneParam::WriteCallStack(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::uint8_t head[kCallStackHeadBytes];
    SCursor c{head};
    c.Put(kStackTag, 4);
    // This word is covered by the CRC but otherwise not looked at on reading.
    c.Put32(0);
    c.Put32(GetCallDepth());
    StoreBigEndian16(c.at, Crc16Update(head, kCallStackHeadBytes - 2, nullptr));
    HRESULT hr = file->Write(head, sizeof head);
    for (auto it = calls_.begin(); Succeeded(hr) && it != calls_.end(); ++it) {
        // The fields take 128 + 128 + 4 + 1 = 261 bytes and the frame's own CRC follows them.
        std::uint8_t frame[kCallFrameBytes];
        SCursor f{frame};
        f.Put(it->file, kNameBytes);
        f.Put(it->returnLabel, kNameBytes);
        f.Put32(it->line);
        f.Put(&it->paramsPushed, 1);
        StoreBigEndian16(f.at, Crc16Update(frame, kCallFrameBytes - 2, nullptr));
        hr = file->Write(frame, sizeof frame);
    }
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT CLocalSceneParam::ReadCallStack(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The old calls are gone even if reading fails; after a failure the stack holds the frames
    // read up to that point.
    calls_.clear();
    std::uint8_t head[kCallStackHeadBytes];
    std::uint64_t left = 0;
    HRESULT hr = file->Read(head, sizeof head);
    if (Succeeded(hr))
        hr = GetRemainingSize(*file, &left);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (std::memcmp(head, kStackTag, 4) != 0 || Crc16Update(head, sizeof head, nullptr) != 0)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    const std::uint32_t count = ReadU32LE(head + 8);
    // Refuses a count the rest of the file cannot hold before the loop starts. Dividing avoids the
    // overflow that multiplying count by the frame size could cause.
    if (count > left / kCallFrameBytes)
        return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t bytes[kCallFrameBytes];
        if (Failed(hr = file->Read(bytes, sizeof bytes)))
            return ReportFailedCall(SRCLOC, hr);
        if (Crc16Update(bytes, sizeof bytes, nullptr) != 0)
            return ReportErrorHr(SRCLOC, HR_DAMAGED_DATA);
        SCallStackRecord frame;
        SCursor f{bytes};
        f.Get(frame.file, kNameBytes);
        f.Get(frame.returnLabel, kNameBytes);
        frame.line = f.Get32();
        f.Get(&frame.paramsPushed, 1);
        if (Failed(hr = PushCallFrame(&frame)))
            return hr;
    }
    return S_OK;
}

HRESULT CLocalSceneParam::WriteSave(IRWFile* file) const {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = WriteSceneParamChunk(file);
    if (Succeeded(hr))
        hr = WriteCallStack(file);
    return hr;
}

// The parameters are in place before the calls are read, so a failure in the second part does not
// bring the old ones back.
HRESULT CLocalSceneParam::ReadSave(IRFile* file) {
    if (file == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = ReadSceneParamChunk(file);
    if (Succeeded(hr))
        hr = ReadCallStack(file);
    return hr;
}

// Created on the first call; later calls return the same object.
CLocalSceneParam& LocalSceneParam() {
    static CLocalSceneParam params;
    return params;
}

// CopyTitle takes a reference to an array, so this compiles only while the header's title and the
// scene's title have the same size.
void CopySceneTitleToHeader() {
    LocalSceneParam().CopyTitle(g_LocalSaveHeader.m_szTitle);
}

// The whole live header goes back to zero, difficulty and play time included, so values meant for
// the new scene have to be set after this call.
void ResetSceneState() {
    LocalSceneParam().Reset();
    LocalScenarioVariables().ZeroValues();
    g_LocalSaveHeader = SLocalSaveHeader{};
}

}  // namespace talvenia::engine
