// The engine's helper processes (web and network), seen from the UI process.
#pragma once

#include <chrono>

namespace velmo::shell::gtk {

// Number of live child processes of this process, from /proc.
int count_child_processes();

// Keeps the main loop turning until every child process has ended or `limit` has passed,
// so the engine can write its storage to disk before the process exits.
void wait_for_child_processes(std::chrono::milliseconds limit);

}  // namespace velmo::shell::gtk
