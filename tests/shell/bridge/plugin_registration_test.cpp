/*
 * Checks how register_plugins connects plug-ins to a bridge: it takes them in the order given,
 * registers each under its name, hands it its settings and collects its page script. The recording
 * plug-in keeps what setup received, so the tests can tell null settings from setup not being
 * called.
 */
#include "shell/bridge/plugin_registration.h"

#include <gtest/gtest.h>

#include "access/resolve_table.h"

namespace velmo::shell {
namespace {

// Records the settings it was given; serves no commands.
class RecordingPlugin : public Plugin {
 public:
  RecordingPlugin(std::string name, std::string script)
      : name_(std::move(name)), script_(std::move(script)) {}
  std::string name() const override { return name_; }
  bool handle(CommandRequest, Responder) override { return false; }
  std::string page_script() const override { return script_; }
  // Null settings are recorded as well, so the length of received is the number of setup calls.
  void setup(const Json& settings) override { received.push_back(settings); }
  std::vector<Json> received;

 private:
  std::string name_;
  std::string script_;
};

// No runner is passed, since these tests register plug-ins without dispatching a call.
CommandBridge make_bridge() {
  auto table = access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
  EXPECT_TRUE(table) << table.error();
  return CommandBridge("key", std::move(*table),
                       access::LocalOriginRules::custom_scheme_form("velmo"));
}

// A plug-in without an entry gets null, and an entry without a plug-in is ignored. The empty
// script keeps its place, so result i belongs to plug-in i.
TEST(RegisterPlugins, EachGetsItsOwnSettingsOrNullAndScriptsKeepTheirOrder) {
  auto bridge = make_bridge();
  auto notification = std::make_shared<RecordingPlugin>("notification", "notify();");
  auto channel = std::make_shared<RecordingPlugin>("channel", "");
  const std::map<std::string, Json> configured{{"notification", Json{{"sound", "IM"}}},
                                               {"unused", Json(1)}};
  const auto scripts = register_plugins(bridge, {notification, channel}, configured, nullptr);
  ASSERT_TRUE(scripts) << scripts.error();
  EXPECT_EQ(*scripts, (std::vector<std::string>{"notify();", ""}));
  EXPECT_EQ(notification->received, (std::vector<Json>{Json{{"sound", "IM"}}}));
  EXPECT_EQ(channel->received, (std::vector<Json>{Json(nullptr)}));
}

TEST(RegisterPlugins, ANameTakenAlreadyIsTheErrorAndStopsTheRest) {
  auto bridge = make_bridge();
  auto first = std::make_shared<RecordingPlugin>("notification", "");
  auto again = std::make_shared<RecordingPlugin>("notification", "");
  auto later = std::make_shared<RecordingPlugin>("later", "");
  const auto scripts = register_plugins(bridge, {first, again, later}, {}, nullptr);
  ASSERT_FALSE(scripts);
  EXPECT_FALSE(scripts.error().empty());
  // An empty record proves that setup was never called for the plug-in after the clash.
  EXPECT_TRUE(later->received.empty());
}

}  // namespace
}  // namespace velmo::shell
