#pragma once
// The task system's way to the application's exit error and frame clock.

namespace talvenia::app {

// Routes the task controller's fatal errors into the exit error (kind 0 when
// only a class is given) and its skip request to the frame clock.
void InstallTaskAppHooks();

}  // namespace talvenia::app
