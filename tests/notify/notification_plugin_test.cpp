/*
 * Drives the notification plug-in as a shell would: a command goes in through handle, its answer
 * comes back through a callback, and the request it makes turns up at a FakePresenter. Answers are
 * there when handle returns, but presenting happens on worker threads, so tests call
 * wait_presented before they read a request from presented(). A click is played by calling
 * activate on the presenter, which leads back through the plug-in to the RecordingHost attached to
 * it. The last tests cover the page script and a plug-in destroyed before its presenter.
 */
#include "notify/notification_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notify/page_script.h"
#include "support/json/read_json.h"
#include "tests/notify/fake_presenter.h"

namespace velmo::notify {
namespace {

using testing::FakePresenter;

// An empty result means the callback never ran, which differs from a command answered with an
// error: there result is set and holds the error text.
struct Call {
  bool handled = false;
  std::optional<shell::CommandResult> result;
};

// Records what the plug-in asks of the shell.
class RecordingHost final : public shell::PluginHost {
 public:
  // An empty return means the channel is open; a string is the reason for refusing. A refusal
  // returns before recording, so opened lists only channels that were granted.
  std::optional<std::string> open_channel(std::string_view webview, std::string_view channel,
                                          std::string_view) override {
    if (refuse_channels) return "a page may have at most 256 channels";
    opened.emplace_back(std::string(webview) + "/" + std::string(channel));
    return std::nullopt;
  }
  // Records the attempt even when page_there is false, so a test can see that the page was tried
  // first. dump() writes compact JSON, hence no spaces in the expected payloads.
  bool call_back(std::string_view webview, std::string_view channel, std::int64_t handler,
                 nlohmann::json payload) override {
    steps.push_back("call " + std::string(webview) + "/" + std::string(channel) + " #" +
                    std::to_string(handler) + " " + payload.dump());
    return page_there;
  }
  void present_window(std::string webview, std::string token) override {
    steps.push_back("present " + webview + " token=" + token);
  }

  bool refuse_channels = false;
  bool page_there = true;
  std::vector<std::string> opened;
  // Page calls and window presentations share one list so that a test can compare their order.
  std::vector<std::string> steps;
};

class NotificationPluginTest : public ::testing::Test {
 protected:
  NotificationPluginTest() { plugin_.attach(host_); }

