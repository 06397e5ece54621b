#pragma once
// What it takes to show the current page of story text again: its lines,
// their attribute runs, where the next text continues and the message
// window's overrides. One pack for the whole program, built at start-up and
// destroyed at exit; saved into every local save as chunk "ATxI" (a header
// with its CRC-16, then the line stream and eight run sections). Main
// thread only.
#include <cstdint>

#include "engine/text/TextInfoBuffers.h"
#include "lib/base/HResult.h"
#include "lib/script/RbtsStream.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::engine {

// The scene parameter naming the current message window (-1: none).
class ISceneWindowParam {
public:
    virtual ~ISceneWindowParam() = default;
    virtual std::int32_t GetCurrentWindow() const = 0;
};
// Null (the start) answers window 0.
void SetSceneWindowParam(const ISceneWindowParam* param);

class CAdvTextInfoPack {
public:
    static constexpr std::uint32_t kScenarioNameField = 129;
    static constexpr std::uint32_t kSkinNameField = 65;
    static constexpr std::uint32_t kLineLimit = 1024;
    static constexpr std::uint32_t kHeaderBytes = 239;

    CAdvTextInfoPack();
    virtual ~CAdvTextInfoPack();
    CAdvTextInfoPack(const CAdvTextInfoPack&) = delete;
    CAdvTextInfoPack& operator=(const CAdvTextInfoPack&) = delete;

    // Empties the text and the runs; names, modes and geometry stay.
    void Clear();
    HRESULT SetSkinName(const char* name);
    // The name is cut to 128 characters (HR_INSUFFICIENT_BUFFER, kept cut).
    HRESULT SetTextOrigin(std::uint32_t textNumber, const char* scenarioName);
    void UpdateContinuation();
    HRESULT Commit();
    std::uint8_t GetRevealMode() const { return revealMode; }
    bool AllowsName() const;
    bool WaitsForInput() const;
    HRESULT SaveChunk(lib::IRWFile* file) const;
    HRESULT LoadChunk(lib::IRFile* file);

    std::uint32_t shownFlags = 0;
    std::uint32_t nameFlags = 0;
    std::uint32_t voiceId = 0;
    std::uint32_t textNumber = 0;
    char scenarioName[kScenarioNameField] = {};
    std::uint32_t textMode = 0;  // low 4 bits 0..2; 0x20, 0x40 options of mode 2
    std::uint8_t revealMode = 0;
    std::int32_t colourOverride = -1;
    std::int32_t fontOverride = -1;
    char skinName[kSkinNameField] = {};
    std::int32_t windowX = 67, windowY = 50;
    std::int32_t windowWidth = -1, windowHeight = -1;
    std::uint16_t continuationParagraph = 0;
    std::uint16_t continuationColumn = 0;
    std::uint32_t continuationByte = 0;
    lib::CRbtsStream stream{kLineLimit};
    CTextRubyInfoBuffer ruby[2];
    CTextHyperlinkInfoBuffer links[2];
    CTextFontInfoBuffer fonts[2];
    CTextIndentInfoBuffer indents;
    CTextCharDefColorInfoBuffer colours;
};

// The one pack, made at start-up and destroyed at exit.
void CreateAdvTextInfoPacks();
void DestroyAdvTextInfoPacks();
// The pack of the current window; null (reported) for any window but 0.
CAdvTextInfoPack* GetCurrentAdvTextInfo();
// Window 0, or -1 for every window; others are reported.
void ClearAdvTextInfo(std::int32_t window);

}  // namespace talvenia::engine
