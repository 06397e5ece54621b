#pragma once
// Where the story stands and how its text looks: the scenario and the
// position of its current command, the scenario's digest, the slot title and
// a stack of titles, the last restore point's name, the message font, the
// current message window and the call stack of scenario calls. Every local
// save carries it as two chunks (integers little-endian, CRC-16 high byte
// first, each run from 0):
//   "LSNP" (744 bytes): tag, version 1, title 36, scenario name 128, code
//     position, source line, digest 16, restore-point name 128, eleven u32
//     (reserved, scenario value, reserved 2, font size, colour, sub-colour,
//     extra colour, reserved, current window, picture arrangement), title
//     stack 10 x 37, title stack count, CRC
//   "CLST": tag, reserved 0, frame count, CRC (14 bytes); per frame, oldest
//     first: file 128, return label 128, line, from script 1, CRC (263)
#include <cstdint>
#include <deque>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::lib {

class IRFile;
class IRWFile;

}  // namespace talvenia::lib

namespace talvenia::engine {

constexpr std::uint32_t kSceneTitleBytes = 36;
constexpr std::uint32_t kTitleStackSize = 10;
constexpr std::uint32_t kSceneParamChunkBytes = 744;
constexpr std::uint32_t kCallStackHeadBytes = 14;
constexpr std::uint32_t kCallFrameBytes = 263;

class CLocalSceneParam : public IScenarioSceneParams {
public:
    CLocalSceneParam();
    ~CLocalSceneParam() override = default;

    // The defaults: scenario "main", font 100 % white, window 0, stacks empty.
    void Reset();

    void SetSceneTitle(const char* text, std::uint32_t length);
    void CopyTitle(char (&buffer)[kSceneTitleBytes + 1]) const;
    const char* GetSceneTitle() const { return title_; }
    HRESULT PushTitle();
    HRESULT PopTitle();
    void ClearTitleStack() { titleCount_ = 0; }
    std::uint32_t GetTitleStackCount() const { return titleCount_; }

    // Longer than 128 bytes: cut, reported, HR_INSUFFICIENT_BUFFER.
    HRESULT SetScenarioName(const char* text);
    const char* GetScenarioName() const { return scenarioName_; }
    HRESULT SetRestorePointName(const char* text);
    const char* GetRestorePointName() const { return restorePointName_; }

    void SetCodePosition(std::uint32_t position) override { codePosition_ = position; }
    std::uint32_t GetCodePosition() const override { return codePosition_; }
    void SetSourceLine(std::uint32_t line) { sourceLine_ = line; }
    std::uint32_t GetSourceLine() const { return sourceLine_; }
    // Null zeroes the digest.
    void SetDigest(const std::uint8_t* digest);
    const std::uint8_t* GetDigestBuffer() const { return digest_; }

    // 10..1000, else E_INVALIDARG.
    HRESULT SetFontSizePercent(std::uint32_t percent);
    std::uint32_t GetFontSizePercent() const { return fontSize_; }
    void SetFontColour(std::uint32_t c) { fontColour_ = c; }
    std::uint32_t GetFontColour() const { return fontColour_; }
    void SetFontSubColour(std::uint32_t c) { fontSubColour_ = c; }
    std::uint32_t GetFontSubColour() const { return fontSubColour_; }
    void SetFontExtraColour(std::uint32_t c) { fontExtraColour_ = c; }
    std::uint32_t GetFontExtraColour() const { return fontExtraColour_; }
    // Only window 0 exists.
    HRESULT SetCurrentWindow(std::int32_t window);
    std::int32_t GetCurrentWindow() const { return currentWindow_; }
    void SetScenarioValue(std::uint32_t v) { scenarioValue_ = v; }
    std::uint32_t GetScenarioValue() const { return scenarioValue_; }
    void SetPictureArrangement(std::uint32_t v) { arrangement_ = v & 0xF; }
    std::uint32_t GetPictureArrangement() const { return arrangement_; }

    HRESULT PushCallFrame(const SCallStackRecord* frame);
    // HR_NO_MORE_ITEMS when empty.
    HRESULT PopCallFrame(SCallStackRecord* frame);
    std::uint32_t GetCallDepth() const { return static_cast<std::uint32_t>(calls_.size()); }
    void ClearCallStack() { calls_.clear(); }

    HRESULT WriteSave(IRWFile* file) const;
    HRESULT ReadSave(IRFile* file);
    HRESULT WriteSceneParamChunk(IRWFile* file) const;
    // Wrong tag, version or CRC: HR_WRONG_SAVE_FORMAT.
    HRESULT ReadSceneParamChunk(IRFile* file);
    HRESULT WriteCallStack(IRWFile* file) const;
    // HR_DAMAGED_DATA for damage, also for more frames than the file holds.
    HRESULT ReadCallStack(IRFile* file);

    // What the scenario task records of itself.
    HRESULT SetFileName(const char* name) override { return SetScenarioName(name); }
    void SetLine(std::uint32_t line) override { sourceLine_ = line; }
    void SetFileDigest(const std::uint8_t digest[16]) override { SetDigest(digest); }
    HRESULT PushCall(const SCallStackRecord& record) override { return PushCallFrame(&record); }
    bool PopCall(SCallStackRecord* record) override;
    bool IsCallStackEmpty() const override { return calls_.empty(); }

private:
    char title_[kSceneTitleBytes + 1];
    char scenarioName_[kScenarioNameMax + 1];
    std::uint32_t codePosition_;
    std::uint32_t sourceLine_;
    std::uint8_t digest_[16];
    char restorePointName_[kScenarioNameMax + 1];
    std::uint32_t reserved0_;
    std::uint32_t scenarioValue_;
    std::uint32_t reserved1_[2];
    std::uint32_t fontSize_;
    std::uint32_t fontColour_;
    std::uint32_t fontSubColour_;
    std::uint32_t fontExtraColour_;
    std::uint32_t reserved2_;
    std::int32_t currentWindow_;
    std::uint32_t arrangement_;
    char titleStack_[kTitleStackSize][kSceneTitleBytes + 1];
    std::uint32_t titleCount_;
    std::deque<SCallStackRecord> calls_;
};

CLocalSceneParam& LocalSceneParam();

// The scene title into g_LocalSaveHeader, before every save.
void CopySceneTitleToHeader();
// A new game or a restored one: the scene parameters at their defaults,
// every local scenario variable 0 and the save header zeroed.
void ResetSceneState();

}  // namespace talvenia::engine
