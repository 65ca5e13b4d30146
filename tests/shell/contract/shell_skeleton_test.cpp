// The run skeleton both backends share, over a backend of the test's own whose "main thread" is
// a real thread with a task queue: start-up, the label check, the look-ups, the end.
#include "shell/shell_skeleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace velmo::shell {
namespace {

// Window and web view in one object, so a look-up by label leads to the same instance either way.
// Apart from title(), the queries and commands answer unsupported(); what the tests observe is the
// label and has_handler.
class TestWindow final : public WindowBackend, public WebViewHandle {
 public:
  explicit TestWindow(std::string label) : label(std::move(label)) {}
  BackendResult<std::string> title() const override { return label; }
  BackendResult<double> scale_factor() const override { return unsupported(); }
  BackendResult<PixelSize> inner_size() const override { return unsupported(); }
  BackendResult<PixelPoint> inner_position() const override { return unsupported(); }
  BackendResult<PixelSize> outer_size() const override { return unsupported(); }
  BackendResult<PixelPoint> outer_position() const override { return unsupported(); }
  BackendResult<WindowState> state() const override { return unsupported(); }
  BackendResult<Theme> theme() const override { return unsupported(); }
  BackendResult<std::optional<Monitor>> current_monitor() const override { return unsupported(); }
  BackendResult<void> toggle_maximize() override { return unsupported(); }
  BackendResult<void> minimize() override { return unsupported(); }
  BackendResult<void> toggle_fullscreen() override { return unsupported(); }
  BackendResult<void> close() override { return unsupported(); }
  BackendResult<PixelPoint> webview_position() const override { return unsupported(); }
  BackendResult<PixelSize> webview_size() const override { return unsupported(); }
  BackendResult<void> toggle_devtools() override { return unsupported(); }
  BackendResult<void> run_edit_command(EditCommand) override { return unsupported(); }
  void set_permission_handler(PermissionHandler handler) override {
    // A std::function converts to true only when it holds a callable. The handler itself is
    // dropped; the flag is enough to prove that a task reached this window.
    has_handler = static_cast<bool>(handler);
  }

  std::string label;
  bool has_handler = false;
};

// Accepts every request and does nothing with it. The counting is done in
// make_notification_presenter, once for each object made.
class CountingPresenter final : public notify::NotificationPresenter {
 public:
  std::expected<void, std::string> present(const notify::NotificationRequest&) override {
    return {};
  }
};

// The presenters made in this process, and the identity the last one was made under.
std::atomic<int> presenters_made = 0;
// Guards made_for, whose strings cannot be written and read at once from two threads. The counter
// is atomic and needs no lock.
std::mutex made_mutex;
notify::ProductIdentity made_for;

}  // namespace

// The backend's part, as each backend defines it.
std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    const notify::ProductIdentity& identity, const content::RgbaImageView&) {
  {
    // The lock covers only the copy of the identity. The skeleton may call this from whichever
    // thread asks for the presenter first, while the test reads made_for from its own.
    const std::scoped_lock lock(made_mutex);
    made_for = identity;
  }
  ++presenters_made;
  return std::make_shared<CountingPresenter>();
}

namespace {

// The main thread is `loop_`: tasks posted from elsewhere run there in order.
class TestShell final : public ShellSkeleton<TestWindow> {
 public:
  // The thread starts before this body fills context_. The two do not collide, because run()
  // touches only the queue until a task arrives, and the tests post none before the constructor
  // has returned.
  TestShell() : loop_([this](std::stop_token stop) { run(stop); }) {
    context_.product_info.name = "Velmo Workspace";
    context_.app_definition.identifier = "com.dorvane.velmo";
  }
  ~TestShell() override {
    // on_loop waits, so this has finished before the stop is requested, and it runs on the same
    // thread that made the windows. It also has to come while this class is whole, since the loop
    // uses its members.
    on_loop([this] { forget_windows(); });
    loop_.request_stop();
    wake_.notify_all();
  }

