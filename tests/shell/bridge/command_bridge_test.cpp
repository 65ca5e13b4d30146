/*
 * Drives CommandBridge from dispatch to the page's answer. A call passes the key check first, then
 * the access decision for its origin, then the search for a group, and only then the reading of
 * its arguments before the handler runs. The first fixture runs handlers inline, so results can be
 * read as soon as dispatch returns. The second uses a real worker pool whose handlers can be held,
 * to show threading, queue limits and the rule of one answer per call; there, tests wait on a
 * locked collector that must outlive the calls using it.
 */
#include "shell/bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "access/resolve_table.h"

namespace velmo::shell {
namespace {

constexpr char kKey[] = "Yne@$w-vo<fVvi]a<NY6";
constexpr char kLocalPage[] = "velmo://localhost";
// Carries a path, a query and a fragment, so admitting it shows that these do not get in the way
// of matching the host the table was built for.
constexpr char kServicePage[] = "https://app.velmo.work/rooms?x=1#top";

// Runs each handler at once on the calling thread, so a call is answered when dispatch returns.
class InlineRunner : public TaskRunner {
 public:
  // Returning true reports the task as taken, so the refusal for a full queue cannot occur with
  // this runner.
  bool post(Task task, TaskLoad) override {
    task();
    return true;
  }
};

// Serves the commands it is given; records what reached it.
class FakeGroup : public CommandGroup {
 public:
  FakeGroup(std::string name, std::map<std::string, Json> answers)
      : name_(std::move(name)), answers_(std::move(answers)) {}
  std::string name() const override { return name_; }
  // False means the command is not served here, which the bridge turns into its "not found"
  // answer; nothing is recorded in that case. The request is moved only after the lookup has used
  // its command, and it is recorded before responding so that a test can inspect it once the
  // answer is in.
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
  // The bridge sits in an optional because its table must be built, and may fail, before the
  // bridge can exist. The three groups cover a local-only command, one granted to the service
  // page, and one open to other origins.
  void SetUp() override {
    auto table =
        access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
    ASSERT_TRUE(table) << table.error();
    bridge.emplace(kKey, std::move(*table), access::LocalOriginRules::custom_scheme_form("velmo"),
                   std::make_shared<InlineRunner>());
    ASSERT_TRUE(bridge->register_group(app));
    ASSERT_TRUE(bridge->register_group(notification));
    ASSERT_TRUE(bridge->register_group(channel));
  }

