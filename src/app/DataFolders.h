#pragma once
// Hands the folders read at start-up to the libraries that build paths from
// them (kept apart from AppGlobals.h, whose globals share their names).
#include <string>

namespace talvenia::app {

void PublishHdDataFolder(const std::string& folder);
void PublishCdDataFolder(const std::string& folder);

}  // namespace talvenia::app
