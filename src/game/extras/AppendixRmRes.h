#pragma once
// The scenes of the recollection: four pages of 15, 15, 15 and 4 scenes,
// each replayed from the scenario "rm" at its label "rm000" to "rm048".
#include <cstdint>

namespace talvenia::game {

struct SRmScene {
    std::uint32_t id;  // 0..48, also the bit of the global save's scene sets
    std::uint32_t unused;
    const char* scenario;
    const char* label;
    const char* title;  // code page 932
};
struct SRmPage {
    std::uint32_t count;
    const SRmScene* scenes;
};
struct SRmTable {
    std::uint32_t pageCount;
    const SRmPage* pages;
};

// Index 0 gives the table; any other is reported and gives null.
const SRmTable* GetRecollectionTable(std::uint32_t index);

}  // namespace talvenia::game
