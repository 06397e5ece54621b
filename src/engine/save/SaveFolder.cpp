/*
 * Builds save paths by joining names straight onto the stored folder, so a non-empty folder must
 * already end in a separator.
 */
#include "engine/save/SaveFolder.h"

#include <cstdio>

#include "lib/base/ProductInfo.h"

namespace talvenia::engine {

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetSaveFolderPath(const std::string& folder) {
    Folder() = folder;
}

const std::string& SaveFolderPath() {
    return Folder();
}

std::string SettingsFilePath() {
    return Folder() + product::kInternalName + ".bin";
}

std::string SaveSlotFilePath(std::uint32_t slot) {
    char name[64];
    // Pads to four digits: slot 7 gives "_0007", 12345 stays whole.
    std::snprintf(name, sizeof name, "%s_%04u.bin", product::kInternalName, slot);
    return Folder() + name;
}

}  // namespace talvenia::engine
