// Real top-level windows of the shell for the tests, on the Wine session's display, and a
// message loop to run until something happened.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "definition/window_definition.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/native_window.h"

namespace velmo::shell::win32 {

inline std::unique_ptr<NativeWindow> open_test_window(const std::string& title,
                                                      bool resizable = true) {
  // The queue of run_on_main_thread, once per process.
  static const bool bound = bind_main_thread();
  EXPECT_TRUE(bound);
  definition::WindowDefinition definition;
  definition.title = title;
  definition.width = 640;
  definition.height = 400;
  definition.resizable = resizable;
  auto window = NativeWindow::create(definition, std::nullopt, WindowEvents{});
  EXPECT_TRUE(window.has_value()) << window.error();
  if (!window) return nullptr;
  (*window)->show(true);
  return std::move(*window);
}

// The thread's messages, each offered to `filter` first as the shell's loop offers them to
// the menus' accelerators, until `done` holds or five seconds passed. False on the timeout.
inline bool pump_until(const std::function<bool()>& done,
                       const std::function<bool(MSG&)>& filter = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (filter && filter(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

// A moment for the window system: what was asked has been carried out.
inline void settle() {
  pump_until([start = std::chrono::steady_clock::now()] {
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
  });
}

}  // namespace velmo::shell::win32
