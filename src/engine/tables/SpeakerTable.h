#pragma once
// The speaker table: one entry per voiced speaker group. The message window
// finds a line's speaker here; the settings pages list speakers by its flags;
// the settings defaults take their text colours from it. Compiled in.
//
// Indexes 0, 1 and 2 are the groups "other women", "other men" and
// "unclassified"; 3..28 are the individual characters.
#include <cstdint>

namespace talvenia::engine {

constexpr std::uint32_t kSpeakerCount = 29;

// The speaker's name; "unknown" for an index of 29 or more.
const char* GetSpeakerName(std::uint32_t index);
// Flags of the settings pages; an index of 29 or more reports and gives 0.
std::uint8_t IsSpeakerListed(std::uint32_t index);
std::uint8_t IsSpeakerVoiced(std::uint32_t index);
std::uint8_t IsSpeakerColourable(std::uint32_t index);
// The default text colour (a Windows colour value, red in the low byte; top
// byte 0); an index of 29 or more reports and gives 0xFFFFFF.
std::uint32_t GetSpeakerColour(std::uint32_t index);
inline std::uint32_t GetSpeakerDefaultColour(std::uint32_t index) {
    return GetSpeakerColour(index);
}
// The first index whose name or one of its alternative names equals name
// (whole text), else -1; null gives -1.
int FindSpeaker(const char* name);
// True when the null-terminated list holds name; false for a null name or list.
bool IsNameInList(const char* name, const char* const* list);

}  // namespace talvenia::engine
