#pragma once
// The environment of a run, prepared before the main window exists: the
// per-user folder and the log in it, the executable's folder and version,
// the machine information in the log, the installation folders, the
// desktop's display mode and the save folder.
//
// Folders here are native paths ('/'); each global folder ends with '/'.
#include <cstdint>
#include <string>

#include "app/ShellServices.h"

namespace talvenia::app {

// The installation-folder file's key is product::kInstallKey.
// Environment variables that override the file's values.
constexpr char kInstallEnv[] = "TALVENIA_INSTALL_FOLDER";
constexpr char kHdEnv[] = "TALVENIA_HD_FOLDER";
constexpr char kCdEnv[] = "TALVENIA_CD_FOLDER";

bool PrepareEnvironment(IStartUpServices& s);
// Install, HD and CD into InstallFolder, HdDataFolder, CdDataFolder.
bool ReadInstallFolders();
bool GetExeFolder();
bool BuildSaveFolderPath();
bool PrepareSaveFolder();
// The per-user folder "<documents>/Dorv/Talvenia"; empty without a
// documents folder.
std::string UserFolderPath();
// Creates every missing folder of a native path ('/' separates); a
// component that is a file fails, with a box saying why (tell), or only the
// reason logged for a caller that shows a box of its own.
bool CreateFolderPath(const char* path, bool tell = true);
void LogMachineInfo();
void LogFolders();
bool DetectCpuFeatures(std::uint32_t* word);

}  // namespace talvenia::app