  // The answer the page gets, or nothing when the bridge never answered.
  std::optional<CommandResult> call(std::string identifier, std::string origin,
                                    std::string args = "{}", std::string key = kKey,
                                    std::string window = "main") {
    // Kept apart from the result itself: an empty optional means the page heard nothing, while a
    // refusal is an answer that holds an error.
    std::optional<CommandResult> answer;
    int answers = 0;
    // The callback refers to local variables, which is valid only because the inline runner
    // answers before dispatch returns. On a worker pool this helper would leave dangling
    // references.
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

// The identifier splits at the bar: the part after "plugin:" picks the group and the rest is the
// command, so the handler sees "name" alone. The grant that admitted the call travels with the
// request, here a single local one.
TEST_F(CommandBridgeTest, AdmittedCallReachesItsGroupWithTheRequest) {
  const auto answer = call("plugin:app|name", kLocalPage, R"({"a":[1,2]})");
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, CommandResult(Json("Velmo Workspace")));
  ASSERT_EQ(app->received.size(), 1u);
  const CommandRequest& request = app->received[0];
  EXPECT_EQ(request.command, "name");
  EXPECT_EQ(request.args, Json::parse(R"({"a":[1,2]})"));
  EXPECT_FALSE(request.duplicate_key);
  EXPECT_EQ(request.window_label, "main");
  EXPECT_EQ(request.webview_label, "main");
  ASSERT_EQ(request.grants.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<access::LocalGrant>(request.grants[0].context));
}

// A refusal by access rules quotes the whole identifier, while "not found" quotes only the
// command. The order of checks shows too: an unserved command from a page without a grant gets the
// access text, so such a page does not learn whether a handler exists.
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
  // This holds even for the "version" row, which does get as far as the app group: the fake group
  // records only commands it serves.
  EXPECT_TRUE(app->received.empty());
  EXPECT_TRUE(notification->received.empty());
}

// A null result is still an answer, distinct from none. The channel's fetch is admitted from an
// unrelated origin with an empty grant list, so a handler must not assume that a request carries a
// grant.
TEST_F(CommandBridgeTest, ServicePageReachesNotificationsAndChannelFetch) {
  EXPECT_EQ(call("plugin:notification|notify", kServicePage), CommandResult(Json(nullptr)));
  EXPECT_EQ(call("plugin:__channel__|fetch", "https://anyone.example/"),
            CommandResult(Json("data")));
  ASSERT_EQ(channel->received.size(), 1u);
  EXPECT_TRUE(channel->received[0].grants.empty());
}

TEST_F(CommandBridgeTest, WrongKeyNeverAnswersAndLogsOneLineWithoutKeys) {
  // Differs from the real key in the last character only, so a comparison that stopped early would
  // admit it.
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

// Bad JSON gets an error answer instead of silence, because the caller has already passed the key
// check.
TEST_F(CommandBridgeTest, MalformedArgumentsNeverReachTheGroup) {
  const auto answer = call("plugin:app|name", kLocalPage, "{not json");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->has_value());
  EXPECT_TRUE(app->received.empty());
  // Empty argument text stands for an empty object.
  EXPECT_TRUE(call("plugin:app|name", kLocalPage, "").value().has_value());
  // Index 0 is the call with empty text, since the malformed one left no record.
  EXPECT_EQ(app->received.at(0).args, Json::object());
}

TEST_F(CommandBridgeTest, BoundedArgumentsAreRefusedWithTheirTexts) {
  struct Case {
    const char* meaning;
    std::string args;
    std::string error;  // empty: answered
  };
  // Gives depth opening brackets and as many closing ones: nested(2) is "[[]]".
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  const std::string kTooLarge = "Command plugin:app|name: arguments larger than 1 MiB are refused";
  const std::string kTooDeep =
      "Command plugin:app|name: arguments nested deeper than 128 levels are refused";
  // The wrapper {"a":""} is 8 bytes, so padding of 1 MiB less 8 makes the first row exactly the
  // limit; the next row adds one x to go past it.
  const std::string padding(kMaxArgumentBytes - std::string(R"({"a":""})").size(), 'x');
  // The outer object counts as a level: 1 + 127 arrays is the 128 allowed, and 1 + 128 is one too
  // many. The 16 MiB of spaces is not valid JSON, yet it gets the size text, so size is checked
  // before parsing. The unclosed arrays get the depth text for a similar reason: the limit is
  // reached before the missing brackets matter.
  const Case cases[] = {
      {"exactly 1 MiB", R"({"a":")" + padding + R"("})", ""},
      {"one byte more than 1 MiB", R"({"a":")" + padding + R"(x"})", kTooLarge},
      {"16 MiB", std::string(16 * kMaxArgumentBytes, ' '), kTooLarge},
      {"128 levels", R"({"a":)" + nested(127) + "}", ""},
      {"129 levels", R"({"a":)" + nested(128) + "}", kTooDeep},
      // Refused at the 129th level: neither parsing nor releasing recurses per level.
      {"200,000 levels", R"({"a":)" + nested(200000) + "}", kTooDeep},
      {"200,000 open arrays, never closed", std::string(200000, '['), kTooDeep},
  };
  for (const Case& c : cases) {
    const auto answer = call("plugin:app|name", kLocalPage, c.args);
    ASSERT_TRUE(answer) << c.meaning;
    if (c.error.empty()) {
      EXPECT_TRUE(answer->has_value()) << c.meaning << ": " << answer->error();
    } else {
      EXPECT_EQ(*answer, CommandResult(std::unexpected(c.error))) << c.meaning;
    }
  }
  // Only the two rows at the exact limits reached the handler.
  EXPECT_EQ(app->received.size(), 2u);
}

// Within one object the last value wins, so o.t is "b", and the repeated name is reported beside
// the arguments. The outer t is no repeat of the inner one, because keys are compared per object.
TEST_F(CommandBridgeTest, ArgumentsAreReadOnceWithTheRepeatedKeyNoted) {
  ASSERT_TRUE(call("plugin:app|name", kLocalPage, R"({"o":{"t":"a","t":"b"},"t":1})"));
  ASSERT_EQ(app->received.size(), 1u);
  EXPECT_EQ(app->received[0].args, Json::parse(R"({"o":{"t":"b"},"t":1})"));
  EXPECT_EQ(app->received[0].duplicate_key, "t");
}

// Each refusal keeps its own text instead of a parse error, so a caller that is turned away does
// not cost a parse of its arguments.
TEST_F(CommandBridgeTest, RefusedCallsAreDecidedWithoutTheirArguments) {
  // Malformed arguments do not matter when the call is refused or has no handler.
  const std::string junk = "{not json";
  EXPECT_EQ(call("plugin:app|name", kServicePage, junk),
            CommandResult(std::unexpected("Command plugin:app|name not allowed by ACL")));
  EXPECT_EQ(call("plugin:tray|set_title", kLocalPage, junk),
            CommandResult(std::unexpected("Command set_title not found")));
  EXPECT_FALSE(call("plugin:app|name", kLocalPage, junk, "wrong key of 20 chars"));
}

// The name is what routes an identifier to its group, so two groups with one name would be
// ambiguous; register_group reports failure instead.
TEST_F(CommandBridgeTest, RefusesASecondGroupOfTheSameName) {
  EXPECT_FALSE(
      bridge->register_group(std::make_shared<FakeGroup>("app", std::map<std::string, Json>{})));
}

// Five mismatches are logged in full and the remaining 9,995 are only counted, which with the
// closing count line makes six lines for 10,000 calls. The bridge has to be destroyed while stderr
// is still captured, or that last line would be missed.
TEST_F(CommandBridgeTest, AFloodOfWrongKeysWritesAFewLinesAndACount) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < 10000; ++i) EXPECT_FALSE(call("plugin:app|name", kLocalPage, "{}", "x"));
  bridge.reset();  // the count of held-back lines is written at the latest when the bridge goes
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::ranges::count(log, '\n'), 6) << log;
  EXPECT_NE(log.find("9995 more calls dropped for an invocation key mismatch not shown"),
            std::string::npos)
      << log;
}

