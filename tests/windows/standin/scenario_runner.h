// Plays the scenario's steps one after another, each once its wait condition holds, on the
// engine's thread (a timer of the engine's window ticks it).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tests/windows/standin/com_object.h"
#include "tests/windows/standin/engine.h"

namespace velmo::standin {

class View;

class ScenarioRunner {
 public:
  static ScenarioRunner& get();
  // The web view the steps act on: the latest one created.
  void attach(ComPtr<View> view, HWND parent);
  void tick();

 private:
  ScenarioRunner() = default;
  // True when the step was played (or cannot ever be), false to try it again later.
  bool play(const nlohmann::json& step);
  void close_windows();

  ComPtr<View> view_;
  HWND parent_ = nullptr;  // the window the web view was put in
  std::size_t next_ = 0;
  std::uint64_t started_ = 0;
  std::uint64_t pause_until_ = 0;  // while a pause step runs
  bool finished_ = false;
  std::uint64_t next_message_id_ = 1;
};

}  // namespace velmo::standin
