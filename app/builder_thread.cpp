/*
 * Runs a callable on a joinable POSIX thread with a given stack size and blocks until it ends. The
 * start record lives on the caller's stack and reaches the thread as a bare pointer; joining
 * before the return keeps it alive while the thread uses it.
 */
#include "app/builder_thread.h"

#include <pthread.h>

#include <cstring>

#include "app/fatal.h"
#include "support/handle/unique.h"

namespace velmo::app {
namespace {

struct ThreadStart {
  const char* name;
  std::function<void()> work;
};

void* thread_main(void* argument) {
  auto* start = static_cast<ThreadStart*>(argument);
  set_thread_name(start->name);
  start->work();
  return nullptr;
}

}  // namespace

std::expected<void, std::string> run_on_thread_with_stack(const char* name, std::size_t stack_size,
                                                          std::function<void()> work) {
  pthread_attr_t attributes;
  // The pthread calls return their error number instead of setting errno, so that number goes to
  // strerror.
  if (int error = pthread_attr_init(&attributes); error != 0) {
    return std::unexpected(std::strerror(error));
  }
  // Created only once the initialisation succeeded, so the attributes are destroyed on each return
  // from here on.
  const handle::Unique<pthread_attr_t*, &pthread_attr_destroy> initialised(&attributes);
  if (int error = pthread_attr_setstacksize(&attributes, stack_size); error != 0) {
    return std::unexpected(std::strerror(error));
  }
  ThreadStart start{name, std::move(work)};
  pthread_t thread;
  if (int error = pthread_create(&thread, &attributes, &thread_main, &start); error != 0) {
    return std::unexpected(std::strerror(error));
  }
  // The result is ignored: Linux takes at most 15 characters, which "context-builder" exactly
  // fills, and refuses a longer name.
  pthread_setname_np(thread, name);
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace velmo::app
