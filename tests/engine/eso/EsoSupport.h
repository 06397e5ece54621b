/*
 * Short builders for the command and composition records of an Eso file, and a reader that takes
 * such a file straight into a track without a player.
 */
#pragma once
// Eso files for the tests: written to a temporary folder and read back.
#include <string>

#include "engine/eso/EsoFile.h"
#include "fixtures/Bytes.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/TempDir.h"
#include "fixtures/Namespace.h"

namespace talvenia::fixtures {

inline EsoCommandRecord Cmd(std::int32_t object, float start, std::int32_t opcode, float end,
                            Bytes payload) {
    return {object, start, opcode, end, std::move(payload)};
}

// The object command is opcode 1 with start and end at 0; the payload says what kind of object it
// is.
inline EsoCommandRecord ObjectCmd(std::int32_t object, const EsoObjectPayload& p = {}) {
    return Cmd(object, 0, 1, 0, EsoObject(p));
}

inline EsoCompositionRecord Comp(std::string name, std::vector<EsoCommandRecord> commands,
                                 float length = 1) {
    EsoCompositionRecord c;
    c.name = std::move(name);
    c.commands = std::move(commands);
    c.length = length;
    return c;
}

// Writes the bytes as dir/name and reads them into track.
inline int ReadEsoBytes(const TempDir& dir, const Bytes& bytes, engine::EsoTrack* track,
                        const char* composition, const std::string& name = "test.eso") {
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    engine::EsoSource source;
    engine::EsoSourceInit(&source);
    // The result is kept so that the source is released after a failed read too, before the caller
    // sees the code.
    const int r = engine::EsoSourceReadFile(&source, path.c_str(), track, composition);
    engine::EsoSourceRelease(&source);
    return r;
}

}  // namespace talvenia::fixtures
