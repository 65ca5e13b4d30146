// The page transport through the real browser: the shared document scripts with this
// backend's transport, a page of the fake service over real HTTPS calling a command
// through the page's bridge object and getting its answer, a page of another origin (served by
// the browser's request interception) refused by the access table, and an answer that comes
// after its document went dropped, never given to the next one.
#include "shell/chromium/page_transport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "access/resolve_table.h"
#include "shell/chromium/devtools_methods.h"
#include "tests/shell/chromium/fake_service.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

constexpr char kKey[] = "k3y-of-this-run";

// Answers "notify" with its arguments; holds the answer of "request_permission" until the test
// gives it.
class TestGroup : public CommandGroup {
 public:
  std::string name() const override { return "notification"; }
  bool handle(CommandRequest request, Responder respond) override {
    if (request.command == "notify") {
      respond(Json{{"echo", request.args}});
      return true;
    }
    if (request.command == "request_permission") {
      held = std::move(respond);
      return true;
    }
    return false;
  }
  Responder held;
};

// Runs each handler at once on the calling thread.
class InlineRunner : public TaskRunner {
 public:
  bool post(Task task, TaskLoad) override {
    task();
    return true;
  }
};

class PageTransportTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    fake_service_.emplace(folder_ / "certificates");
    ASSERT_TRUE(fake_service_->address.starts_with("https://localhost:")) << fake_service_->address;
    ASSERT_NO_FATAL_FAILURE(trust_fake_service_ca(home(), fake_service_->ca_cert));
    const auto host = fake_service_->address.substr(8, fake_service_->address.find('/', 8) - 8);
    auto table = access::build_workspace_table(access::build_permission_catalog(), host);
    ASSERT_TRUE(table) << table.error();
    bridge_.emplace(kKey, std::move(*table), access::LocalOriginRules::custom_scheme_form("velmo"),
                    std::make_shared<InlineRunner>());
    ASSERT_TRUE(bridge_->register_group(group_));
  }

  // Every page target is attached paused and given the document scripts before it runs.
  std::string open_page() {
    const auto scripts = transport_page_scripts(
        document_scripts(document_script_settings(kKey, definition::SecuritySettings{}),
                         bridge_transport_script(), {}));
    attaching_ = browser_->devtools().on_event(
        std::string(devtools::kTargetAttachedToTarget), [this, scripts](const IncomingEvent& e) {
          const auto session = e.params["sessionId"].get<std::string>();
          sessions_[e.params["targetInfo"]["targetId"].get<std::string>()] = session;
          if (e.params["targetInfo"]["type"] == "iframe") frame_session_ = session;
          prepare_page(browser_->devtools(), session, scripts,
                       [this](std::expected<void, std::string> prepared) {
                         if (!prepared) failures_.push_back(prepared.error());
                       });
        });
    EXPECT_TRUE(call(devtools::kTargetSetAutoAttach,
                     {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}));
    const auto created = call(devtools::kTargetCreateTarget, {{"url", "about:blank"}});
    EXPECT_TRUE(created);
    if (!created) return {};
    const auto target = (*created)["targetId"].get<std::string>();
    run_until([&] { return sessions_.contains(target) || !failures_.empty(); });
    EXPECT_TRUE(failures_.empty()) << failures_.front();
    return sessions_[target];
  }

  void go(const std::string& session, const std::string& address) {
    ASSERT_TRUE(call(devtools::kPageNavigate, {{"url", address}}, session));
    std::string where;
    ask_until([&] {
      where = evaluate("document.readyState === 'complete' ? location.href : ''", session);
      return where == address || where.starts_with("chrome-error:");
    });
    ASSERT_EQ(where, address);
  }

  // A call through the page's bridge object (the command and arguments as script); what the
  // page's promise settled with.
  std::string invoke(const std::string& session, const std::string& command,
                     const std::string& args) {
    return evaluate("window.__velmo.invoke(" + command + ", " + args +
                        ").then(v => 'answer ' + JSON.stringify(v), e => 'error ' + e)",
                    session);
  }

  std::optional<FakeService> fake_service_;
  std::shared_ptr<TestGroup> group_ = std::make_shared<TestGroup>();
  std::optional<CommandBridge> bridge_;
  std::map<std::string, std::string> sessions_;
  std::string frame_session_;  // of the last frame attached as a target of its own
  EventSubscription attaching_;
};

