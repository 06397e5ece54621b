/*
 * Keeps the speakers in one constant array and answers in two directions: from an index to name,
 * flags and colour, and from a name to the index. The flag and colour getters share one range
 * check that reports a bad index, while the name getter checks for itself and stays quiet. The
 * name search tries an entry's main name first and then its alternative, using the same list
 * search that is offered to callers.
 */
#include "engine/tables/SpeakerTable.h"

#include <cstring>

#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

struct SSpeakerEntry {
    const char* name;
    std::uint8_t listed;
    std::uint8_t voiced;
    std::uint8_t colourable;
    // Red sits in the low byte: 0x9BA8FF is red 255, green 168 and blue 155.
    std::uint32_t colour;
    const char* alternative;  // one alternative name or null
};

// Names of the individual characters belong to the story data; these are the
// build's own.
const SSpeakerEntry kSpeakers[kSpeakerCount] = {
    {text::Cp932("その他女性"), 1, 1, 1, 0xF0F0FF, nullptr},
    {text::Cp932("その他男性"), 1, 1, 1, 0xFFEFEE, nullptr},
    {text::Cp932("未分類"), 0, 0, 0, 0xEEEEEE, nullptr},
    {text::Cp932("人物03"), 1, 0, 1, 0x9BA8FF, text::Cp932("人物03別名")},
    {text::Cp932("人物04"), 1, 1, 1, 0x9BD1FF, nullptr},
    {text::Cp932("人物05"), 1, 1, 1, 0x9BF7FF, nullptr},
    {text::Cp932("人物06"), 1, 1, 1, 0x9BFFEC, nullptr},
    {text::Cp932("人物07"), 1, 1, 1, 0x9BFFC3, nullptr},
    {text::Cp932("人物08"), 1, 1, 1, 0xAFFF9B, nullptr},
    {text::Cp932("人物09"), 1, 1, 1, 0xD5FF9B, nullptr},
    {text::Cp932("人物10"), 1, 1, 1, 0xF8FF9B, nullptr},
    {text::Cp932("人物11"), 1, 1, 1, 0xFFEC9B, nullptr},
    {text::Cp932("人物12"), 1, 1, 1, 0xFFC19B, nullptr},
    {text::Cp932("人物13"), 1, 1, 1, 0xFF9F9C, nullptr},
    {text::Cp932("人物14"), 1, 1, 1, 0xFF9BB2, nullptr},
    {text::Cp932("人物15"), 1, 1, 1, 0xFF9BDA, nullptr},
    {text::Cp932("人物16"), 1, 1, 1, 0xFF9BFA, nullptr},
    {text::Cp932("人物17"), 1, 1, 1, 0xE69BFF, nullptr},
    {text::Cp932("人物18"), 1, 1, 1, 0xDCDCDC, nullptr},
    {text::Cp932("人物19"), 1, 1, 1, 0xACD0EE, nullptr},
    {text::Cp932("人物20"), 1, 1, 1, 0xEFCFAB, nullptr},
    {text::Cp932("人物21"), 1, 1, 1, 0x4945E2, nullptr},
    {text::Cp932("人物22"), 1, 1, 1, 0xBCF2A8, nullptr},
    {text::Cp932("人物23"), 1, 1, 1, 0xB0B0B0, nullptr},
    {text::Cp932("人物24"), 1, 1, 1, 0xC055FA, nullptr},
    {text::Cp932("人物25"), 1, 1, 1, 0x24C10A, nullptr},
    {text::Cp932("人物26"), 1, 1, 1, 0xC88736, nullptr},
    {text::Cp932("人物27"), 1, 1, 1, 0x0000C8, nullptr},
    {text::Cp932("人物28"), 1, 1, 1, 0x7AA0BA, nullptr},
};

// The callers turn the null into their own fallback. The index is unsigned, so a FindSpeaker
// result of -1 passed on unchecked arrives as 0xFFFFFFFF and is caught here as well.
const SSpeakerEntry* Entry(std::uint32_t index) {
    if (index >= kSpeakerCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &kSpeakers[index];
}

}  // namespace

const char* GetSpeakerName(std::uint32_t index) {
    return index < kSpeakerCount ? kSpeakers[index].name : "unknown";
}

std::uint8_t IsSpeakerListed(std::uint32_t index) {
    const SSpeakerEntry* e = Entry(index);
    return e ? e->listed : 0;
}

std::uint8_t IsSpeakerVoiced(std::uint32_t index) {
    const SSpeakerEntry* e = Entry(index);
    return e ? e->voiced : 0;
}

std::uint8_t IsSpeakerColourable(std::uint32_t index) {
    const SSpeakerEntry* e = Entry(index);
    return e ? e->colourable : 0;
}

std::uint32_t GetSpeakerColour(std::uint32_t index) {
    const SSpeakerEntry* e = Entry(index);
    return e ? e->colour : 0xFFFFFF;
}

int FindSpeaker(const char* name) {
    if (name == nullptr)
        return -1;
    for (std::uint32_t i = 0; i < kSpeakerCount; ++i) {
        // Wraps the single alternative as a null-terminated list for IsNameInList. Without an
        // alternative both places are null, which reads as an empty list. The alternative name of
        // entry 3 thus gives 3.
        const char* alternatives[2] = {kSpeakers[i].alternative, nullptr};
        if (std::strcmp(name, kSpeakers[i].name) == 0 || IsNameInList(name, alternatives))
            return static_cast<int>(i);
    }
    return -1;
}

bool IsNameInList(const char* name, const char* const* list) {
    if (name == nullptr || list == nullptr)
        return false;
    // The comparison is byte for byte, so name must be in the same encoding as the list; the null
    // entry ends the walk.
    for (; *list != nullptr; ++list)
        if (std::strcmp(name, *list) == 0)
            return true;
    return false;
}

}  // namespace talvenia::engine
