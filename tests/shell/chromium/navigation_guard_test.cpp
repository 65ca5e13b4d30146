// Where a window's page may go in the real browser: the shell's own load of the local origin
// goes ahead, a page of the service going there is stopped (by a link or by a server's
// redirect), a page outside the scope is shown; a page the window opens is closed before it
// loads anything and its address goes to the desktop's browser (the local origin's never).
#include "shell/chromium/navigation_guard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/local_origin.h"
#include "tests/content/brotli_fixture.h"
#include "tests/shell/chromium/intercepted_pages.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

const std::string kLocal(kLocalOrigin);
const std::string kService = "https://service.test";

class NavigationGuardTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    assets_.add("/index.html", "<title>local</title>");
    table_.emplace(assets_.assets());
  }
  void start_serving(std::map<std::string, InterceptedPage> pages) {
    start();
    interception_.emplace(browser_->devtools());
    server_.emplace(*interception_, std::move(pages));
    interception_->add(server_->recorder());
    guard_.emplace(*interception_, WindowScope{kService, kLocal},
                   [this](const std::string& address, DesktopHandler handler) {
                     handed_over_.emplace_back(address, handler);
                   });
    interception_->add(server_->passed_recorder());
    local_.emplace(*interception_, *table_, content::PageSecurity{});
    interception_->add(server_->server());
    attached_.emplace(browser_->devtools(), &failures_);
    destroyed_ = browser_->devtools().on_event(
        std::string(devtools::kTargetTargetDestroyed),
        [this](const IncomingEvent& e) { gone_.insert(e.params["targetId"].get<std::string>()); });
    opened_ = browser_->devtools().on_event(
        std::string(devtools::kTargetTargetCreated), [this](const IncomingEvent& e) {
          if (e.params["targetInfo"].contains("openerId")) {
            popups_.push_back(e.params["targetInfo"]["targetId"].get<std::string>());
          }
        });
    ASSERT_TRUE(call(devtools::kTargetSetAutoAttach, attached_->auto_attach()));
    std::optional<std::expected<void, std::string>> enabled;
    interception_->enable({document_pattern(),
                           local_origin_pattern(),
                           {kService + "/*", ""},
                           {"https://other.test/*", ""}},
                          [&](std::expected<void, std::string> done) { enabled = done; });
    run_until([&] { return enabled.has_value(); });
    ASSERT_TRUE(enabled && *enabled);
    const auto created = call(devtools::kTargetCreateTarget, {{"url", "about:blank"}});
    ASSERT_TRUE(created) << created.error().message;
    target_ = (*created)["targetId"].get<std::string>();
    run_until([&] { return attached_->sessions.contains(target_); });
    session_ = attached_->sessions[target_];
  }
  std::string location() { return evaluate("String(location.href)", session_); }
  void shell_loads(const std::string& address) {
    guard_->shell_load(target_, address);
    ASSERT_TRUE(call(devtools::kPageNavigate, {{"url", address}}, session_));
    ask_until([&] { return location() == address; });
  }
  // Runs `script` in the page as the user's click would.
  void as_user(const std::string& script) {
    ASSERT_TRUE(call(devtools::kRuntimeEvaluate, {{"expression", script}, {"userGesture", true}},
                     session_));
  }
  // Waits until the interception has seen a document request for `address`, `times` in all.
  void wait_for_request(const std::string& address, std::size_t times = 1) {
    run_until([&] {
      std::size_t seen = 0;
      for (const auto& request : server_->seen) {
        if (request.url == address && request.resource_type == "Document") ++seen;
      }
      return seen >= times;
    });
  }

  content::testing_support::AssetStore assets_;
  std::optional<content::EmbeddedAssetTable> table_;
  std::optional<RequestInterception> interception_;
  std::optional<PageServer> server_;
  std::optional<NavigationGuard> guard_;
  std::optional<LocalOrigin> local_;
  std::optional<AttachedPages> attached_;
  std::vector<std::pair<std::string, DesktopHandler>> handed_over_;
  std::set<std::string> gone_;
  std::vector<std::string> popups_;
  EventSubscription destroyed_;
  EventSubscription opened_;
  std::string target_;
  std::string session_;
};

