/*
 * Records a shown message in the text history, plays a story voice if its speaker is switched on,
 * and reads and writes length-prefixed text blocks. The functions keep no state of their own:
 * history and voice switches live in the process-wide objects they call. Failed history calls and
 * rejected block arguments are logged here before the code is returned.
 */
#include "engine/backlog/BacklogServices.h"

#include <cstring>

#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/save/TextHistory.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/VoiceDucking.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

HRESULT AddTextHistory(const char* const* lines, std::uint32_t lineCount, std::uint32_t voice,
                       std::uint32_t speaker, std::int32_t textFace, std::int32_t nameFace,
                       bool hasNameLine, const IHistoryRubyList* ruby, std::uint32_t firstLine,
                       std::uint32_t firstColumn) {
    CTextRecord& history = TextHistory();
    if (const HRESULT hr = history.AddBlankLines(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = history.AddMessage(lines, lineCount, voice, speaker, textFace, nameFace,
                                              hasNameLine, ruby, firstLine, firstColumn);
        Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT PlayScriptVoice(std::uint32_t voiceId) {
    const std::uint32_t speaker = VoiceIdGroup(voiceId);
    const std::uint32_t number = VoiceIdNumber(voiceId);
    // Marked before the switch is tested, so a muted speaker counts as heard too.
    SetVoiceHeard(speaker);
    if (!g_SystemInf.IsCharaVoiceOn(speaker))
        return S_FALSE;
    return VoiceControl(1, static_cast<std::int32_t>(number), speaker, false, 0);
}

const std::uint8_t* GetBlockEnd(const std::uint8_t* block) {
    std::uint32_t length = 0;
    // Copied bytewise because a block following a text of odd length is not aligned. A length of 5
    // gives block + 9.
    std::memcpy(&length, block, sizeof length);
    return block + 4 + length;
}

HRESULT StoreLengthPrefixedText(std::uint8_t* destination, std::size_t capacity, const char* text,
                                std::int32_t length) {
    if (destination == nullptr || text == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    // Testing for 4 first keeps the unsigned subtraction from wrapping; a capacity of 10 takes up
    // to 6 bytes of text.
    if (capacity < 4 || capacity - 4 < n) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const auto stored = static_cast<std::uint32_t>(n);
    std::memcpy(destination, &stored, sizeof stored);
    std::memcpy(destination + 4, text, n);
    return S_OK;
}

void CLumoString::Assign(const char* text, std::size_t length) {
    delete[] text_;
    text_ = new char[length + 1];
    std::memcpy(text_, text, length);
    text_[length] = '\0';
    length_ = length;
}

}  // namespace talvenia::engine
