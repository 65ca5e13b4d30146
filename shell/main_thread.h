// The one rule both backends follow for work that belongs on the main thread: it runs at once
// when the caller is already there (before the caller goes on), else it is queued to the loop.
// Each backend supplies its own loop: the test of the thread and the queueing.
#pragma once

#include <functional>

namespace velmo::shell {

struct MainThreadLoop {
  bool (*on_main_thread)();
  // Queues a task to the loop; false when the loop refuses it.
  bool (*post)(std::function<void()> task);
};

// True when `task` ran or was queued.
bool run_on_main_thread(const MainThreadLoop& loop, std::function<void()> task);

}  // namespace velmo::shell
