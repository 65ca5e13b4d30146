// Debian's real chromium, started and driven over its DevTools pipe under Xvfb.
#include "shell/chromium/browser_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using BrowserProcessTest = BrowserFixture;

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
  // Other targets may be listed too, so the new id is looked for among all of them and not at a
  // fixed place.
  for (const auto& info : (*targets)["targetInfos"]) listed |= info["targetId"] == target;
  EXPECT_TRUE(listed) << *targets;

  // The browser's refusals come back as error values.
  const auto unknown = call("Velmo.noSuchMethod");
  ASSERT_FALSE(unknown);
  // kAnswered means the browser itself replied with an error, in contrast to kClosed, where no
  // reply can come. The code -32601 is JSON-RPC's "method not found".
  EXPECT_EQ(unknown.error().kind, CommandError::Kind::kAnswered);
  EXPECT_EQ(unknown.error().code, -32601) << unknown.error().message;

  close_and_wait();
  ASSERT_TRUE(browser_->exit());
  EXPECT_FALSE(browser_->exit()->signalled);
  EXPECT_EQ(browser_->exit()->status, 0);
  // An orderly end also reports the pipe as closed, and comparing the whole list shows that it
  // does so once.
  EXPECT_EQ(closed_, (std::vector<std::string>{"the browser closed the DevTools pipe"}));
  // After the end, commands are answered at once as closed.
  std::optional<CommandResult> late;
  browser_->devtools().send("Browser.getVersion", {}, [&](CommandResult r) { late = r; });
  // No main loop turn lies between send() and this check, so the callback must have run inside
  // send() itself.
  ASSERT_TRUE(late);
  ASSERT_FALSE(*late);
  EXPECT_EQ(late->error().kind, CommandError::Kind::kClosed);
}

TEST_F(BrowserProcessTest, ABrowserKilledIsReportedAsEndedAndItsPipeAsClosed) {
  start();
  ASSERT_TRUE(call("Browser.getVersion"));
  std::optional<BrowserExit> exit;
  // Registered before the kill, so the end cannot come while nobody listens.
  browser_->on_exit([&](const BrowserExit& e) { exit = e; });
  // identifier() is the process id as text. SIGKILL cannot be caught, so the browser gets no
  // chance to close in order.
  ASSERT_EQ(::kill(std::stoi(browser_->identifier()), SIGKILL), 0);
  // The exit and the closed pipe are separate reports, and the test relies on neither coming
  // first; it waits for both.
  run_until([&] { return exit.has_value() && !closed_.empty(); });
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->signalled);
  // When signalled is true, status holds the signal's number; after a normal end it holds the exit
  // code, as in the test above.
  EXPECT_EQ(exit->status, SIGKILL);
  EXPECT_EQ(closed_.size(), 1u);
}

TEST_F(BrowserProcessTest, TheProfileIsTheUsersAloneAndTheSandboxStaysOn) {
  const auto arguments = browser_arguments(launch_);
  for (const auto& argument : arguments) {
    // Compared by prefix, so a switch that carries a value, such as "--no-sandbox=1", is caught as
    // well.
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
  // The mask drops the file type but keeps the set-id and sticky bits, so exactly 0700 must
  // remain: everything for the owner, nothing for group or others.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ASSERT_TRUE(call("Browser.getVersion"));
  close_and_wait();
  ASSERT_TRUE(browser_->exit());
  EXPECT_EQ(browser_->exit()->status, 0);
}

}  // namespace
}  // namespace velmo::shell::chromium
