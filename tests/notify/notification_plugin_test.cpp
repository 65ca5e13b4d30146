/*
 * Drives NotificationPlugin through handle(), with a FakePresenter in place of a real desktop. The
 * fixture's call() parses the args text, hands the command over and captures the reply, which is
 * expected before handle() returns. Toasts are presented on worker threads, so tests wait on the
 * presenter before they read what it recorded. The executable path comes from a callback that
 * reads a fixture member, which lets a test make it fail after the plugin is built. The last two
 * tests check the page script and the placeholder the plugin fills in.
 */
#include "notify/notification_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "notify/page_script.h"
#include "support/json/read_json.h"
#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using testing::FakePresenter;

// Keeps two facts apart: whether the plugin took the command, and what it answered. An empty
// result means that the callback never ran.
struct Call {
  bool handled = false;
  std::optional<shell::CommandResult> result;
};

class NotificationPluginTest : public ::testing::Test {
 protected:
  // The reply callback captures a local by reference, so this helper suits only commands that
  // answer before handle() returns.
  Call call(const std::string& command, const std::string& args_text = "{}") {
    shell::CommandRequest request;
    request.command = command;
    // As the bridge hands it over: read once, with the first repeated key noted.
    auto read = json::read_json(args_text);
    // Cannot be an ASSERT, which returns without a value and so does not compile in a function
    // that returns one. The `if` below does the guarding instead.
    EXPECT_TRUE(read) << args_text;
    if (read) {
      request.args = std::move(read->value);
      request.duplicate_key = std::move(read->duplicate_key);
    }
    Call call;
    call.handled = plugin_.handle(std::move(request), [&](shell::CommandResult result) {
      // ASSERT leaves just this lambda, so a second answer fails the test but does not overwrite
      // the first.
      ASSERT_FALSE(call.result.has_value()) << "answered twice";
      call.result = std::move(result);
    });
    return call;
  }

  // Shared with the plugin, so the test can read the recorded toasts while the workers use the
  // same object.
  std::shared_ptr<FakePresenter> presenter_ = std::make_shared<FakePresenter>();
  std::expected<std::string, std::string> executable_ = "/opt/velmo/velmo";
  // Declared last on purpose: the callback uses executable_ through `this`, and members are
  // destroyed in reverse order, so the plugin goes before what it refers to.
  NotificationPlugin plugin_{ProductIdentity{"Velmo Workspace", "com.dorvane.velmo"}, presenter_,
                             [this] { return executable_; }};
};

TEST_F(NotificationPluginTest, ServesThePermissionCommands) {
  EXPECT_EQ(plugin_.name(), "notification");
  const auto request = call("request_permission");
  ASSERT_TRUE(request.handled && request.result && request.result->has_value());
  // The first star opens the optional and the second the expected, which leaves the JSON value to
  // compare.
  EXPECT_EQ(**request.result, "granted");
  const auto granted = call("is_permission_granted");
  ASSERT_TRUE(granted.handled && granted.result && granted.result->has_value());
  EXPECT_EQ(**granted.result, true);
}

TEST_F(NotificationPluginTest, LeavesOtherCommandsUnhandled) {
  // "Notify" differs from a served command in its first letter only, which shows that command
  // names are matched with case.
  for (const char* command : {"permission_state", "show", "Notify", ""}) {
    const auto other = call(command);
    EXPECT_FALSE(other.handled) << command;
    EXPECT_FALSE(other.result.has_value()) << command;
  }
}

