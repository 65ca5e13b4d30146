#include "shell/gtk/child_processes.h"

#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmo::shell::gtk {

int count_child_processes() {
  // Children are listed per thread of the parent; any thread may have spawned them.
  int children = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream list(task.path() / "children");
    int pid = 0;
    while (list >> pid) {
      // A child that has exited but is not yet reaped is gone for our purpose.
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z') {
        ++children;
      }
    }
  }
  return children;
}

void wait_for_child_processes(std::chrono::milliseconds limit) {
  const gint64 deadline = g_get_monotonic_time() + limit.count() * 1000;
  while (count_child_processes() > 0 && g_get_monotonic_time() < deadline) {
    // Let the engine's clean-up run; poll the children every few milliseconds.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

}  // namespace velmo::shell::gtk
