// The skill editor's file: the input is a ".sk" file read into a working
// copy as Load does; a record read whole fills the rows (values outside
// their tables reported), is written back as Apply does and copied as the
// clipboard line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "FuzzReports.h"
#include "game/battle/debug/SkillDebugDialog.h"
#include "platform/os/File.h"

namespace talvenia::game::battle {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFileAt("skill/input.sk", data, size);
    os::ScopedHandle file(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                         os::FileDisposition::OpenExisting));
    CSkillInfo working;
    if (file.Get() == os::kInvalidFile || Failed(working.ReadFromSave(file.Get())))
        return 0;
    std::vector<SSkillRow> rows = MakeSkillRows();
    FillSkillRows(rows, working);
    for (const SSkillRow& row : rows)
        (void)SkillRowValueText(row);
    ApplySkillRows(rows, working);
    const std::string line = SkillClipboardText(rows);
    if (line.size() > 1023)
        __builtin_trap();
    (void)working.CheckConsistency();
    return 0;
}

}  // namespace talvenia::game::battle
