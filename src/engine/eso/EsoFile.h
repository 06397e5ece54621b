#pragma once
// Eso files: named compositions, each a timeline of commands on numbered
// objects (layout below, all little-endian). The reader loads a whole file
// into one EsoTrack and selects one composition by name.
//
//   0   33 bytes  prefix (kept, not interpreted)
//   33  u32       magic 0x004F5345 ("ESO\0")
//   37  3 x u32   unused, except the word at 45, which must be non-zero
//   49  u32       unused
//   53  u32       composition count N, then N compositions:
//     +0 char[64] name, +68 u32 command count C, +84 f32 length (s),
//     +88 i32 width, +92 i32 height, then command blocks: a u32 length L
//     (counted from L's own first byte) and whole commands, until C
//     commands are read. A command is i32 object, f32 start (s), i32
//     opcode, f32 end (s), then the payload of the opcode's format.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lib/file/File.h"
#include "platform/os/File.h"

namespace talvenia::engine {

// Read results.
enum EsoReadError : int {
    ESO_READERR_NONE = 0,
    ESO_READERR_OPEN = -1,
    ESO_READERR_READ = -2,
    ESO_READERR_TYPENONE = -3,
    ESO_READERR_MEMORY = -4,
    ESO_ERROR_SIZENOMATCH = -5,
    ESO_ERROR_SEEK_OVER = -6,
    ESO_ERROR_READMEMORY = -7,
    ESO_ERROR_PARAM_INVALID = -8,
    ESO_ERROR_FILE_BREAK = -9,
    ESO_ERROR_NONE_COMP = -10,
};

// The name of a read result; "UNKNOWN" for any other value.
const char* EsoErrorName(int result);

constexpr std::uint32_t kEsoMagic = 0x004F5345;
constexpr int kEsoPrefixSize = 33;
constexpr int kEsoCompositionHeaderSize = 96;
constexpr int kEsoCommandHeaderSize = 16;
constexpr int kEsoPayloadSize = 260;
constexpr int kEsoLastOpcode = 62;
// Object indexes as stored in a file stay below this (the renumbering table).
constexpr int kEsoMaxFileObjects = 8000;
constexpr const char* kEsoDefaultArchive = "Info010.vosk";

// Payload formats by opcode.
enum class EsoPayload : std::uint8_t {
    None,         // opcode 0 and above 62: nothing is read
    Object,       // 124
    Name,         // 260
    Keys8,        // 72: two keys of eight floats, trailer
    Tangents,     // 96: two keys of eight, two tangents of three, trailer
    Keys6,        // 56: two keys of six floats, trailer
    Sound,        // 12
    Fourteen,     // 64
    Eighteen,     // 80
    PairedFive,   // 56
    Visibility,   // 8
    Marker,       // 4
    FiveIntegers  // 20
};
EsoPayload EsoPayloadOf(int opcode);
// The bytes a payload format takes in the file.
int EsoPayloadBytes(EsoPayload format);

// Offsets in the object payload (opcode 1).
namespace eso_object {
constexpr int kHold = 0, kInstanceStart = 8, kInstanceEnd = 12, kWidth = 20, kHeight = 24,
              kKind = 28, kComposition = 32, kName = 36, kBlend = 100, kAlpha = 104, kRed = 108,
              kGreen = 112, kBlue = 116, kFlags = 120;
constexpr int kNameSize = 64;
}  // namespace eso_object

struct EsoCommand {
    std::int32_t object = -1;
    float start = 0;
    std::int32_t opcode = 0;
    float end = 0;
    // The payload as read (zero beyond the format's size); names are
    // zero-terminated within their field.
    std::array<std::uint8_t, kEsoPayloadSize> payload{};

    float F(int offset) const { return Get<float>(offset); }
    std::int32_t I(int offset) const { return Get<std::int32_t>(offset); }
    std::uint32_t U(int offset) const { return Get<std::uint32_t>(offset); }
    const char* Text(int offset) const {
        return reinterpret_cast<const char*>(payload.data() + offset);
    }
    void SetI(int offset, std::int32_t v) { std::memcpy(payload.data() + offset, &v, sizeof v); }
    void SetF(int offset, float v) { std::memcpy(payload.data() + offset, &v, sizeof v); }

private:
    template <class T>
    T Get(int offset) const {
        T v{};
        if (offset >= 0 && offset + static_cast<int>(sizeof(T)) <= kEsoPayloadSize)
            std::memcpy(&v, payload.data() + offset, sizeof v);
        return v;
    }
};

struct EsoComposition {
    char name[64] = {};
    std::uint32_t unused64 = 0;
    std::uint32_t commandCount = 0;
    std::uint32_t unused72[3] = {};
    float length = 0;  // seconds
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<EsoCommand> commands;
};

struct EsoVector3 {
    float x = 0, y = 0, z = 0;
};

// One loaded file inside a player.
struct EsoTrack {
    std::vector<EsoComposition> compositions;
    int selected = -1;        // index into compositions, -1 = none
    char fileName[263] = {};  // base name and extension of the last read
    char search[256] = {};    // name substitution lists, empty = off
    char replace[256] = {};
    int roleMarkersA = 0;
    int roleMarkersB = 0;
    bool anyHitObject = false;

    // The player's fields.
    EsoVector3 basePosition;
    EsoVector3 baseScale;
    int startFrame = 0;
    int length = 0;
    int frame = 0;
    bool mirror = false;

    EsoComposition* Selection() {
        return selected >= 0 && selected < static_cast<int>(compositions.size())
                   ? &compositions[static_cast<std::size_t>(selected)]
                   : nullptr;
    }
    const EsoComposition* Selection() const { return const_cast<EsoTrack*>(this)->Selection(); }
};

void EsoTrackInit(EsoTrack* track);
void EsoTrackRelease(EsoTrack* track);
// Selects the first composition named name (case-sensitive); no match
// leaves the selection. Counts the role markers again either way.
EsoComposition* EsoTrackSelectComposition(EsoTrack* track, const char* name);
void EsoCountRoleMarkers(EsoTrack* track);

// The reader record: a loose file or an archive member, each owned, and the
// window of the eso data in it. Reading goes through the loose file when one
// is open, else through the member.
struct EsoSource {
    os::ScopedHandle file;
    std::uint64_t base = 0;  // where the eso data starts in the file
    std::uint64_t size = 0;  // bytes of eso data
    std::uint8_t prefix[kEsoPrefixSize] = {};
    char path[260] = {};
    CArchiveReader member;

    os::FileHandle Handle() const { return file.Valid() ? file.Get() : member.GetHandle(); }
};

void EsoSourceInit(EsoSource* source);
void EsoSourceClose(EsoSource* source);
void EsoSourceRelease(EsoSource* source);
int EsoSourceOpen(EsoSource* source, const char* path);
// A loose file at path when one exists, else the member named by path's
// base name from archive (kEsoDefaultArchive when null or empty).
int EsoSourceRead(EsoSource* source, const char* path, EsoTrack* track, const char* composition,
                  const char* archive);
int EsoSourceReadFile(EsoSource* source, const char* path, EsoTrack* track,
                      const char* composition);
int EsoSourceReadArchive(EsoSource* source, const char* archive, const char* path, EsoTrack* track,
                         const char* composition);
// Parses from the source's current position.
int EsoSourceParse(EsoSource* source, EsoTrack* track, const char* composition);

// Applies the track's search and replace lists to a file name from data.
void EsoSubstituteName(const EsoTrack& track, char* name, std::size_t capacity);

}  // namespace talvenia::engine
