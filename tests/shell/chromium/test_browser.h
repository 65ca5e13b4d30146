// A fixture that starts Debian's real chromium under an Xvfb of its own and drives it through
// BrowserProcess. chromium must be installed (scripts/deps lists it): without it the test
// fails, it does not skip.
//
// The browser is started through a small launcher that gives it a HOME of the test's own.
// Chromium will not run as root with its sandbox on, and the product never turns the sandbox
// off; so when the test runs as root (as the test suite does), the launcher also hands the
// profile and that HOME to the unprivileged user "nobody" and runs Debian's chromium as that
// user, with the same descriptors and arguments.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/browser_process.h"
#include "shell/chromium/profile_folder.h"
#include "tests/shell/chromium/test_display.h"

namespace velmo::shell::chromium {

class BrowserFixture : public ::testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;

  void SetUp() override {
    ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start (is xvfb installed?)";
    g_setenv("DISPLAY", display_.name().c_str(), TRUE);
    const auto chromium = locate_chromium(std::nullopt);
    ASSERT_TRUE(chromium) << chromium.error() << " (scripts/deps installs it)";
    folder_ = std::filesystem::temp_directory_path() /
              ("velmo-chromium-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    launch_.executable = browser_executable(*chromium);
    launch_.profile = chromium_profile_folder(folder_ / "app");
    launch_.pages = {"about:blank"};
    // A guard against a hang, not a measure of speed: a test that waits this long for the
    // browser has failed, and every wait below then gives up.
    watchdog_.reset(g_timeout_source_new_seconds(kGiveUpSeconds));
    g_source_set_callback(
        watchdog_.get(),
        [](gpointer self) {
          auto* fixture = static_cast<BrowserFixture*>(self);
          fixture->hung_ = true;
          // Every command still waiting is answered now, while its waiter is there to hear.
          if (fixture->browser_) fixture->browser_->devtools().close("the test gave up");
          ADD_FAILURE() << "nothing awaited came for " << kGiveUpSeconds << " s: giving up";
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(watchdog_.get(), nullptr);
  }
  void TearDown() override {
    watchdog_.reset();
    browser_.reset();
    std::filesystem::remove_all(folder_);
  }

  void start() {
    auto started = BrowserProcess::start(launch_);
    ASSERT_TRUE(started) << started.error();
    browser_ = std::move(*started);
    browser_->devtools().on_closed(
        [this](const std::string& reason) { closed_.push_back(reason); });
  }
  // Runs the main loop until `done` (or the watchdog gives up).
  template <typename Done>
  void run_until(Done done) {
    while (!hung_ && !done()) g_main_context_iteration(nullptr, TRUE);
  }
  // Asks again until `done`, where `done` itself waits for the browser (an evaluation).
  template <typename Done>
  void ask_until(Done done) {
    while (!hung_ && !done()) {
    }
  }
  CommandResult call(std::string_view method, nlohmann::json params = nlohmann::json::object(),
                     std::string session = {}) {
    std::optional<CommandResult> answer;
    browser_->devtools().send(
        method, std::move(params), [&](CommandResult result) { answer = std::move(result); },
        session);
    run_until([&] { return answer.has_value(); });
    if (!answer) return std::unexpected(CommandError{CommandError::Kind::kClosed, 0, "gave up"});
    return *answer;
  }
  // Serves `pages` (address to HTML) through the browser's own request interception: no
  // network, no certificate, and the origins are the addresses' own.
  void serve(std::map<std::string, std::string> pages) {
    pages_ = std::move(pages);
    serving_ =
        browser_->devtools().on_event("Fetch.requestPaused", [this](const IncomingEvent& event) {
          const auto url = event.params["request"]["url"].get<std::string>();
          const auto page = pages_.find(url);
          const std::string body = page == pages_.end() ? "" : page->second;
          const GCharPtr encoded(
              g_base64_encode(reinterpret_cast<const guchar*>(body.data()), body.size()));
          browser_->devtools().send(
              "Fetch.fulfillRequest",
              {{"requestId", event.params["requestId"]},
               {"responseCode", page == pages_.end() ? 404 : 200},
               {"responseHeaders",
                nlohmann::json::array({{{"name", "Content-Type"}, {"value", "text/html"}}})},
               {"body", encoded.get()}},
              [this](CommandResult r) {
                if (!r) failures_.push_back(r.error().message);
              });
        });
    nlohmann::json patterns = nlohmann::json::array();
    for (const auto& [url, body] : pages_) patterns.push_back({{"urlPattern", url}});
    ASSERT_TRUE(call("Fetch.enable", {{"patterns", patterns}}));
  }
  // Evaluates `expression` (awaiting a promise) in the page of `session`; its value as text.
  std::string evaluate(const std::string& expression, const std::string& session) {
    const auto result = call(
        "Runtime.evaluate",
        {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, session);
    if (!result) return "error: " + result.error().message;
    const auto& value = (*result)["result"]["value"];
    return value.is_string() ? value.get<std::string>() : value.dump();
  }

  void close_and_wait() {
    browser_->devtools().send("Browser.close", {}, nullptr);
    run_until([&] { return browser_->exit().has_value() && !closed_.empty(); });
  }

  static constexpr guint kGiveUpSeconds = 240;

  TestDisplay display_;
  std::filesystem::path folder_;
  BrowserLaunch launch_;
  std::unique_ptr<BrowserProcess> browser_;
  std::vector<std::string> closed_;
  // The browser's HOME.
  std::filesystem::path home() const { return folder_ / "home"; }
  std::vector<std::string> failures_;  // refusals of commands sent on the test's behalf
  std::map<std::string, std::string> pages_;
  EventSubscription serving_;

 private:
  GSourcePtr watchdog_;
  bool hung_ = false;

  // The executable the test starts: a launcher that gives the browser the test's own HOME (its
  // NSS database of trusted certificates is there), as root also the user described above.
  std::filesystem::path browser_executable(const std::filesystem::path& chromium) {
    const bool root = ::geteuid() == 0;
    std::filesystem::create_directories(home());
    if (root) {
      EXPECT_EQ(::chown(home().c_str(), kNobody, kNobody), 0);
      EXPECT_EQ(::chown(folder_.c_str(), kNobody, kNobody), 0);
    }
    const auto launcher = folder_ / "run-browser";
    std::ofstream script(launcher);
    script << "#!/bin/sh\n";
    if (root) {
      script << "chown -R " << kNobody << ":" << kNobody << " " << home() << "\n"
             << "for argument; do case \"$argument\" in --user-data-dir=*)"
             << " chown -R " << kNobody << ":" << kNobody
             << " \"${argument#--user-data-dir=}\";"
             // Its parent too (made 0700 with the profile): else the browser cannot reach its
             // profile, says "cannot read and write to its data directory" and runs without it.
             << " chown " << kNobody << ":" << kNobody
             << " \"$(dirname \"${argument#--user-data-dir=}\")\";; esac; done\n"
             << "exec setpriv --reuid=" << kNobody << " --regid=" << kNobody
             << " --clear-groups env HOME=" << home() << " " << chromium << " \"$@\"\n";
    } else {
      script << "exec env HOME=" << home() << " " << chromium << " \"$@\"\n";
    }
    script.close();
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    return launcher;
  }
};

}  // namespace velmo::shell::chromium
