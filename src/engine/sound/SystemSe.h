#pragma once
// The six system sounds of the user interface, entries 0..5 of "k0000.bin"
// in the data folder, each in a list of three voices so that it can
// overlap itself twice. Menus and windows request one by index (0 focus,
// 1 decision, 2 cancel, 3 a dialog or popup opens), at most one a frame;
// the main loop plays it after the task frame.
#include <cstdint>

namespace talvenia::engine {

constexpr std::uint32_t kStaticSeCount = 6;
constexpr std::int32_t kStaticSeVoices = 3;

// With sound unavailable true and nothing loaded. A sound that cannot be
// loaded is left empty and only logged; false when the set cannot be made.
bool LoadStaticSeSet();
// Stops and frees the set; a queued request is dropped.
void ReleaseStaticSeSet();
// false for an index of 6 or more; true without playing while sound is
// unavailable or the system channel is off. The system volume is read at
// every play.
bool PlayStaticSe(std::uint32_t index);
// Queues index 0..5 unless one is queued this frame; false outside.
bool RequestSystemSe(std::int32_t index);
// Plays the queued sound and clears the queue; called once a frame.
bool PlayQueuedSystemSe();

}  // namespace talvenia::engine
