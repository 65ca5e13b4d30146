/*
 * Tests the thread first, so a caller on the main thread never depends on post().
 */
#include "shell/main_thread.h"

#include <utility>

namespace velmo::shell {

bool run_on_main_thread(const MainThreadLoop& loop, std::function<void()> task) {
  if (loop.on_main_thread()) {
    task();
    return true;
  }
  return loop.post(std::move(task));
}

}  // namespace velmo::shell
