#pragma once
// Where the settings file and the saves live. The application shell sets
// the save folder at start-up (a path ending in a separator).
#include <cstdint>
#include <string>

namespace talvenia::engine {

void SetSaveFolderPath(const std::string& folder);
const std::string& SaveFolderPath();

// "<save folder>TalveniaKR4417.bin"
std::string SettingsFilePath();
// "<save folder>TalveniaKR4417_%04u.bin"; slot 0 is the global save.
std::string SaveSlotFilePath(std::uint32_t slot);

}  // namespace talvenia::engine
