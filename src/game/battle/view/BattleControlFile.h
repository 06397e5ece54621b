#pragma once
// Battle control files: compiled scripts naming the eso files and
// compositions of one fighter's animation, with its sounds, fades, shakes,
// trigger flags and step markers. The reader turns them into records and
// fills an eso player's sequence (entries and tracks) from them.
#include <cstdint>
#include <string>
#include <vector>

namespace talvenia::engine {
class CTestESOPlay;
}

namespace talvenia::game::battle {

inline constexpr int kControlTextSize = 256;  // id-4 texts, terminator included

struct SEsoControlRecord {
    std::int32_t id = 0;
    std::int32_t start = 0;
    std::int32_t span = 0;
    // In parameter order: id 4 x, y, z, flag; id 5 slot; id 6, 7, 13, 14 the
    // value; id 8 layer and four colours; id 9 three shake values; ids 10 to
    // 12 the trigger flag (11 +200, 12 +400); ids 2, 3 the value.
    std::int32_t values[5] = {};
    // id 4: eso file, composition, find words, replacement words; id 5 the
    // sound name; id 15 its three texts.
    std::string texts[4];
    std::int32_t track = -1;  // id 4: its track of the player
};

struct SEsoControlHeader {
    std::int32_t valueA = -1;
    std::int32_t valueB = -1;
    std::int32_t esoCount = 0;
    std::vector<SEsoControlRecord> records;
};

// Parses the three sections of a loaded control script into records; the
// records of a command whose block leaves the parameter section, or whose
// id-4 text is 256 bytes or more, are dropped whole.
void ParseControlCommands(const std::uint8_t* code, std::uint32_t codeSize,
                          const std::uint8_t* data, std::uint32_t dataSize,
                          SEsoControlHeader* header);

// 0 read with every eso file; -2 the member cannot be opened; -1 not a valid
// control script, no record, or an eso file missing and abort chosen in the
// box that asks (retry reads it again, ignore plays "Dammy.eso"). The box
// is asked once per eso file: a later record of a file answered abort or
// ignore takes that answer without asking. The player's sequence is
// replaced either way.
int ReadEsoControlFile(const char* path, engine::CTestESOPlay* play, SEsoControlHeader* header);
// ResetBattleViewState forgets the answers: the next failure of each file
// asks again.

}  // namespace talvenia::game::battle