TEST_F(PageTransportTest, TheServicePageGetsItsAnswerAndAnotherOriginIsRefused) {
  start();
  PageTransport transport(browser_->devtools(), *bridge_, {"main", "main"});
  serve({{"https://other.test/", "<title>other</title>"}});
  const auto session = open_page();
  ASSERT_FALSE(session.empty());
  ASSERT_NO_FATAL_FAILURE(go(session, fake_service_->address));

  const std::string notify = "'plugin:notification|notify'";
  // Arguments of every kind of character come back as the command saw them.
  EXPECT_EQ(invoke(session, notify, "{title: 'h\\u00e9\\n\"x\\u2603'}"),
            "answer {\"echo\":{\"title\":\"h\u00e9\\n\\\"x\u2603\"}}");
  // A command the access table allows that the group does not serve, and one it does not allow.
  EXPECT_EQ(invoke(session, "'plugin:notification|permission_state'", "{}"),
            "error Command permission_state not found");
  EXPECT_EQ(invoke(session, "'plugin:notification|missing'", "{}"),
            "error Command plugin:notification|missing not allowed by ACL");
  // Bounds checked in the page, before anything leaves it.
  EXPECT_EQ(invoke(session, notify, "{t: 'x'.repeat(1048577)}"),
            "error Command plugin:notification|notify: arguments larger than 1 MiB are refused");
  EXPECT_EQ(invoke(session, "'p'.repeat(257)", "{}"),
            "error command call with an oversized head refused");
  EXPECT_EQ(invoke(session, "'plugin:notification|notify\\n{}'", "{}"),
            "error command call with an oversized head refused");
  EXPECT_EQ(transport.counts().refused, 0u) << "nothing oversized reached the shell";

  // The answer of a call whose document went is dropped: the next document never gets it.
  EXPECT_EQ(evaluate("window.__velmo.invoke('plugin:notification|request_permission', {}); 'sent'",
                     session),
            "sent");
  run_until([&] { return group_->held != nullptr; });
  const auto answered = transport.counts().answered;
  ASSERT_NO_FATAL_FAILURE(go(session, "https://other.test/"));
  std::exchange(group_->held, nullptr)(Json("late"));
  EXPECT_EQ(transport.counts().dropped, 1u);
  EXPECT_EQ(transport.counts().answered, answered);

  // Another origin's page has the same bridge object, and the access table refuses it.
  EXPECT_EQ(invoke(session, notify, "{title: 'x'}"),
            "error Command plugin:notification|notify not allowed by ACL");
  close_and_wait();
}

TEST_F(PageTransportTest, EachAnswerGoesToTheContextThatCalled) {
  start();
  PageTransport transport(browser_->devtools(), *bridge_, {"main", "main"});
  serve({{"https://other.test/", "<title>other</title>"}});
  const auto session = open_page();
  ASSERT_FALSE(session.empty());
  ASSERT_NO_FATAL_FAILURE(go(session, fake_service_->address));
  // The service's page frames another site's page, which runs in a process of its own.
  EXPECT_EQ(evaluate("const f = document.createElement('iframe'); f.src = 'https://other.test/';"
                     " document.body.appendChild(f); 'framed'",
                     session),
            "framed");
  run_until([&] { return !frame_session_.empty(); });
  std::string framed;
  ask_until([&] {
    framed = evaluate("document.readyState === 'complete' ? location.href : ''", frame_session_);
    return framed == "https://other.test/" || framed.starts_with("chrome-error:");
  });
  ASSERT_EQ(framed, "https://other.test/");

  // Both call at once, with the same call id of their bridge objects; each gets the answer to
  // its own call.
  const std::string notify = "'plugin:notification|notify'";
  EXPECT_EQ(evaluate("window.__pending = window.__velmo.invoke(" + notify +
                         ", {from: 'page'}).then(v => 'answer ' + JSON.stringify(v), "
                         "e => 'error ' + e); 'sent'",
                     session),
            "sent");
  EXPECT_EQ(invoke(frame_session_, notify, "{from: 'frame'}"),
            "error Command plugin:notification|notify not allowed by ACL");
  EXPECT_EQ(evaluate("window.__pending", session), "answer {\"echo\":{\"from\":\"page\"}}");
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
