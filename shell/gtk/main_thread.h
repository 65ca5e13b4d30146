// Carrying work from any thread to the GLib main loop.
#pragma once

#include <functional>

namespace velmo::shell::gtk {

// Runs `task` on the main thread: at once when called there, else at the loop's next turn.
void run_on_main_thread(std::function<void()> task);

// Records the calling thread as the one that runs the loop.
void bind_main_thread();
bool on_main_thread();

}  // namespace velmo::shell::gtk
