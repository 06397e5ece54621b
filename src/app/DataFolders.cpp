#include "app/DataFolders.h"

#include "lib/archive/ArchiveMember.h"

void PublishHdDataFolder(const std::string& folder) {
    SetHdDataFolder(folder.c_str());
}
