// The save records of characters, beasts, skill references and the small
// saved tables are read back from the player's save files: outside input.
// Beast 1's skill set holds three skills, so references resolve.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/data/BuildingTables.h"
#include "game/data/GameTables.h"
#include "game/data/SkillBullet.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/hash/Crc16.h"

namespace talvenia::game {

namespace {

// A skill record with empty strings (a zero byte is stored as itself).
std::vector<std::uint8_t> SkillRecord(std::uint32_t localId, std::uint32_t type) {
    std::vector<std::uint8_t> r(316, 0);
    auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&r[at], &v, 4); };
    put(0, localId);
    put(4, localId);
    put(8, 39);             // the name, its full capacity
    put(52 + 3 * 4, 3);     // maximum uses
    put(52 + 9 * 4, type);  // type
    put(296, 15);           // the animation name
    const std::uint16_t crc = Crc16Update(r.data(), r.size(), nullptr);
    r.push_back(static_cast<std::uint8_t>(crc >> 8));
    r.push_back(static_cast<std::uint8_t>(crc));
    return r;
}

const bool kSkillsLoaded = [] {
    std::vector<std::uint8_t> table(16, 0);
    for (std::uint32_t id = 1; id <= 3; ++id) {
        const std::vector<std::uint8_t> r = SkillRecord(id, id);
        table.insert(table.end(), r.begin(), r.end());
    }
    const std::string path = WriteFuzzFile("skills.bin", table.data(), table.size());
    lib::CArchiveReader reader;
    if (lib::OpenLooseFile(&reader, path.c_str()) != S_OK || SkillSet(0).Load(reader, 0) != S_OK)
        __builtin_trap();
    return true;
}();

template <class F>
void ReadWith(const std::string& path, F&& read) {
    lib::CRWFile file;
    if (file.Open(path.c_str(), true, false, false) == S_OK)
        (void)read(file.GetHandle());  // a fuzzer looks for crashes, not answers
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("save.bin", data, size);
    ReadWith(path, [](os::FileHandle h) { return CCharaInfo().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CGodBeastInfo().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CSkillInfo().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CSkillRef().ReadSave(h, 1); });
    for (const std::uint32_t version : {kSkillBulletVersion, kSkillBulletVersionOld})
        ReadWith(path, [&](os::FileHandle h) {
            if (SkillBullet().Create() != S_OK)
                __builtin_trap();
            return SkillBullet().ReadSave(h, version);
        });
    ReadWith(path, [](os::FileHandle h) { return CSorvane().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CSkillSorvane().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CBuilding().ReadFromSave(h); });
    ReadWith(path, [](os::FileHandle h) { return CArchitect().ReadFromSave(h); });
    return 0;
}

}  // namespace talvenia::game
