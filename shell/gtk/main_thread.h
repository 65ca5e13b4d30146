// Carrying work from any thread to the GLib main loop.
#pragma once

#include <functional>

namespace velmo::shell::gtk {

// Records the calling thread as the one that runs the loop.
void bind_main_thread();
bool on_main_thread();
// Runs `task` on the main thread: at once when called there, else at the loop's next turn.
// True when it ran or was queued. GLib's loop takes every task, so this is never false here;
// the Windows loop can refuse one, and callers of either backend read the same answer.
bool run_on_main_thread(std::function<void()> task);
// Queues `task` to the loop even when called on the main thread.
bool post_to_main_thread(std::function<void()> task);

}  // namespace velmo::shell::gtk
