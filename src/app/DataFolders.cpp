/*
 * Forwards each folder as a null-terminated string to its own setter, keeping no copy here.
 */
#include "app/DataFolders.h"

#include "lib/archive/ArchiveMember.h"

namespace talvenia::app {

void PublishHdDataFolder(const std::string& folder) {
    SetHdDataFolder(folder.c_str());
}

void PublishCdDataFolder(const std::string& folder) {
    SetCdDataFolder(folder.c_str());
}

}  // namespace talvenia::app