TEST_F(NotificationPluginTest, NotifyAnswersNullAndPresents) {
  const auto sent = call("notify", R"({"options":{"title":"Hi <b>&","body":"B","sound":"Mail"}})");
  ASSERT_TRUE(sent.handled && sent.result && sent.result->has_value());
  // The success reply is a JSON null, which is a value: the result is present and is not an error.
  EXPECT_TRUE((*sent.result)->is_null());
  const auto untitled = call("notify", R"({"options":{}})");
  ASSERT_TRUE(untitled.result && untitled.result->has_value());

  // A reply does not mean that the toast is out, so wait for both before reading.
  ASSERT_TRUE(presenter_->wait_presented(2));
  auto presented = presenter_->presented();
  // Two workers: no order is promised between the two.
  std::ranges::sort(presented, {}, &ToastRequest::title);
  // "Hi" sorts before "Velmo Workspace", so index 0 is the titled toast and index 1 the one that
  // fell back to the product name.
  EXPECT_EQ(presented[0].title, "Hi <b>&");
  EXPECT_EQ(presented[0].body, "B");
  EXPECT_EQ(presented[0].sound, "Mail");
  EXPECT_EQ(presented[0].sender_id, "com.dorvane.velmo");
  EXPECT_EQ(presented[1].title, "Velmo Workspace");
}

TEST_F(NotificationPluginTest, NotifyErrorsAreTheReply) {
  const auto missing = call("notify", "{}");
  ASSERT_TRUE(missing.handled && missing.result && !missing.result->has_value());
  EXPECT_EQ(missing.result->error(), "command notify missing required key options");

  const auto duplicate = call("notify", R"({"options":{"body":"a","body":"b"}})");
  ASSERT_TRUE(duplicate.result && !duplicate.result->has_value());
  EXPECT_EQ(duplicate.result->error(),
            "invalid args `options` for command `notify`: duplicate key `body`");

  // Takes effect on the existing plugin because its callback reads this member on each call. The
  // error must come back as the reply, word for word.
  executable_ = std::unexpected("no executable path");
  const auto no_path = call("notify", R"({"options":{}})");
  ASSERT_TRUE(no_path.result && !no_path.result->has_value());
  EXPECT_EQ(no_path.result->error(), "no executable path");
  // None of the three refused calls may have reached the presenter.
  EXPECT_TRUE(presenter_->presented().empty());
}

// Skips call() and its parsing, so the options can come only from the args object and not from any
// text.
TEST_F(NotificationPluginTest, ReadsTheArgsObjectItIsGiven) {
  shell::CommandRequest request;
  request.command = "notify";
  // In nlohmann's initializer lists, a list made up of pairs that start with a string becomes an
  // object, so this is {"options": {"title": "from args"}}.
  request.args = {{"options", {{"title", "from args"}}}};
  std::optional<shell::CommandResult> result;
  ASSERT_TRUE(plugin_.handle(std::move(request), [&](shell::CommandResult r) { result = r; }));
  ASSERT_TRUE(result && result->has_value());
  ASSERT_TRUE(presenter_->wait_presented(1));
  EXPECT_EQ(presenter_->presented()[0].title, "from args");
}

TEST(NotificationPageScript, HoldsThePlaceholderOnce) {
  const std::string_view script = page_script_template();
  const auto first = script.find(kWindowsPlaceholder);
  // Must stop here on a miss: npos + 1 wraps to 0, and the next search would start again from the
  // beginning.
  ASSERT_NE(first, std::string_view::npos);
  EXPECT_EQ(script.find(kWindowsPlaceholder, first + 1), std::string_view::npos);
  EXPECT_TRUE(script.ends_with("\n"));
}

TEST(NotificationPageScript, PluginSubstitutesTrue) {
  NotificationPlugin plugin({"Velmo Workspace", "com.dorvane.velmo"},
                            std::make_shared<FakePresenter>(),
                            [] { return std::expected<std::string, std::string>("/x"); });
  const std::string script = plugin.page_script();
  EXPECT_EQ(script.find(kWindowsPlaceholder), std::string::npos);
  EXPECT_NE(script.find("const isWindows = true;"), std::string::npos);
  // "true" has 4 characters. The length may change only by the placeholder going out and those 4
  // coming in, which would expose other text lost or added.
  EXPECT_EQ(script.size(), page_script_template().size() - kWindowsPlaceholder.size() + 4);
}

}  // namespace
}  // namespace velmo::notify