  // Runs `task` on the main thread and waits for it.
  void on_loop(std::function<void()> task) {
    std::promise<void> done;
    // Capturing by reference works because the wait below keeps this frame alive until the task
    // has run. Called from the loop's own thread, this would never return: the queue cannot
    // advance while that thread waits.
    post_to_main_thread([&] {
      task();
      done.set_value();
    });
    done.get_future().wait();
  }

  // Runs start() on the main thread, as a real backend would, and carries its result back.
  // `started` can be written from there without a lock because on_loop returns only after the task
  // is done.
  std::expected<void, std::string> start_with(std::vector<definition::WindowDefinition> list,
                                              StartupHook hook) {
    std::expected<void, std::string> started;
    on_loop([&] { started = start(list, hook); });
    return started;
  }
  // For the test's thread. Inside an on_loop task use close_now instead, since a nested on_loop
  // would wait for the very thread it blocks.
  void destroy(const std::string& label) {
    on_loop([&] { window_destroyed(label); });
  }
  // Main thread.
  std::expected<void, std::string> open_now(const definition::WindowDefinition& definition) {
    return open(definition);
  }
  void close_now(const std::string& label) { window_destroyed(label); }
  using ShellSkeleton::present_window;
  using ShellSkeleton::show_first_window;

  const LaunchContext& context() const override { return context_; }
  std::string local_origin() const override { return "test://local"; }
  BackendResult<std::vector<Monitor>> monitors() const override { return unsupported(); }
  BackendResult<std::optional<Monitor>> primary_monitor() const override { return unsupported(); }
  BackendResult<PixelPoint> cursor_position() const override { return unsupported(); }
  std::shared_ptr<ImageDecoder> image_decoder() override { return nullptr; }
  UserFolders user_folders(const std::string&) override { return {}; }
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation) override { return nullptr; }

  // Neither field has a lock. A test either reads them inside an on_loop task or after one has
  // returned, when the promise has made the main thread's writes visible to it.
  std::vector<std::string> events;  // main thread
  bool quit = false;                // main thread
  using ShellSkeleton::make_plugins;

 private:
  // Decides which path the skeleton takes: a call inside an on_loop task counts as the main
  // thread, a call from the test or a worker does not.
  bool on_main_thread() const override { return std::this_thread::get_id() == loop_.get_id(); }
  // This queue never refuses a task, so the result is always true. Tasks run in the order they
  // were posted, which lets a test use an empty on_loop task as a barrier for everything queued
  // before it.
  bool post_to_main_thread(std::function<void()> task) override {
    {
      const std::scoped_lock lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
    return true;
  }
  std::expected<std::unique_ptr<TestWindow>, std::string> create_window(
      const definition::WindowDefinition& definition) override {
    // The title is the tests' switch for a window that cannot be made. With the label "main" the
    // error reads "cannot make 'main'", which start() is expected to pass on unchanged.
    if (definition.title == "fails")
      return std::unexpected("cannot make '" + definition.label + "'");
    return std::make_unique<TestWindow>(definition.label);
  }
  void window_opened(const std::string& label, TestWindow&) override {
    events.push_back("opened " + label);
  }
  void window_closing(const std::string& label, TestWindow&) override {
    events.push_back("closing " + label);
  }
  // Only records the request. The loop's thread keeps running, so a test can still post tasks and
  // look at the shell after its last window has gone.
  void quit_event_loop() override { quit = true; }
  // The token is put in quotes so that an empty one stays visible in the event, as in "front main
  // ''".
  void bring_to_front(TestWindow& window, const std::string& activation_token) override {
    events.push_back("front " + window.label + " '" + activation_token + "'");
  }

  void run(std::stop_token stop) {
    while (true) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop.stop_requested() || !tasks_.empty(); });
        // The wait ends with an empty queue only when a stop was requested. With tasks still
        // queued the loop goes on, so those posted before the stop are run and not lost.
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Run with the mutex released: a task may itself post another, and locking a std::mutex
      // twice on one thread is undefined behaviour. Other threads can also queue work while a long
      // task runs.
      task();
    }
  }

  LaunchContext context_{{}, {}, {}, {}, content::EmbeddedAssetTable({}, {}, {}), {}, {}};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::jthread loop_;  // last: it runs while the members above exist
};

