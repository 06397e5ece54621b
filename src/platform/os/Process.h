#pragma once
// The calling thread and process, and the per-user folders.
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenia::os {

// The system id of the calling thread (stable for the thread's life).
std::uint32_t GetCurrentThreadId();

// Reads an environment variable; empty when unset.
std::string GetEnvironment(const char* name);

// The folder that stands where the user's documents folder stood: the XDG
// data folder ($XDG_DATA_HOME, else $HOME/.local/share). No final separator.
// Empty when neither variable gives an absolute path.
std::string GetDocumentsFolder();

// Full path of the running executable; empty on failure.
std::string GetExecutablePath();

// Writes text to standard error as it stands: the console trace and the
// messages of a start that fails before any window exists.
void WriteStandardError(std::string_view text);

// Textures and pictures of 256 KiB and more each get a mapping of their own
// for the whole run: freed, their memory goes back to the system at once,
// and a fresh one is taken page by page as it is drawn into. (The allocator
// would otherwise raise that bound after the first large free and serve
// later pictures from its heap, cleared and kept.) Call before any thread.
void ConfigureHeap();

// Ends the process at once, as a crash or a power cut would: no clean-up,
// no flush (the crash tests of the safe writer stop a save this way).
[[noreturn]] void KillCurrentProcess();

}  // namespace talvenia::os
