/*
 * Hands work from any thread to the thread that called bind_main_thread. post_to_main_thread puts
 * a task in a mutex-guarded queue and posts a message to a message-only window, whose procedure,
 * run by the message loop, takes the whole queue and runs it in order. bind_main_thread has to
 * come first: until it has made the window, posting returns false.
 */
#include "shell/win32/main_thread.h"

#include <windows.h>

#include <deque>
#include <mutex>
#include <utility>

#include "shell/main_thread.h"

namespace velmo::shell::win32 {
namespace {

constexpr UINT kRunQueued = WM_APP + 1;

DWORD main_thread_id = 0;
HWND queue_window = nullptr;  // message-only; lives as long as the process
std::mutex queue_mutex;
std::deque<std::function<void()>> queue;

LRESULT CALLBACK queue_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunQueued) return DefWindowProcW(window, message, wparam, lparam);
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard lock(queue_mutex);
    // Taking the tasks under the lock but running them after it lets a task post another without
    // deadlocking; the new one waits for the next message instead of joining this pass.
    ready.swap(queue);
  }
  for (auto& task : ready) task();
  return 0;
}

}  // namespace

bool bind_main_thread() {
  main_thread_id = GetCurrentThreadId();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &queue_window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VelmoMainThreadQueue";
  RegisterClassExW(&window_class);
  queue_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, window_class.hInstance, nullptr);
  return queue_window != nullptr;
}

bool on_main_thread() { return GetCurrentThreadId() == main_thread_id; }

bool run_on_main_thread(std::function<void()> task) {
  return shell::run_on_main_thread(
      {.on_main_thread = &on_main_thread, .post = &post_to_main_thread}, std::move(task));
}

bool post_to_main_thread(std::function<void()> task) {
  if (queue_window == nullptr) return false;
  {
    std::lock_guard lock(queue_mutex);
    queue.push_back(std::move(task));
  }
  // One wake-up drains everything queued so far; an extra one finds the queue empty.
  return PostMessageW(queue_window, kRunQueued, 0, 0) != FALSE;
}

}  // namespace velmo::shell::win32