// With `create` false the window is listed but not opened at start. A title of "fails" makes
// TestShell refuse to make it.
definition::WindowDefinition window(std::string label, bool create = true, std::string title = {}) {
  definition::WindowDefinition definition;
  definition.label = std::move(label);
  definition.create = create;
  definition.title = std::move(title);
  return definition;
}

StartupHook succeeds() {
  return [](Application&) -> std::expected<void, std::string> { return {}; };
}

// "later" has `create` false, so it must be missing both from the events and from what the hook
// sees. The hook finds "main" and "second" because it runs after both are open, and on the main
// thread, where look-ups answer.
TEST(ShellSkeleton, OpensTheWindowsMarkedForStartInOrderThenRunsTheHook) {
  TestShell shell;
  std::vector<std::string> seen_by_hook;
  const auto started = shell.start_with({window("main"), window("later", false), window("second")},
                                        [&](Application& app) -> std::expected<void, std::string> {
                                          for (const char* label : {"main", "later", "second"}) {
                                            if (app.has_webview_window(label))
                                              seen_by_hook.push_back(label);
                                          }
                                          return {};
                                        });
  ASSERT_TRUE(started.has_value()) << started.error();
  EXPECT_EQ(shell.events, (std::vector<std::string>{"opened main", "opened second"}));
  EXPECT_EQ(seen_by_hook, (std::vector<std::string>{"main", "second"}));
}

TEST(ShellSkeleton, TheFirstFailureStopsStartUp) {
  struct Case {
    const char* name;
    std::vector<definition::WindowDefinition> windows;
    StartupHook hook;
    std::string error;
  };
  // In the first case one "main" opens and the second is refused for its label. In the second case
  // the backend fails on "main" with "next" still to come. In the third the windows open and the
  // hook's own text is the result.
  const Case cases[] = {
      {"a label twice",
       {window("main"), window("main")},
       succeeds(),
       "a window labelled 'main' exists already"},
      {"a window the backend cannot make",
       {window("main", true, "fails"), window("next")},
       succeeds(),
       "cannot make 'main'"},
      {"the hook's error",
       {window("main")},
       [](Application&) -> std::expected<void, std::string> { return std::unexpected("no"); },
       "no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestShell shell;
    const auto started = shell.start_with(c.windows, c.hook);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), c.error);
    // Tells something only for the case that lists "next": had start-up gone on past the failed
    // window, its event would be here.
    EXPECT_EQ(std::ranges::count(shell.events, std::string("opened next")), 0);
  }
}

TEST(ShellSkeleton, ATaskFromAnotherThreadFindsItsWebViewOnTheMainThread) {
  TestShell shell;
  ASSERT_TRUE(shell.start_with({window("main")}, succeeds()).has_value());
  // A worker asks for the web view "late" while the main thread is busy opening it. The call
  // only queues the task; the look-up happens on the main thread when the task runs, after
  // "late" opened. A look-up at the call would read the main thread's table from the worker
  // (a data race) and refuse a web view that exists by the time the task could run.
  bool ran = false;
  std::expected<void, std::string> queued = std::unexpected("not called");
  shell.on_loop([&] {
    // Joining inside the task keeps the main thread busy until the worker's call has returned.
    // run_on_webview must therefore not wait for the main thread, or both would block for good.
    std::thread worker([&] {
      queued = shell.run_on_webview("late", [&](WebViewHandle& view) {
        view.set_permission_handler(
            [](PermissionKind, std::string_view) { return PermissionDecision::kAllow; });
        ran = true;
      });
    });
    worker.join();
    EXPECT_FALSE(ran);
    ASSERT_TRUE(shell.open_now(window("late")).has_value());
  });
  shell.on_loop([] {});  // the queued task has run before this one
  ASSERT_TRUE(queued.has_value()) << queued.error();
  EXPECT_TRUE(ran);
  // find_window answers only on the main thread, so the check is posted there too. The flag was
  // set by the worker's task, which proves it was handed the window opened after the call.
  shell.on_loop(
      [&] { EXPECT_TRUE(static_cast<TestWindow*>(shell.find_window("late"))->has_handler); });

  // A task for a web view that is gone by then is dropped there, not run.
  ran = false;
  shell.on_loop([&] {
    std::thread worker(
        [&] { queued = shell.run_on_webview("late", [&](WebViewHandle&) { ran = true; }); });
    worker.join();
    shell.close_now("late");
  });
  shell.on_loop([] {});
  // Success from another thread means only that the task was queued. The caller is not told that
  // it was dropped later, which is why `ran` is checked separately.
  EXPECT_TRUE(queued.has_value());
  EXPECT_FALSE(ran);
}