TEST_F(NavigationGuardTest, NavigationsFollowTheWindowsScope) {
  start_serving({{kService + "/", {"<title>service</title>"}},
                 {kService + "/to-local", {"", kLocal + "/"}},
                 {"https://other.test/", {"<title>other</title>"}}});
  shell_loads(kLocal + "/");
  EXPECT_EQ(evaluate("document.title", session_), "local");

  // The local page goes to the service.
  evaluate("location.href = '" + kService + "/'; 1", session_);
  ask_until([&] { return location() == kService + "/"; });

  // The service's page goes to the local origin: stopped, the page stays.
  evaluate("location.href = '" + kLocal + "/'; 1", session_);
  wait_for_request(kLocal + "/", 2);
  EXPECT_EQ(location(), kService + "/");
  EXPECT_EQ(evaluate("document.title", session_), "service");
  // Nor by a server's redirect.
  evaluate("location.href = '" + kService + "/to-local'; 1", session_);
  wait_for_request(kLocal + "/", 3);
  EXPECT_TRUE(server_->seen.back().redirect);
  EXPECT_EQ(location(), kService + "/");

  // A page outside the scope is shown (under the origin bar, in the product).
  evaluate("location.href = 'https://other.test/'; 1", session_);
  ask_until([&] { return location() == "https://other.test/"; });
  // The shell's own load of its page goes ahead from anywhere.
  shell_loads(kLocal + "/");
  EXPECT_EQ(evaluate("document.title", session_), "local");
  EXPECT_TRUE(handed_over_.empty());
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

TEST_F(NavigationGuardTest, APageTheWindowOpensGoesToTheDesktopsBrowser) {
  start_serving({{kService + "/",
                  {"<title>service</title><a id=link target=_blank"
                   " href='https://other.test/linked?a=1'>link</a>"}}});
  guard_->shell_load(target_, kService + "/");
  ASSERT_TRUE(call(devtools::kPageNavigate, {{"url", kService + "/"}}, session_));
  ask_until([&] { return location() == kService + "/"; });

  struct Case {
    std::string script;
    std::string handed;  // empty: refused
  };
  const std::vector<Case> cases = {
      {"window.open('https://other.test/opened'); 1", "https://other.test/opened"},
      {"document.getElementById('link').click(); 1", "https://other.test/linked?a=1"},
      {"window.open('https://other.test/apart', '_blank', 'noopener'); 1",
       "https://other.test/apart"},
      {"window.open('" + kLocal + "/'); 1", ""},
      {"window.open(); 1", ""},
  };
  std::size_t handed = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].script);
    // The window in front again, as after the user comes back to it: the browser opens no
    // page for one in the background.
    ASSERT_TRUE(call("Target.activateTarget", {{"targetId", target_}}));
    as_user(cases[i].script);
    run_until([&] { return popups_.size() == i + 1 && gone_.contains(popups_.back()); });
    if (!cases[i].handed.empty()) ++handed;
    ASSERT_EQ(handed_over_.size(), handed);
    if (!cases[i].handed.empty()) {
      EXPECT_EQ(handed_over_.back().first, cases[i].handed);
      EXPECT_EQ(handed_over_.back().second, DesktopHandler::kBrowser);
    }
  }
  // Nothing of the opened pages went past the guard, and the window stayed.
  for (const auto& request : server_->passed) {
    EXPECT_NE(request.url.rfind("https://other.test/", 0), 0u) << request.url << " was loaded";
  }
  EXPECT_EQ(local_->counts().served, 0u);
  EXPECT_EQ(location(), kService + "/");
  EXPECT_FALSE(gone_.contains(target_));
  EXPECT_TRUE(failures_.empty()) << failures_.front();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