  Call call(const std::string& command, const std::string& args_text = "{}") {
    shell::CommandRequest request;
    request.command = command;
    request.webview_label = "main";
    // As the bridge hands it over: read once, with the first repeated key noted.
    auto read = json::read_json(args_text);
    EXPECT_TRUE(read) << args_text;
    if (read) {
      request.args = std::move(read->value);
      // A parsed JSON object keeps one value per key, so a repeated key can only be reported
      // beside it.
      request.duplicate_key = std::move(read->duplicate_key);
    }
    Call call;
    // The callback writes to a local by reference, so it must not run after this method returns.
    // The tests rely on handle answering before it comes back.
    call.handled = plugin_.handle(std::move(request), [&](shell::CommandResult result) {
      ASSERT_FALSE(call.result.has_value()) << "answered twice";
      call.result = std::move(result);
    });
    return call;
  }

  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
  std::shared_ptr<FakePresenter> presenter_ = std::make_shared<FakePresenter>();
  std::expected<std::string, std::string> executable_ = "/opt/velmo/velmo";
  // Declared last because it is built from presenter_ and its lambda reads executable_; it is also
  // destroyed before them. The lambda reads executable_ on each call, so a test can change the
  // path after construction.
  NotificationPlugin plugin_{ProductIdentity{"Velmo Workspace", "com.dorvane.velmo"}, presenter_,
                             [this] { return executable_; }};
};

TEST_F(NotificationPluginTest, ServesThePermissionCommands) {
  EXPECT_EQ(plugin_.name(), "notification");
  const auto request = call("request_permission");
  ASSERT_TRUE(request.handled && request.result && request.result->has_value());
  EXPECT_EQ(**request.result, "granted");
  const auto granted = call("is_permission_granted");
  ASSERT_TRUE(granted.handled && granted.result && granted.result->has_value());
  EXPECT_EQ(**granted.result, true);
}

TEST_F(NotificationPluginTest, LeavesOtherCommandsUnhandled) {
  // "Notify" is here because the match is by exact letter case. An unhandled command must also
  // leave the callback uncalled.
  for (const char* command : {"permission_state", "show", "Notify", ""}) {
    const auto other = call(command);
    EXPECT_FALSE(other.handled) << command;
    EXPECT_FALSE(other.result.has_value()) << command;
  }
}

TEST_F(NotificationPluginTest, NotifyAnswersNullAndPresents) {
  const auto sent = call("notify", R"({"options":{"title":"Hi <b>&","body":"B","sound":"Mail"}})");
  ASSERT_TRUE(sent.handled && sent.result && sent.result->has_value());
  EXPECT_TRUE((*sent.result)->is_null());
  const auto untitled = call("notify", R"({"options":{}})");
  ASSERT_TRUE(untitled.result && untitled.result->has_value());

  ASSERT_TRUE(presenter_->wait_presented(2));
  auto presented = presenter_->presented();
  // Two workers: no order is promised between the two.
  std::ranges::sort(presented, {}, &NotificationRequest::title);
  // "Hi <b>&" sorts before "Velmo Workspace", so index 0 is the titled request and index 1 the one
  // that took the product name.
  EXPECT_EQ(presented[0].title, "Hi <b>&");
  EXPECT_EQ(presented[0].body, "B");
  EXPECT_EQ(presented[0].sound, "Mail");
  // The sender id is present because /opt/velmo/velmo is not in a development build folder.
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

  // The plug-in asks for the path while handling notify, and a failure there becomes the reply
  // word for word.
  executable_ = std::unexpected("no executable path");
  const auto no_path = call("notify", R"({"options":{}})");
  ASSERT_TRUE(no_path.result && !no_path.result->has_value());
  EXPECT_EQ(no_path.result->error(), "no executable path");
  EXPECT_TRUE(presenter_->presented().empty());
}

TEST_F(NotificationPluginTest, AClickReachesThePageThatNamedItsChannelThenTheWindow) {
  const auto sent =
      call("notify", R"({"options":{"title":"chat"},"channel":"c0ffee","handler":7})");
  ASSERT_TRUE(sent.result && sent.result->has_value());
  // The channel is opened while notify is handled, before there is any click.
  EXPECT_EQ(host_->opened, std::vector<std::string>{"main/c0ffee"});
  ASSERT_TRUE(presenter_->wait_presented(1));
  const auto click = presenter_->presented()[0].click;
  ASSERT_TRUE(click.has_value());
  EXPECT_EQ(*click, (ClickTarget{.webview = "main", .channel = "c0ffee", .handler = 7}));

  presenter_->activate(*click, "startup-id_TIME42");
  host_->page_there = false;  // the page left: the window still comes forward
  presenter_->activate(*click, "");
  // Each activation gives a pair: the page is called first, then the window is presented with the
  // token as it came, even an empty one. In the second pair call_back returned false and the
  // present step still follows.
  EXPECT_EQ(host_->steps, (std::vector<std::string>{
                              R"(call main/c0ffee #7 {"event":"click"})",
                              "present main token=startup-id_TIME42",
                              R"(call main/c0ffee #7 {"event":"click"})",
                              "present main token=",
                          }));
}

TEST_F(NotificationPluginTest, WithoutAChannelAClickOnlyBringsTheWindowForward) {
  // A null channel counts as no channel, so the missing handler is not an error here.
  const auto sent = call("notify", R"({"options":{"title":"plain"},"channel":null})");
  ASSERT_TRUE(sent.result && sent.result->has_value());
  ASSERT_TRUE(presenter_->wait_presented(1));
  const auto click = presenter_->presented()[0].click;
  ASSERT_TRUE(click.has_value());
  EXPECT_FALSE(click->channel.has_value());
  presenter_->activate(*click, "token");
  EXPECT_EQ(host_->steps, std::vector<std::string>{"present main token=token"});
  EXPECT_TRUE(host_->opened.empty());
}

TEST_F(NotificationPluginTest, ABadChannelOrHandlerIsRefusedAndOpensNothing) {
  const std::string long_name(129, 'a');
  // Each row is spliced in after the options, as in {"options":{},"channel":5,"handler":1}. The
  // long name has 129 letters, and 2147483648 is one more than a signed 32-bit integer can hold. A
  // channel without a handler is refused under the handler's name.
  const std::pair<std::string, std::string> rows[] = {
      {R"("channel":5,"handler":1)", "invalid args `channel`"},
      {R"("channel":"","handler":1)", "invalid args `channel`"},
      {R"("channel":")" + long_name + R"(","handler":1)", "invalid args `channel`"},
      {R"("channel":"c")", "invalid args `handler`"},
      {R"("channel":"c","handler":-1)", "invalid args `handler`"},
      {R"("channel":"c","handler":"1")", "invalid args `handler`"},
      {R"("channel":"c","handler":2147483648)", "invalid args `handler`"},
      {R"("channel":"c","handler":1.5)", "invalid args `handler`"},
  };
  for (const auto& [extra, error] : rows) {
    const auto refused = call("notify", R"({"options":{},)" + extra + "}");
    ASSERT_TRUE(refused.result && !refused.result->has_value()) << extra;
    EXPECT_TRUE(refused.result->error().starts_with(error)) << refused.result->error();
  }
  // Options are checked first: a refused call opens no channel either.
  const auto bad_options = call("notify", R"({"options":{"title":5},"channel":"c","handler":1})");
  ASSERT_TRUE(bad_options.result && !bad_options.result->has_value());
  host_->refuse_channels = true;
  const auto full = call("notify", R"({"options":{},"channel":"c","handler":1})");
  ASSERT_TRUE(full.result && !full.result->has_value());
  EXPECT_EQ(full.result->error(), "command notify: a page may have at most 256 channels");
  // Covers the whole test: bad arguments must be refused before open_channel is reached, and the
  // host's own refusal records nothing.
  EXPECT_TRUE(host_->opened.empty());
  EXPECT_TRUE(presenter_->presented().empty());
}

TEST_F(NotificationPluginTest, ReadsTheArgsObjectItIsGiven) {
  shell::CommandRequest request;
  request.command = "notify";
  // The nested braces build {"options":{"title":"from args"}} directly, with no JSON text read on
  // the way.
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
  ASSERT_NE(first, std::string_view::npos);
  // Searching again from first + 1 finds any second copy, which a single substitution would leave
  // in the script.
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
  // The 4 is the length of "true". An exact size shows that the substitution neither added nor
  // dropped anything else.
  EXPECT_EQ(script.size(), page_script_template().size() - kWindowsPlaceholder.size() + 4);
}

// The run's presenter is shared (the download notices use it too) and may outlive the plug-in:
// an activation that comes after the plug-in went reaches nothing.
TEST(NotificationPluginLifetime, APluginThatWentGetsNoActivationFromTheSharedPresenter) {
  auto presenter = std::make_shared<FakePresenter>();
  auto host = std::make_shared<RecordingHost>();
  {
    NotificationPlugin plugin({"Velmo Workspace", "com.dorvane.velmo"}, presenter,
                              [] { return std::expected<std::string, std::string>("/opt/v"); });
    plugin.attach(host);
    presenter->activate(ClickTarget{.webview = "main", .channel = std::nullopt, .handler = 0}, "");
    EXPECT_EQ(host->steps, std::vector<std::string>{"present main token="});
  }
  // The host is still alive here, so a stray activation would show up as a second step.
  presenter->activate(ClickTarget{.webview = "main", .channel = std::nullopt, .handler = 0}, "");
  EXPECT_EQ(host->steps.size(), 1u);
  // The destroyed plug-in must have given up its references to the presenter, leaving only the
  // test's.
  EXPECT_EQ(presenter.use_count(), 1);
}

}  // namespace
}  // namespace velmo::notify