// On the main thread the table can be read at the call, so an unknown label comes back as an error
// straight away. From another thread the same label would only be found missing when the task
// runs.
TEST(ShellSkeleton, OnTheMainThreadATaskRunsAtOnceAndAnUnknownLabelIsAnError) {
  TestShell shell;
  ASSERT_TRUE(shell.start_with({window("main")}, succeeds()).has_value());
  shell.on_loop([&] {
    bool ran = false;
    EXPECT_TRUE(shell.run_on_webview("main", [&](WebViewHandle&) { ran = true; }).has_value());
    EXPECT_TRUE(ran);
    const auto missing = shell.run_on_webview("other", [](WebViewHandle&) {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "no web view labelled 'other'");
  });
}

TEST(ShellSkeleton, LookUpsOffTheMainThreadFindNothing) {
  TestShell shell;
  ASSERT_TRUE(shell.start_with({window("main")}, succeeds()).has_value());
  // "main" is open, yet these calls come from the test's thread and get the empty answer of their
  // kind: null, an empty list, false. The same look-ups inside the task below find it.
  EXPECT_EQ(shell.find_window("main"), nullptr);
  EXPECT_TRUE(shell.window_labels().empty());
  EXPECT_FALSE(shell.has_webview_window("main"));
  shell.on_loop([&] {
    EXPECT_NE(shell.find_window("main"), nullptr);
    EXPECT_EQ(shell.window_labels(), std::vector<std::string>{"main"});
  });
}

TEST(ShellSkeleton, TheLastWindowGoneEndsTheLoop) {
  TestShell shell;
  ASSERT_TRUE(shell.start_with({window("a"), window("b")}, succeeds()).has_value());
  shell.destroy("a");
  shell.destroy("a");  // once gone, a second report changes nothing
  // Starts as true, the value that fails the check, so the expectation holds only if the task
  // really copied the flag.
  bool quit_after_one = true;
  shell.on_loop([&] { quit_after_one = shell.quit; });
  EXPECT_FALSE(quit_after_one);
  shell.destroy("b");
  bool quit = false;
  shell.on_loop([&] {
    quit = shell.quit;
    EXPECT_EQ(shell.find_window("b"), nullptr);
  });
  EXPECT_TRUE(quit);
  // "closing a" appears once although "a" was reported gone twice.
  EXPECT_EQ(shell.events,
            (std::vector<std::string>{"opened a", "opened b", "closing a", "closing b"}));
}

TEST(ShellSkeleton, TheWindowAskedForComesToTheFrontElseTheFirstOne) {
  struct Case {
    const char* name;
    std::vector<std::string> open;  // in the order they opened
    std::string webview;
    std::string token;
    std::vector<std::string> fronted;
  };
  const Case cases[] = {
      {"the web view's window",
       {"main", "second"},
       "second",
       "token-1",
       {"front second 'token-1'"}},
      {"no token", {"main", "second"}, "main", "", {"front main ''"}},
      // The lowest label, not the first opened: the table's order.
      {"a closed web view: the first open", {"zeta", "alpha"}, "gone", "t", {"front alpha 't'"}},
      {"no web view named", {"main"}, "", "t", {"front main 't'"}},
      {"no window open", {}, "main", "t", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestShell shell;
    std::vector<definition::WindowDefinition> windows;
    for (const auto& label : c.open) windows.push_back(window(label));
    ASSERT_TRUE(shell.start_with(windows, succeeds()).has_value());
    shell.on_loop([&] {
      // Drops the "opened" events from start-up, so the comparison sees only what present_window
      // did.
      shell.events.clear();
      shell.present_window(c.webview, c.token);
    });
    EXPECT_EQ(shell.events, c.fronted);
  }
}

// Unlike present_window, which falls back to the lowest label, show_first_window follows the list
// it is given. With all open it picks "zeta", although "alpha" sorts lower.
TEST(ShellSkeleton, ALaterStartBringsTheFirstWindowOfTheListThatIsOpen) {
  struct Case {
    const char* name;
    std::vector<std::string> closed;
    std::vector<std::string> fronted;
  };
  // Listed "zeta", "alpha", "later" (not made at start): the list's order, not the labels'.
  const Case cases[] = {
      {"all open", {}, {"front zeta ''"}},
      {"the first closed", {"zeta"}, {"front alpha ''"}},
      {"none open", {"zeta", "alpha"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestShell shell;
    const std::vector<definition::WindowDefinition> windows{window("zeta"), window("alpha"),
                                                            window("later", false)};
    ASSERT_TRUE(shell.start_with(windows, succeeds()).has_value());
    shell.on_loop([&] {
      // Closing both leaves "later" as the only listed window, and it was never made. The expected
      // empty result shows that show_first_window does not open one to have something to show.
      for (const auto& label : c.closed) shell.close_now(label);
      shell.events.clear();
      shell.show_first_window(windows);
    });
    EXPECT_EQ(shell.events, c.fronted);
  }
}

}  // namespace
}  // namespace velmo::shell

namespace velmo::shell {
namespace {

// Keeps a copy of the services its factory was given, so the test can compare them with the
// shell's own. It takes no commands.
class PresenterPlugin final : public Plugin {
 public:
  explicit PresenterPlugin(const PluginServices& services) : services(services) {}
  std::string name() const override { return "test"; }
  bool handle(CommandRequest, Responder) override { return false; }
  PluginServices services;
};

TEST(ShellSkeleton, OneNotificationPresenterPerRunSharedByEveryPlugin) {
  // The counter belongs to the whole process and other tests may have raised it, so only the
  // difference counts.
  const int made_before = presenters_made;
  TestShell shell;
  std::vector<std::shared_ptr<PresenterPlugin>> made;
  const PluginFactory factory = [&made](const PluginServices& services) {
    made.push_back(std::make_shared<PresenterPlugin>(services));
    return made.back();
  };
  std::vector<std::jthread> askers;
  // Sized before the threads start, so the references they hold stay valid. Each thread writes an
  // element of its own and needs no lock.
  std::vector<std::shared_ptr<notify::NotificationPresenter>> asked(4);
  for (auto& slot : asked) askers.emplace_back([&] { slot = shell.notification_presenter(); });
  // Destroying a std::jthread joins it, so the slots are written before they are read below. The
  // threads ask side by side, which would expose a presenter made once per asker.
  askers.clear();
  // The same factory twice gives two plugins. Both must receive the presenter that the threads
  // already caused to be made, so the count stays at one.
  const auto plugins = shell.make_plugins({factory, factory});
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(presenters_made - made_before, 1);
  {
    const std::scoped_lock lock(made_mutex);
    EXPECT_EQ(made_for.product_name, shell.context().product_info.name);
    EXPECT_EQ(made_for.application_id, shell.context().app_definition.identifier);
  }
  for (const auto& presenter : asked) EXPECT_EQ(presenter, shell.notification_presenter());
  for (const auto& plugin : made) {
    EXPECT_EQ(plugin->services.notifications, shell.notification_presenter());
    EXPECT_EQ(plugin->services.identity.product_name, shell.context().product_info.name);
    EXPECT_EQ(plugin->services.identity.application_id, shell.context().app_definition.identifier);
  }
}

}  // namespace
}  // namespace velmo::shell
