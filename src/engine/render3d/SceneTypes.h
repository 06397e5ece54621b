#pragma once
// The records of a scene as its file stores them (places, route nodes,
// cameras, script keys) and the limits the reader holds a file to.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace talvenia::engine {

// One 40-byte key of a key-frame script.
struct SRenderScriptKey {
    std::uint32_t command = 0;  // an index into the command table of the script's owner
    float duration = 0;         // milliseconds
    std::int32_t param0 = 0;    // acceleration mode, or the step interval in ms
    std::uint32_t param1 = 0;
    float param2 = 0, param3 = 0, param4 = 0, param5 = 0;
    std::uint32_t param6 = 0, param7 = 0;
};
static_assert(sizeof(SRenderScriptKey) == 40);

// Command table sizes: a key numbering a command past its table is refused
// when its file is read.
constexpr std::uint32_t kCameraCommandCount = 5;
constexpr std::uint32_t kObjectCommandCount = 11;
constexpr std::uint32_t kTextureCommandCount = 4;

struct SScenePoint {
    std::uint32_t nameLength = 0;  // including the terminator; 0 without a name
    std::string name;
    std::array<std::uint8_t, 244> stat{};
    std::array<std::uint8_t, 164> prm1{};
    std::array<std::uint8_t, 164> prm2{};
    float position[3] = {0, 0, 0};
};

constexpr std::uint32_t kMaxNodeLinks = 8;
struct SSceneNode {
    std::uint32_t stat[4] = {0, 0, 0, 0};  // the fourth: the link count
    std::array<std::array<std::uint8_t, 12>, kMaxNodeLinks> links{};
};

struct SRenderCameraEntry {
    std::string name;
    float eye[3] = {0, 0, 0};
    std::vector<SRenderScriptKey> eyeKeys;
    float angles[3] = {0, 0, 0};  // pitch, yaw, roll in degrees
    std::vector<SRenderScriptKey> angleKeys;
};

// The PROJ block: 176 bytes, of which the renderer reads the first 58.
constexpr std::uint32_t kProjBlockSize = 176;
struct SProjBlock {
    float fieldOfView, nearPlane, farPlane;
    float maxPitch, minPitch, minDistance, maxDistance;
    std::int32_t fogEnabled;
    std::uint32_t fogColour;
    float fogStart, fogEnd;
    std::uint32_t colour;
    std::int32_t bloomEnabled;
    std::uint16_t bloomRadius, bloomAddAlpha, bloomBaseAlpha;
};

// Text limits of the fields (a text must be shorter).
constexpr std::uint32_t kMaxImageNameLength = 512;
constexpr std::uint32_t kMaxMaterialNameLength = 256;
constexpr std::uint32_t kMaxPathTextLength = 260;

// Versions up to this one carry 32 reserved bytes at the start of SCEN and MAP.
constexpr std::uint32_t kLastReservedVersion = 0x10001;
constexpr std::uint32_t kReservedBytes = 32;

// The digests of the MD5 chunk, in the order of their index.
constexpr int kDigestCount = 8;
enum SceneDigest : int {
    kDigestVersion = 0,
    kDigestScene,
    kDigestElements,
    kDigestObjects,
    kDigestSurfaces,
    kDigestTextures,
    kDigestMap,
    kDigestInfo,
};

}  // namespace talvenia::engine
