#pragma once
// The points and nodes of a map scene as the place model takes them: the
// scene's 592-byte point and 112-byte node records, the point's name held as
// its length and an owned text where the scene keeps a pointer.
#include <cstdint>
#include <string>
#include <vector>

namespace talvenia::game::slg {

struct SScenePoint {
    std::uint32_t nameLength = 0;   // +0
    std::string name;               // +4 (empty: no name text)
    std::uint16_t pointNumber = 0;  // +8
    std::uint16_t reserved10 = 0;
    std::uint32_t kindOwner = 0;  // +12: kind in the high half, owner in the low
    std::uint16_t valueC = 0;     // +16
    std::uint16_t reserved18 = 0;
    std::uint32_t valueDE = 0;        // +20: D high, E low
    std::int32_t capacity = 0;        // +24
    std::int32_t valueV = 0;          // +28
    std::int32_t ip = 0;              // +32
    std::uint16_t artifactSlots = 0;  // +36
    std::uint16_t pairs[16] = {};     // +38: pair i is words 2i, 2i + 1
    std::uint16_t reserved70 = 0;
    std::int32_t values[8] = {};  // +72
    std::uint16_t neighbourIndex[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // +104
    std::uint8_t reserved120[132] = {};
    std::int32_t blocks[2][41] = {};  // +252: the two nine-value blocks lead each
    float position[3] = {};           // +580
};

struct SSceneNode {
    std::int32_t linkFlags = 0;  // +0
    std::int32_t endA = 0;       // +4
    std::int32_t endB = 0;       // +8
    std::int32_t pathCount = 0;  // +12
    float path[8][3] = {};       // +16
};

// What a scene's information record hands the place model.
struct SMapScene {
    std::string name;
    std::vector<SScenePoint> points;
    std::vector<SSceneNode> nodes;
};

}  // namespace talvenia::game::slg
