// Carrying work from any thread to the main thread's message loop.
#pragma once

#include <functional>

namespace velmo::shell::win32 {

// Records the calling thread as the one that runs the message loop and creates the hidden
// window that receives queued work. Returns false when that window cannot be created.
bool bind_main_thread();
bool on_main_thread();
// Runs `task` on the main thread: at once when called there, else queued to the loop.
// False when the task could not be queued (no loop bound yet, or posting failed).
bool run_on_main_thread(std::function<void()> task);
// Queues `task` to the loop even when called on the main thread.
bool post_to_main_thread(std::function<void()> task);

}  // namespace velmo::shell::win32
