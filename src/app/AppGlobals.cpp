#include "app/AppGlobals.h"

namespace talvenia::app {

platform::WindowHandle MainWindow = nullptr;
std::uint32_t MainThreadId = 0;
std::string UserFolder;
std::string ExeFolder;
std::string InstallFolder;
std::string HdDataFolder;
std::string CdDataFolder;
std::string SaveFolder;
std::uint32_t ExeVersion = 0xFFFFFFFFu;
bool MultiUser = false;
window::DisplayMode DesktopDisplayMode;
std::uint32_t CpuFeatures = 0;
bool CheatMode = false;
bool BootFlag = false;
std::uint32_t AppStateFlags = 0;
bool Active = false;
bool JustActivated = false;
std::uint32_t MouseActive = 0;
std::int32_t KeepAwakeCountdown = 1000;
std::uint32_t FrameTimeOverride = 0;
bool PlayTimeCounting = false;
bool SkipMode = false;
bool AutoMode = false;
bool ForceSkip = false;

void ResetAppGlobals() {
    MainWindow = nullptr;
    MainThreadId = 0;
    UserFolder.clear();
    ExeFolder.clear();
    InstallFolder.clear();
    HdDataFolder.clear();
    CdDataFolder.clear();
    SaveFolder.clear();
    ExeVersion = 0xFFFFFFFFu;
    MultiUser = false;
    DesktopDisplayMode = {};
    CpuFeatures = 0;
    CheatMode = false;
    BootFlag = false;
    AppStateFlags = 0;
    Active = false;
    JustActivated = false;
    MouseActive = 0;
    KeepAwakeCountdown = 1000;
    FrameTimeOverride = 0;
    PlayTimeCounting = false;
    SkipMode = false;
    AutoMode = false;
    ForceSkip = false;
}

}  // namespace talvenia::app
