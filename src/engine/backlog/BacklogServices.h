#pragma once
// What the story and the backlog share around the text history: recording
// a shown message, playing a story voice under its speaker's switch, and
// the length-prefixed text blocks in which message lines travel
// ({u32 byte length, code page 932 bytes without a terminator}, one after
// another).
#include <cstddef>
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::engine {

class IHistoryRubyList;

// One blank separator line, then the message with the arguments as given
// (CTextRecord::AddMessage); either failure is reported and returned.
HRESULT AddTextHistory(const char* const* lines, std::uint32_t lineCount, std::uint32_t voice,
                       std::uint32_t speaker, std::int32_t textFace, std::int32_t nameFace,
                       bool hasNameLine, const IHistoryRubyList* ruby, std::uint32_t firstLine,
                       std::uint32_t firstColumn);

// Voice id = speaker x 100000 + number. The speaker is marked heard; with
// the speaker's voice on the number plays at full volume without a fade-in
// (VoiceControl's answer), otherwise S_FALSE and nothing plays.
HRESULT PlayScriptVoice(std::uint32_t voiceId);

// The address just behind a block: its own + 4 + its length.
const std::uint8_t* GetBlockEnd(const std::uint8_t* block);
// {length, bytes} into destination when capacity holds length + 4 (a
// negative length: up to the terminator); otherwise, or with a null
// argument, "error" is logged, nothing stored and E_INVALIDARG answered.
HRESULT StoreLengthPrefixedText(std::uint8_t* destination, std::size_t capacity, const char* text,
                                std::int32_t length);

// The first pointer-sized member of p.
inline void* DerefFirst(const void* p) {
    return *static_cast<void* const*>(p);
}

// The script system's string of history texts: empty on construction, its
// text released on destruction.
class CLumoString {
public:
    CLumoString() = default;
    ~CLumoString() { delete[] text_; }
    CLumoString(const CLumoString&) = delete;
    CLumoString& operator=(const CLumoString&) = delete;

    // The text copied with a terminator (length bytes of text).
    void Assign(const char* text, std::size_t length);
    const char* GetText() const { return text_ != nullptr ? text_ : ""; }
    std::size_t GetLength() const { return length_; }

private:
    char* text_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace talvenia::engine