// Commands of the "app" group that the table grants to local pages, given other behaviours.
constexpr char kAnswersTwice[] = "bundle_type";
constexpr char kLosesTheResponder[] = "identifier";
constexpr char kWaits[] = "version";
constexpr char kAtOnce[] = "shell_version";

// A group whose handler records its thread and may hold its answer back.
class ThreadGroup : public CommandGroup {
 public:
  std::string name() const override { return "app"; }
  // Decides per command whether the handler may run on the thread that called dispatch instead of
  // being posted to the runner.
  bool answers_at_once(std::string_view command) const override { return command == kAtOnce; }
  bool handle(CommandRequest request, Responder respond) override {
    // Claims the call but lets the responder be destroyed unused, which the bridge must turn into
    // an error answer.
    if (request.command == kLosesTheResponder) return true;
    if (request.command == kAnswersTwice) {
      respond(Json("first"));
      respond(Json("second"));
      return true;
    }
    if (request.command == kWaits) {
      // Counted before blocking, so a count of 2 proves that both workers are inside a handler and
      // not merely that two calls were sent.
      ++waiting;
      release.wait();
    }
    // The thread id is sent as a hash because a JSON answer can carry a number; tests compare it
    // with the hash of their own thread.
    respond(Json(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    return true;
  }
  // Shared, so that several handlers can wait on the one promise and are all let go by a single
  // set_value.
  std::shared_future<void> release;
  std::atomic<int> waiting{0};
};

// Collects answers that may arrive from several threads. The responder keeps a pointer to this
// object, so it must stay alive until the last call given to it has been answered.
struct Answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<CommandResult> results;

  Responder responder() {
    return [this](CommandResult result) {
      const std::scoped_lock lock(mutex);
      results.push_back(std::move(result));
      changed.notify_all();
    };
  }
  // The predicate is tested before sleeping, so an answer that came earlier is not missed. After
  // ten seconds it gives up and returns false, which makes a lost answer a failed test instead of
  // a hang.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10),
                            [&] { return results.size() >= count; });
  }
};

