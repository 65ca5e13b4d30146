// Page calls through the real browser: pages of two made-up HTTPS origins are served by the
// browser's own request interception (no network, no certificate), the bridge's world gets a
// script that calls the binding, and each call's origin must be the one the browser reported
// for the calling frame's context, including a frame of another site in a process of its own;
// a sandboxed frame's call is refused, and the page's own world never sees the binding.
#include "shell/chromium/call_receiver.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/chromium/devtools_methods.h"
#include "shell/chromium/page_scripts.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

constexpr const char* kWorld = "velmo-bridge";
constexpr const char* kBinding = "__velmoCall";

// The pages by address, all served through Fetch.
const std::map<std::string, std::string> kPages = {
    {"https://service.test/",
     "<title>service</title>"
     "<iframe src='https://other.test/frame'></iframe>"
     "<iframe sandbox='allow-scripts' src='https://service.test/sandboxed'></iframe>"},
    {"https://other.test/frame", "<title>frame</title>"},
    {"https://service.test/sandboxed", "<title>sandboxed</title>"},
};

// The transport's fake service: each https document calls once, saying where it thinks it is.
const std::string kCallingScript =
    std::string("if (location.protocol === 'https:') ") + kBinding +
    "(JSON.stringify({claimed: location.href, page_saw: typeof window.__pageSaw}));";
// In the page's world: what it can see of the binding.
const std::string kPageWorldScript =
    std::string("window.__pageSaw = typeof window.") + kBinding + ";";

class CallReceiverTest : public BrowserFixture {
 protected:
  void prepare_attached_targets() {
    attaching_ = browser_->devtools().on_event(
        std::string(devtools::kTargetAttachedToTarget), [this](const IncomingEvent& event) {
          const auto session = event.params["sessionId"].get<std::string>();
          attached_.push_back(event.params["targetInfo"]["type"].get<std::string>());
          sessions_[event.params["targetInfo"]["targetId"].get<std::string>()] = session;
          prepare_page(browser_->devtools(), session,
                       {kWorld, kBinding, {kPageWorldScript}, {kCallingScript}, true},
                       [this](std::expected<void, std::string> prepared) {
                         if (!prepared) failures_.push_back(prepared.error());
                       });
        });
    ASSERT_TRUE(call(devtools::kTargetSetAutoAttach,
                     {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}));
  }

  std::vector<std::string> attached_;
  std::map<std::string, std::string> sessions_;  // target id to session
  EventSubscription attaching_;
};

TEST_F(CallReceiverTest, ACallsOriginIsTheOneTheBrowserReportedForItsFrame) {
  start();
  std::vector<ReceivedCall> calls;
  std::vector<std::string> refusals;
  CallReceiver receiver(
      browser_->devtools(), kBinding, kWorld, [&](const ReceivedCall& c) { calls.push_back(c); },
      [&](const std::string& reason) { refusals.push_back(reason); });
  serve(kPages);
  prepare_attached_targets();

  const auto created = call(devtools::kTargetCreateTarget, {{"url", "about:blank"}});
  ASSERT_TRUE(created) << created.error().message;
  const auto target = (*created)["targetId"].get<std::string>();
  // The page was attached paused, prepared, then let run.
  run_until([&] { return sessions_.contains(target) || !failures_.empty(); });
  ASSERT_TRUE(failures_.empty()) << failures_.front();
  const auto page_session = sessions_[target];
  ASSERT_TRUE(call(devtools::kPageNavigate, {{"url", "https://service.test/"}}, page_session));

  // The page itself, the other site's frame and the sandboxed frame each call once.
  run_until([&] { return calls.size() + refusals.size() >= 3 || !failures_.empty(); });
  ASSERT_TRUE(failures_.empty()) << failures_.front();

  std::map<std::string, std::string> origin_by_claim;
  for (const auto& c : calls) {
    const auto payload = json::parse(c.payload);
    origin_by_claim[payload["claimed"]] = c.from.origin;
    EXPECT_EQ(c.from.world, kWorld);
    EXPECT_FALSE(c.from.frame_id.empty());
    EXPECT_EQ(payload["page_saw"], "undefined") << "the page's world is not the bridge's";
  }
  EXPECT_EQ(origin_by_claim["https://service.test/"], "https://service.test");
  EXPECT_EQ(origin_by_claim["https://other.test/frame"], "https://other.test");
  EXPECT_EQ(origin_by_claim.count("https://service.test/sandboxed"), 0u);
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("opaque"), std::string::npos) << refusals[0];
  EXPECT_NE(std::ranges::find(attached_, "iframe"), attached_.end())
      << "the other site's frame was attached as a target of its own";

  // The page's own world has no binding, and cannot reach it.
  const auto seen =
      call(devtools::kRuntimeEvaluate,
           {{"expression", std::string("typeof ") + kBinding + " + ' ' + window.__pageSaw"},
            {"returnByValue", true}},
           page_session);
  ASSERT_TRUE(seen) << seen.error().message;
  EXPECT_EQ((*seen)["result"]["value"], "undefined undefined");
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
