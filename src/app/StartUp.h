#pragma once
// The program's life from its entry to its exit: one instance only, start-up,
// the command-line option, the main loop and the exit error.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ShellServices.h"

namespace talvenia::app {

// The single-instance name (lock and socket) and the main window's class.
constexpr char kInstanceName[] = "DorvCorp|TalveniaKR4417|{6B1E0C52-93A4-4F7D-B2C8-5D0A7E13F964}";

enum class CommandOption { None, Setting, Boot, Cheat };

// Only the first argument counts, compared with its letter case; an
// accepted option logs "command line option : <opt>".
CommandOption ReadCommandOption(const std::vector<std::string>& args);

// Asks the instance running with its lock in folder, up to 7 times 500 ms
// apart, to show its window. A copy that does not answer within a second
// (stopped, or hung) is not asked again: a box says so.
bool ActivateRunningInstance(const std::string& folder, const char* name);

// The settings-only run (option "setting"): no main window. False when the
// settings could not be saved.
bool RunSettingsOnly(IStartUpServices& s);

// Why no instance lock could be made anywhere: the system error and the
// last folder tried.
struct SInstanceLockFailure {
    std::uint32_t error;
    std::string folder;
};

// True when the main loop may run. args are the arguments after the program.
// With noLock, start-up ends with a box, a log line and an exit error as
// soon as the log is open.
bool StartUp(const std::vector<std::string>& args, IShellServices& s,
             const SInstanceLockFailure* noLock = nullptr);

// The entry: returns the exit code (0 when start-up failed or another copy
// runs).
int WinMain(const std::vector<std::string>& args, IShellServices& s);

}  // namespace talvenia::app
