#pragma once
// The movie task and the program's one movie player. The task opens a
// numbered movie from the data folder, lets the player skip it where it is
// allowed and ends itself when the movie is over; the global functions let
// the main window pause, resume, re-open and close the movie around focus
// changes, the switch between window and full screen, and closing.
//
// Main thread only.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::gpu {
class Device;
}  // namespace talvenia::gpu

namespace talvenia::engine {

class DShowRender;
struct SScreenFit;

class CTWork_Movie : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_Movie"; }
    std::uint32_t number = 0;
    std::uint8_t skippable = 0;
};

// The keys that skip a skippable movie.
constexpr std::uint32_t kMovieSkipMask = 0x1183;

// The player, null when no movie is open.
extern DShowRender* g_pMoviePlayer;

// The window the player and its message boxes belong to.
void SetMovieOwnerWindow(platform::WindowHandle window);

// Creates the task in slot under parent: E_FAIL when the node or its work
// cannot be made.
HRESULT CreateMovieTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t number, bool skippable);
TaskResult MovieOpen(CTaskInfo* task);
TaskResult MoviePlaying(CTaskInfo* task);
TaskResult MovieSkipped(CTaskInfo* task);
TaskResult MovieEnd(CTaskInfo* task);
TaskResult MovieRelease(CTaskInfo* task);

bool IsMoviePlaying();
// Stops a playing movie, closes and deletes the player.
void CloseMoviePlayer();
// Stops a playing movie / starts a stopped one again (focus loss and gain).
void PauseMoviePlayer();
void ResumeMoviePlayer();
// Around the switch between window and full screen: the player keeps its
// position and volume, then plays on in the new letterbox rectangle.
void MovieBeforeModeSwitch();
HRESULT MovieSetScreenFit(const SScreenFit& fit);

// Once a frame after the virtual screen was drawn into the window: moves
// the player on by the frame's time and draws its picture over the frame.
HRESULT DrawMoviePlayer(gpu::Device* device, std::uint32_t frameMs);

}  // namespace talvenia::engine