class CommandBridgeOnWorkersTest : public ::testing::Test {
 protected:
  // The release future is set before the group is registered, because handlers on other threads
  // read it without a lock.
  void SetUp() override {
    auto table =
        access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
    ASSERT_TRUE(table) << table.error();
    release_all = std::promise<void>();
    group->release = release_all.get_future().share();
    bridge.emplace(kKey, std::move(*table), access::LocalOriginRules::custom_scheme_form("velmo"),
                   std::make_shared<WorkerPool>(limits));
    ASSERT_TRUE(bridge->register_group(group));
  }
  // Lets go of handlers still blocked in release.wait(), which would otherwise occupy their
  // workers for good. A promise can be set only once, so a test that releases them itself must
  // first set released.
  void TearDown() override {
    if (!released) release_all.set_value();
  }
  void send(const std::string& command, Answers& answers, std::string args = "{}") {
    // kAnswered does not mean that the answer has arrived: it is also returned for calls still
    // held by a worker and for those refused by a full queue. It only rules out a dropped call.
    EXPECT_EQ(bridge->dispatch(
                  {kKey, "plugin:app|" + command, std::move(args), "main", "main", kLocalPage},
                  answers.responder()),
              DispatchOutcome::kAnswered);
  }
  // Holds both workers: two calls wait in their handlers until released.
  void hold_workers(Answers& answers) {
    send(kWaits, answers);
    send(kWaits, answers);
    // Waits up to 1000 × 10 ms for both calls to leave the queue. Without this, they could still
    // fill its two places when the next calls are sent, and those would be refused.
    for (int i = 0; i < 1000 && group->waiting < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(group->waiting, 2);
  }
  // Holds both workers and fills the queue's two places.
  void occupy_workers(Answers& answers) {
    // A fatal failure returns only from the helper it happens in, so it has to be checked here
    // before more calls are sent.
    ASSERT_NO_FATAL_FAILURE(hold_workers(answers));
    send(kWaits, answers);
    send(kWaits, answers);
  }
  static std::size_t this_thread_hash() {
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
  }

  // Small on purpose: two running and two waiting calls fill the pool, so a fifth is refused.
  WorkerLimits limits{.threads = 2, .queue_capacity = 2};
  std::shared_ptr<ThreadGroup> group = std::make_shared<ThreadGroup>();
  std::promise<void> release_all;
  bool released = false;
  Answers busy;  // outlives the bridge, whose workers answer the held calls as it goes
  // Declared last so that it is destroyed first, while the group and busy are still there for its
  // workers.
  std::optional<CommandBridge> bridge;
};

TEST_F(CommandBridgeOnWorkersTest, HandlersRunOffTheCallingThread) {
  Answers answers;
  send("name", answers);
  ASSERT_TRUE(answers.wait_for(1));
  ASSERT_TRUE(answers.results[0].has_value());
  EXPECT_NE(answers.results[0]->get<std::size_t>(), this_thread_hash());
}

TEST_F(CommandBridgeOnWorkersTest, AtOnceCommandsAnswerOnTheCallingThreadWhileWorkersAreBusy) {
  // The held calls answer into the fixture's busy, not a local, because they are released in
  // TearDown, after the test's own variables are gone.
  occupy_workers(busy);
  Answers answers;
  send(kAtOnce, answers);
  // Answered before dispatch returned, on this thread, although no worker was free.
  ASSERT_EQ(answers.results.size(), 1u);
  ASSERT_TRUE(answers.results[0].has_value());
  EXPECT_EQ(answers.results[0]->get<std::size_t>(), this_thread_hash());
  // The argument checks apply there as well: too deep is refused.
  send(kAtOnce, answers, R"({"a":)" + std::string(200, '[') + std::string(200, ']') + "}");
  ASSERT_EQ(answers.results.size(), 2u);
  ASSERT_FALSE(answers.results[1].has_value());
  EXPECT_NE(answers.results[1].error().find("levels are refused"), std::string::npos);
}

// The text is ten bytes over kMaxAtOnceArgumentBytes because of its JSON wrapper. Being listed as
// at once is therefore not enough: large arguments move the same command off the calling thread.
TEST_F(CommandBridgeOnWorkersTest, AtOnceCommandsWithLargeArgumentsGoToTheWorkers) {
  const std::string large =
      R"({"pad":")" + std::string(CommandBridge::kMaxAtOnceArgumentBytes, 'x') + R"("})";
  Answers answers;
  send(kAtOnce, answers, large);
  ASSERT_TRUE(answers.wait_for(1));
  ASSERT_TRUE(answers.results[0].has_value());
  EXPECT_NE(answers.results[0]->get<std::size_t>(), this_thread_hash());
}

TEST_F(CommandBridgeOnWorkersTest, EveryCallIsAnsweredExactlyOnce) {
  Answers answers;
  send(kAnswersTwice, answers);
  send(kLosesTheResponder, answers);
  ASSERT_TRUE(answers.wait_for(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // room for a wrong third answer
  const std::scoped_lock lock(answers.mutex);
  ASSERT_EQ(answers.results.size(), 2u);
  // The second answer of the first command is discarded, and the lost responder yields an error.
  // The two calls may finish in either order on two workers, hence the comparison as a
  // permutation.
  const std::vector<CommandResult> expected = {
      Json("first"), std::unexpected(std::string("Command identifier gave no answer"))};
  EXPECT_TRUE(std::ranges::is_permutation(answers.results, expected));
}

TEST_F(CommandBridgeOnWorkersTest, AFullQueueRefusesTheCallAtOnce) {
  Answers answers;
  // Both workers held, then two calls waiting: the fifth is refused.
  occupy_workers(answers);
  send(kWaits, answers);
  ASSERT_TRUE(answers.wait_for(1));
  // The refusal is the first result because the other four calls are still held.
  EXPECT_EQ(answers.results[0], CommandResult(std::unexpected(std::string(
                                    "Command plugin:app|version refused: too many calls at once, "
                                    "try again later"))));
  released = true;
  release_all.set_value();
  // All five answers must be in before the test ends, since answers is a local that the workers
  // still write to.
  ASSERT_TRUE(answers.wait_for(5));
}

// Room for many calls, but a web view's large calls waiting are bounded by their bytes.
class CommandBridgeBytesBoundTest : public CommandBridgeOnWorkersTest {
 protected:
  static constexpr std::size_t kLargeBytes = 64 * 1024;
  // Runs before SetUp, which builds the pool from limits. With 64 places in the queue, the count
  // cannot be what refuses a call here; only the byte bound can.
  CommandBridgeBytesBoundTest() {
    limits = {.threads = 2, .queue_capacity = 64, .owner_queue_bytes = 2 * kLargeBytes + 64};
  }
};

TEST_F(CommandBridgeBytesBoundTest, LargeCallsOverAWebViewsBytesAreRefusedAndSmallOnesStillWait) {
  Answers answers;
  hold_workers(answers);
  // Exactly 65,536 bytes: the wrapper is 10 and the padding fills the rest. Two such calls take
  // 131,072 of the 131,136 allowed, so a third does not fit, while the two bytes of "{}" do.
  const std::string large = R"({"pad":")" + std::string(kLargeBytes - 10, 'x') + R"("})";
  send("name", answers, large);
  send("name", answers, large);
  send("name", answers, large);  // a third would hold more than the bound
  ASSERT_TRUE(answers.wait_for(1));
  EXPECT_EQ(answers.results[0], CommandResult(std::unexpected(std::string(
                                    "Command plugin:app|name refused: too many calls at once, "
                                    "try again later"))));
  send("name", answers);  // a small call of the same web view is taken
  released = true;
  release_all.set_value();
  ASSERT_TRUE(answers.wait_for(6));
  const std::scoped_lock lock(answers.mutex);
  // Six calls after the refusal's one error leave five successes: two held, two large and one
  // small.
  EXPECT_EQ(std::ranges::count_if(answers.results, [](const auto& r) { return r.has_value(); }), 5);
}

}  // namespace
}  // namespace velmo::shell
