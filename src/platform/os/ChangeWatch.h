#pragma once
// Change notification for files the program reads again and again: a count
// that steps whenever anything changes in a watched file or its folder, so
// that a reader who saw a file while the count stood at a value knows,
// while it still stands there, that the file at that path is the same,
// without a status query of the path.
#include <cstdint>

namespace talvenia::os {

// Watches the file at path as written and the folder that holds it, and
// returns the change count to compare later; 0 when no watch can be set
// (no notification, the watch limit reached, a path that exists only
// under another letter case): the caller then checks the file as before.
// Take it before reading the file's identity: a change after it steps it.
std::uint64_t WatchFile(const char* path);

// True while no watched file or folder changed since WatchFile returned
// count (nonzero). A change made before this call returns, by this process
// or any other on this machine, is seen; a folder moved above the watched
// one, or a file on a network share changed by another machine, is not.
bool UnchangedSince(std::uint64_t count);

// Every watch removed, so that a run (a test, a fuzz input) leaves none for
// the next; no count taken before it is unchanged any longer.
void DropWatches();

}  // namespace talvenia::os
