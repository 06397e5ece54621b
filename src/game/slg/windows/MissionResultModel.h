#pragma once
// What the mission result screen computes before it animates: the rank of
// the mission from its turns, the MVP, the pictures of the MVP, the boards'
// element and timeline tables, and the figure a count-up shows.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game::slg {

inline constexpr std::int32_t kMissionResultElements = 21;

struct SMrRect {
    std::int32_t left, top, right, bottom;
};
struct SMrElement {
    std::int32_t texture;
    bool additive;
    std::int32_t sound;  // -1 none
    SMrRect dest;
    SMrRect src;
    std::int32_t figureX, figureY;  // -1: no figure
};
const SMrElement& MissionResultElement(std::int32_t element);

enum EMrKind : std::int32_t {
    kMrPicture = 1,
    kMrFigureA = 3,
    kMrFigureB = 5,
    kMrRank = 9,
};
struct SMrStep {
    std::int32_t start;  // ms of the clock
    std::int32_t element;
    std::int32_t kind;       // draw flags
    std::int32_t params[4];  // duration, count-up time, start offset x, y
};
const SMrStep& MissionResultStep(std::int32_t step);

// {portrait, name} pictures of story index (signed 16 bits); -1 for a
// character the screen has no pictures for.
struct SMvpPictures {
    std::int32_t portrait;
    std::int32_t name;
};
SMvpPictures MvpPictureTable(std::int32_t storyIndex);

// Cell of digit d (0-9) in style A (0) or B (1) of the digit texture.
SMrRect MissionDigitCell(std::int32_t style, std::int32_t digit);
SMrRect MissionRankLetter(std::int32_t rank);

// The rank 0-3 of missionId with its turns from the table of the current
// difficulty; a forced rank 1-4 replaces it by forced - 1. Failures are
// reported and returned.
HRESULT GetRunk(std::int32_t missionId, std::uint32_t turns, std::int32_t forcedRank,
                std::int32_t* rank);
// Story index of the MVP: the player character of that display name, or the
// one with most defeats (ties to the smaller story index); 0 for none.
std::int32_t GetCalcMVPCharaID(const char* name);

// The figure a count-up shows: the motion's value while it runs, the figure
// itself once finished (a float cannot hold every figure above 2^24).
std::int32_t MissionCountUpShown(float motionValue, std::int32_t figure, bool finished);

}  // namespace talvenia::game::slg
