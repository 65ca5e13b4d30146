// Calls one command of a group the way the bridge does, and returns its answer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "command/command_group.h"

namespace velmo::shell {

// `origin` is the calling frame's, as the engine reports it.
inline CommandResult call(CommandGroup& group, const std::string& command, Json args,
                          const std::string& webview = "main",
                          const std::string& origin = "velmo://localhost") {
  CommandResult answer = std::unexpected("no answer");
  CommandRequest request;
  request.command = command;
  request.args = std::move(args);
  request.window_label = webview;
  request.webview_label = webview;
  request.origin = origin;
  EXPECT_TRUE(group.handle(std::move(request), [&](CommandResult r) { answer = std::move(r); }));
  return answer;
}

}  // namespace velmo::shell
