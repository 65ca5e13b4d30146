// The toast path against the system's real Windows Runtime. Under Wine the toast classes are
// not registered: the failure must come back as a value, the page's call must still be
// answered with null, and the process must go on serving calls.
#include "shell/win32/notification_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "notify/notification_plugin.h"

namespace velmo::shell::win32 {
namespace {

TEST(WinRtToastPresenter, ReturnsWhetherOrNotTheToastServiceIsThere) {
  WinRtToastPresenter presenter;
  notify::NotificationRequest request;
  request.title = "Standup";
  request.body = "in 5 minutes";
  request.sound = "IM";
  for (int attempt = 0; attempt < 2; ++attempt) {  // a second call after a failed one as well
    const auto shown = presenter.present(request);
    if (!shown) {
      EXPECT_FALSE(shown.error().empty());
    }
  }
}

TEST(WinRtToastPresenter, NotifyIsAnsweredWithNullAndThePluginStaysUsable) {
  notify::NotificationPlugin plugin(
      notify::ProductIdentity{"Velmo Workspace", "com.dorvane.velmo"},
      std::make_shared<WinRtToastPresenter>(),
      [] { return std::expected<std::string, std::string>("C:\\Velmo\\velmo-workspace.exe"); });
  auto call = [&plugin](const std::string& command, const std::string& args_text) {
    CommandRequest request;
    request.command = command;
    request.args = nlohmann::json::parse(args_text);
    std::optional<CommandResult> answer;
    EXPECT_TRUE(plugin.handle(std::move(request), [&](CommandResult result) { answer = result; }));
    return answer;
  };
  for (int toast = 0; toast < 3; ++toast) {
    const auto answer = call("notify", R"({"options":{"title":"Hello","body":"World"}})");
    ASSERT_TRUE(answer && answer->has_value());
    EXPECT_TRUE((*answer)->is_null());
  }
  const auto granted = call("is_permission_granted", "{}");
  ASSERT_TRUE(granted && granted->has_value());
  EXPECT_EQ(**granted, true);
}

}  // namespace
}  // namespace velmo::shell::win32
