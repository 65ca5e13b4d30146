// Debian's real chromium, started and driven over its DevTools pipe under Xvfb. chromium must
// be installed (scripts/deps lists it): without it the test fails, it does not skip.
//
// Chromium will not run as root with its sandbox on, and the product never turns the sandbox
// off; so when the test runs as root (as the test suite does), the browser is started through
// a small launcher that hands the profile to the unprivileged user "nobody" and runs Debian's
// chromium as that user, with the same descriptors and arguments.
#include "shell/chromium/browser_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/profile_folder.h"
#include "tests/shell/chromium/test_display.h"

namespace velmo::shell::chromium {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

fs::path fresh_folder(const std::string& name) {
  const auto folder =
      fs::temp_directory_path() / ("velmo-chromium-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The executable the test starts: chromium itself, or as root the launcher described above.
fs::path browser_executable(const fs::path& chromium, const fs::path& folder) {
  if (::geteuid() != 0) return chromium;
  const auto home = folder / "home";
  fs::create_directories(home);
  EXPECT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  const auto launcher = folder / "run-as-nobody";
  std::ofstream(launcher) << "#!/bin/sh\n"
                          << "for argument; do case \"$argument\" in --user-data-dir=*)"
                          << " chown -R " << kNobody << ":" << kNobody
                          << " \"${argument#--user-data-dir=}\";; esac; done\n"
                          << "exec setpriv --reuid=" << kNobody << " --regid=" << kNobody
                          << " --clear-groups env HOME=" << home << " " << chromium << " \"$@\"\n";
  fs::permissions(launcher, fs::perms::owner_all);
  return launcher;
}

class BrowserProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start (is xvfb installed?)";
    g_setenv("DISPLAY", display_.name().c_str(), TRUE);
    const auto chromium = locate_chromium(std::nullopt);
    ASSERT_TRUE(chromium) << chromium.error() << " (scripts/deps installs it)";
    folder_ = fresh_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    launch_.executable = browser_executable(*chromium, folder_);
    launch_.profile = chromium_profile_folder(folder_ / "app");
    launch_.pages = {"about:blank"};
  }
  void TearDown() override {
    browser_.reset();
    fs::remove_all(folder_);
  }

  void start() {
    auto started = BrowserProcess::start(launch_);
    ASSERT_TRUE(started) << started.error();
    browser_ = std::move(*started);
    browser_->devtools().on_closed(
        [this](const std::string& reason) { closed_.push_back(reason); });
  }
  template <typename Done>
  void run_until(Done done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
  }
  CommandResult call(std::string method, nlohmann::json params = nlohmann::json::object(),
                     std::string session = {}) {
    std::optional<CommandResult> answer;
    browser_->devtools().send(
        method, std::move(params), [&](CommandResult result) { answer = std::move(result); },
        session);
    run_until([&] { return answer.has_value(); });
    return *answer;
  }
  void close_and_wait() {
    std::optional<CommandResult> answer;
    browser_->devtools().send("Browser.close", {}, [&](CommandResult r) { answer = r; });
    run_until([&] { return browser_->exit().has_value() && !closed_.empty(); });
  }

  TestDisplay display_;
  fs::path folder_;
  BrowserLaunch launch_;
  std::unique_ptr<BrowserProcess> browser_;
  std::vector<std::string> closed_;
};

TEST_F(BrowserProcessTest, AnswersCommandsOpensAPageAndClosesInOrder) {
  start();
  const auto version = call("Browser.getVersion");
  ASSERT_TRUE(version) << version.error().message;
  EXPECT_EQ((*version)["protocolVersion"], "1.3");
  EXPECT_TRUE((*version)["product"].get<std::string>().starts_with("Chrome/")) << *version;

  const auto created =
      call("Target.createTarget", {{"url", "data:text/html,<title>velmo</title>"}});
  ASSERT_TRUE(created) << created.error().message;
  const auto target = (*created)["targetId"].get<std::string>();
  EXPECT_FALSE(target.empty());
  const auto targets = call("Target.getTargets");
  ASSERT_TRUE(targets) << targets.error().message;
  bool listed = false;
  for (const auto& info : (*targets)["targetInfos"]) listed |= info["targetId"] == target;
  EXPECT_TRUE(listed) << *targets;

  // The browser's refusals come back as error values.
  const auto unknown = call("Velmo.noSuchMethod");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, CommandError::Kind::kAnswered);
  EXPECT_EQ(unknown.error().code, -32601) << unknown.error().message;

  close_and_wait();
  EXPECT_FALSE(browser_->exit()->signalled);
  EXPECT_EQ(browser_->exit()->status, 0);
  EXPECT_EQ(closed_, (std::vector<std::string>{"the browser closed the DevTools pipe"}));
  // After the end, commands are answered at once as closed.
  std::optional<CommandResult> late;
  browser_->devtools().send("Browser.getVersion", {}, [&](CommandResult r) { late = r; });
  ASSERT_TRUE(late);
  ASSERT_FALSE(*late);
  EXPECT_EQ(late->error().kind, CommandError::Kind::kClosed);
}

TEST_F(BrowserProcessTest, ABrowserKilledIsReportedAsEndedAndItsPipeAsClosed) {
  start();
  ASSERT_TRUE(call("Browser.getVersion"));
  std::optional<BrowserExit> exit;
  browser_->on_exit([&](const BrowserExit& e) { exit = e; });
  ASSERT_EQ(::kill(std::stoi(browser_->identifier()), SIGKILL), 0);
  run_until([&] { return exit.has_value() && !closed_.empty(); });
  EXPECT_TRUE(exit->signalled);
  EXPECT_EQ(exit->status, SIGKILL);
  EXPECT_EQ(closed_.size(), 1u);
}

TEST_F(BrowserProcessTest, TheProfileIsTheUsersAloneAndTheSandboxStaysOn) {
  const auto arguments = browser_arguments(launch_);
  for (const auto& argument : arguments) {
    EXPECT_FALSE(argument.starts_with("--no-sandbox")) << argument;
    EXPECT_FALSE(argument.starts_with("--disable-setuid-sandbox")) << argument;
    EXPECT_FALSE(argument.starts_with("--enable-automation")) << argument;
  }
  EXPECT_NE(std::ranges::find(arguments, "--remote-debugging-pipe"), arguments.end());
  EXPECT_NE(std::ranges::find(arguments, "--user-data-dir=" + launch_.profile.string()),
            arguments.end());
  start();
  struct stat status {};
  ASSERT_EQ(::stat(launch_.profile.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ASSERT_TRUE(call("Browser.getVersion"));
  close_and_wait();
  EXPECT_EQ(browser_->exit()->status, 0);
}

}  // namespace
}  // namespace velmo::shell::chromium
