// Runs one piece of work on a thread of its own with a chosen stack size and waits for it.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace velmo::app {

inline constexpr std::size_t kBuilderStackSize = 8 * 1024 * 1024;

// Starts `work` on a new thread named `name` with `stack_size` bytes of stack and joins it.
// Fails with the system's error text when the thread cannot be created.
std::expected<void, std::string> run_on_thread_with_stack(const char* name, std::size_t stack_size,
                                                          std::function<void()> work);

}  // namespace velmo::app
