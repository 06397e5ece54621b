#pragma once
// What the god beast screens' targets share: the input's parts after the
// first are the beast's save form and the archives the screen reads; beast
// 1's skill set and sorvane list come from the skill archive among them.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFile.h"
#include "game/data/CharaInfo.h"
#include "game/data/GameTables.h"
#include "game/data/SkillBullet.h"
#include "game/data/SkillInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"

namespace talvenia::game {

// Writes part 1 as the beast's save form and parts 2, 3 ... as the archives
// named, in order, into a fresh data folder for target; reads the skill
// tables (either may be missing or damaged: the beast then reads without
// skills) and makes chara character 1 ("Chara01") with the beast read from
// the save form.
inline void LoadFuzzBeast(const std::string& target, const std::vector<std::string_view>& parts,
                          std::initializer_list<const char*> archives, CCharaInfo& chara) {
    const std::string folder = FreshFuzzFolder(target) + "/";
    WriteFuzzFile(target + "/beast.bin", parts.size() > 1 ? parts[1] : std::string_view());
    std::size_t part = 2;
    for (const char* archive : archives) {
        if (part < parts.size())
            WriteFuzzFile(target + "/" + archive, parts[part]);
        ++part;
    }
    lib::ResetArchiveState();
    lib::SetHdDataFolder(folder.c_str());
    (void)SkillSet(0).LoadTableFromArchive("Skill01.bin", 0);
    (void)SkillSorvaneList(0).LoadTableFromArchive("SkillSorvane01.bin", 0);
    (void)SkillBullet().Create();
    chara.SetNumber(1);
    chara.SetDataName("Chara01");
    chara.SetFlagsA(1 | 2);
    lib::CRWFile file;
    if (Succeeded(file.Open((folder + "beast.bin").c_str(), true, false, false)))
        (void)chara.GetBeastInfoAddress()->ReadFromSave(file.GetHandle());
}

}  // namespace talvenia::game
