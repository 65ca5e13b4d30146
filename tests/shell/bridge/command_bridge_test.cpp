#include "shell/bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <optional>

#include "access/resolve_table.h"

namespace velmo::shell {
namespace {

constexpr char kKey[] = "Yne@$w-vo<fVvi]a<NY6";
constexpr char kLocalPage[] = "velmo://localhost";
constexpr char kServicePage[] = "https://app.velmo.work/rooms?x=1#top";

// Serves the commands it is given; records what reached it.
class FakeGroup : public CommandGroup {
 public:
  FakeGroup(std::string name, std::map<std::string, Json> answers)
      : name_(std::move(name)), answers_(std::move(answers)) {}
  std::string name() const override { return name_; }
  bool handle(CommandRequest request, Responder respond) override {
    const auto answer = answers_.find(request.command);
    if (answer == answers_.end()) return false;
    received.push_back(std::move(request));
    respond(answer->second);
    return true;
  }
  std::vector<CommandRequest> received;

 private:
  std::string name_;
  std::map<std::string, Json> answers_;
};

class CommandBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table =
        access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
    ASSERT_TRUE(table) << table.error();
    bridge.emplace(kKey, std::move(*table), access::LocalOriginRules::custom_scheme_form("velmo"));
    ASSERT_TRUE(bridge->register_group(app));
    ASSERT_TRUE(bridge->register_group(notification));
    ASSERT_TRUE(bridge->register_group(channel));
  }

  // The answer the page gets, or nothing when the bridge never answered.
  std::optional<CommandResult> call(std::string identifier, std::string origin,
                                    std::string args = "{}", std::string key = kKey,
                                    std::string window = "main") {
    std::optional<CommandResult> answer;
    int answers = 0;
    const DispatchOutcome outcome = bridge->dispatch(
        {std::move(key), std::move(identifier), std::move(args), window, window, std::move(origin)},
        [&](CommandResult result) {
          ++answers;
          answer = std::move(result);
        });
    EXPECT_LE(answers, 1);
    // The fake groups answer at once: only a dropped call goes unanswered.
    EXPECT_EQ(outcome == DispatchOutcome::kDropped, answers == 0);
    return answer;
  }

  std::shared_ptr<FakeGroup> app =
      std::make_shared<FakeGroup>("app", std::map<std::string, Json>{{"name", "Velmo Workspace"}});
  std::shared_ptr<FakeGroup> notification =
      std::make_shared<FakeGroup>("notification", std::map<std::string, Json>{{"notify", nullptr}});
  std::shared_ptr<FakeGroup> channel =
      std::make_shared<FakeGroup>("__channel__", std::map<std::string, Json>{{"fetch", "data"}});
  std::optional<CommandBridge> bridge;
};

TEST_F(CommandBridgeTest, AdmittedCallReachesItsGroupWithTheRequest) {
  const auto answer = call("plugin:app|name", kLocalPage, R"({"a":[1,2]})");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, CommandResult(Json("Velmo Workspace")));
  ASSERT_EQ(app->received.size(), 1u);
  const CommandRequest& request = app->received[0];
  EXPECT_EQ(request.command, "name");
  EXPECT_EQ(request.args, Json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(request.args_text, R"({"a":[1,2]})");
  EXPECT_EQ(request.window_label, "main");
  EXPECT_EQ(request.webview_label, "main");
  ASSERT_EQ(request.grants.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<access::LocalGrant>(request.grants[0].context));
}

TEST_F(CommandBridgeTest, AnswersWithTheExactErrorTexts) {
  struct Case {
    const char* meaning;
    std::string identifier;
    std::string origin;
    std::string error;
  };
  const Case cases[] = {
      {"service page calls a core command", "plugin:app|name", kServicePage,
       "Command plugin:app|name not allowed by ACL"},
      {"group nobody registered", "plugin:tray|set_title", kLocalPage,
       "Command set_title not found"},
      {"registered group does not serve the command", "plugin:app|version", kLocalPage,
       "Command version not found"},
      {"notification command the plug-in does not serve", "plugin:notification|permission_state",
       kServicePage, "Command permission_state not found"},
      {"application command from a local page", "open_room", kLocalPage,
       "Command open_room not found"},
      {"application command from a remote page", "open_room", kServicePage,
       "Command open_room not allowed by ACL"},
      {"opaque origin", "plugin:notification|notify", "null",
       "Command plugin:notification|notify not allowed by ACL"},
      {"no origin", "plugin:notification|notify", "",
       "Command plugin:notification|notify not allowed by ACL"},
      {"loopback server is not the shell on this form", "plugin:app|name", "http://velmo.localhost",
       "Command plugin:app|name not allowed by ACL"},
  };
  for (const Case& c : cases) {
    const auto answer = call(c.identifier, c.origin);
    ASSERT_TRUE(answer) << c.meaning;
    EXPECT_EQ(*answer, CommandResult(std::unexpected(c.error))) << c.meaning;
  }
  EXPECT_TRUE(app->received.empty());
  EXPECT_TRUE(notification->received.empty());
}

TEST_F(CommandBridgeTest, ServicePageReachesNotificationsAndChannelFetch) {
  EXPECT_EQ(call("plugin:notification|notify", kServicePage), CommandResult(Json(nullptr)));
  EXPECT_EQ(call("plugin:__channel__|fetch", "https://anyone.example/"),
            CommandResult(Json("data")));
  ASSERT_EQ(channel->received.size(), 1u);
  EXPECT_TRUE(channel->received[0].grants.empty());
}

TEST_F(CommandBridgeTest, WrongKeyNeverAnswersAndLogsOneLineWithoutKeys) {
  const std::string wrong = "Yne@$w-vo<fVvi]a<NY7";
  testing::internal::CaptureStderr();
  const auto answer = call("plugin:app|name", kLocalPage, "{}", wrong);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(app->received.empty());
  EXPECT_EQ(std::ranges::count(log, '\n'), 1) << log;
  EXPECT_NE(log.find("mismatch"), std::string::npos) << log;
  EXPECT_EQ(log.find(kKey), std::string::npos) << log;
  EXPECT_EQ(log.find(wrong), std::string::npos) << log;
}

TEST_F(CommandBridgeTest, MalformedArgumentsNeverReachTheGroup) {
  const auto answer = call("plugin:app|name", kLocalPage, "{not json");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->has_value());
  EXPECT_TRUE(app->received.empty());
  // Empty argument text stands for an empty object.
  EXPECT_TRUE(call("plugin:app|name", kLocalPage, "").value().has_value());
  EXPECT_EQ(app->received.at(0).args, Json::object());
}

TEST_F(CommandBridgeTest, DeeplyNestedArgumentsAreAnsweredWithoutExhaustingTheStack) {
  // A page may send any nesting depth; parsing and releasing it must not recurse per level.
  constexpr std::size_t kDepth = 200000;
  const std::string args = R"({"a":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  const auto answer = call("plugin:app|name", kLocalPage, args);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->has_value());
  app->received.clear();
}

TEST_F(CommandBridgeTest, RefusesASecondGroupOfTheSameName) {
  EXPECT_FALSE(
      bridge->register_group(std::make_shared<FakeGroup>("app", std::map<std::string, Json>{})));
}

}  // namespace
}  // namespace velmo::shell
