// The one shape of a run, shared by the platform backends: build the application, then run its
// event loop, reporting which of the two failed.
#pragma once

#include <expected>
#include <string>
#include <utility>

#include "shell/shell.h"

namespace velmo::shell {

// `Backend` is constructed from the settings and the LaunchContext and offers
// build() -> expected<void, string> and run_event_loop() -> expected<int, string>.
template <class Backend>
std::expected<int, RunFailure> run_backend(AssemblySettings settings, LaunchContext context) {
  Backend backend(std::move(settings), std::move(context));
  if (auto built = backend.build(); !built) {
    return std::unexpected(RunFailure{RunFailure::Stage::kBuild, std::move(built.error())});
  }
  auto ran = backend.run_event_loop();
  if (!ran) return std::unexpected(RunFailure{RunFailure::Stage::kStart, std::move(ran.error())});
  return *ran;
}

}  // namespace velmo::shell
