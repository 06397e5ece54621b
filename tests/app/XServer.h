/*
 * Finds tools on PATH, starts child processes with their output captured in a file, and runs an
 * Xvfb server for its object's lifetime. Start launches the server through Spawn and blocks until
 * a display number arrives over a pipe, so Display is empty before that. The destructor ends the
 * server, so the object must outlive the programs drawing on it.
 */
#pragma once
// A private X server for the tests that run a program in real windows, and
// the tools they start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/os/Process.h"

extern char** environ;

namespace talvenia::app::apptest {

inline bool OnPath(const std::string& tool) {
    std::stringstream path(os::GetEnvironment("PATH"));
    for (std::string dir; std::getline(path, dir, ':');)
        if (!dir.empty() && ::access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts argv[0] (looked up on PATH) with its output going to outPath.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& outPath) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the open of descriptor 1: stderr then shares the file and its offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// A private X server on a free display it picks itself (-displayfd).
class CXvfb {
public:
    bool Start(const std::string& logPath) {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        // The child inherits the pipe's write end under the same number.
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp", "-noreset"},
                     logPath);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Waits up to 20 seconds per byte; "99" and a newline give ":99". With the parent's write
        // end closed, a server that dies early yields end of file.
        while (pid_ > 0 && ::poll(&p, 1, 20000) == 1) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty())
            return false;
        display_ = ":" + number;
        return true;
    }
    ~CXvfb() {
        // Without this guard, kill on -1 would signal every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            WaitFor(pid_, std::chrono::seconds(5));
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace talvenia::app::apptest
