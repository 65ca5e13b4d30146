// What every backend builds alike, over a backend of the test's own whose main thread is the
// test's queue of tasks.
#include "shell/groups/shell_assembly.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace velmo::shell {
namespace {

// Accepts each request and keeps nothing of it, so presenting succeeds without a desktop.
class CountingPresenter final : public notify::NotificationPresenter {
 public:
  std::expected<void, std::string> present(const notify::NotificationRequest&) override {
    return {};
  }
};

class TestBackend final : public Backend {
 public:
  // Every task waits for the test to run it, as on a main thread that is busy elsewhere.
  bool run_on_main_thread(std::function<void()> task) override {
    // The lock is needed because a plugin may post from another thread. Returning true says that
    // the task was taken, not that it has run.
    const std::scoped_lock lock(mutex);
    tasks.push_back(std::move(task));
    return true;
  }
  void run_tasks() {
    std::deque<std::function<void()>> now;
    {
      // The queue is swapped out under the lock and run after its release. A task that posts
      // another would otherwise block on the mutex its own thread holds; as it is, the new task
      // waits for the next run_tasks().
      const std::scoped_lock lock(mutex);
      now.swap(tasks);
    }
    for (auto& task : now) task();
  }
  std::size_t waiting() {
    const std::scoped_lock lock(mutex);
    return tasks.size();
  }
  WindowBackend* find_window(std::string_view) override { return nullptr; }
  std::vector<std::string> window_labels() const override { return {}; }
  BackendResult<std::vector<Monitor>> monitors() const override { return unsupported(); }
  BackendResult<std::optional<Monitor>> primary_monitor() const override { return unsupported(); }
  BackendResult<PixelPoint> cursor_position() const override { return unsupported(); }
  std::shared_ptr<ImageDecoder> image_decoder() override { return nullptr; }
  UserFolders user_folders(const std::string&) override { return {}; }
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation) override { return nullptr; }
  std::shared_ptr<notify::NotificationPresenter> notification_presenter() override {
    return presenter;
  }

  // Made with the backend, so repeated requests for a presenter hand out the same object.
  std::shared_ptr<notify::NotificationPresenter> presenter = std::make_shared<CountingPresenter>();
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
};

// Declines each command and keeps the host it is given, so that a test can call the host as the
// plugin would.
class HostPlugin final : public Plugin {
 public:
  HostPlugin(std::string name, std::string script)
      : name_(std::move(name)), script_(std::move(script)) {}
  std::string name() const override { return name_; }
  bool handle(CommandRequest, Responder) override { return false; }
  std::string page_script() const override { return script_; }
  void attach(std::shared_ptr<PluginHost> given) override { host = std::move(given); }

  // Null until attach() is called, which is why the test checks it after the build and before
  // using it.
  std::shared_ptr<PluginHost> host;

 private:
  std::string name_;
  std::string script_;
};

LaunchContext test_context() {
  return LaunchContext{{}, {}, {}, {}, content::EmbeddedAssetTable({}, {}, {}), {}, {}};
}

// The defaulted comparison covers both fields, which lets a whole vector of calls be compared in
// order.
struct Presented {
  std::string webview;
  std::string token;
  bool operator==(const Presented&) const = default;
};

// The callback holds the bare pointer to presented, so the vector must outlive any call to it. The
// tests declare it before the assembly, and so it is destroyed after it.
ShellAssembly::Setup setup(const LaunchContext& context,
                           std::vector<std::shared_ptr<Plugin>> plugins,
                           std::vector<Presented>* presented) {
  return {.context = context,
          .invocation_key = "key",
          .local_origins = access::LocalOriginRules::custom_scheme_form("velmo"),
          .plugins = std::move(plugins),
          .executable_path = "",
          .present = [presented](const std::string& webview, const std::string& token) {
            presented->push_back({webview, token});
          }};
}

TEST(ShellAssembly, RegistersTheCoreGroupsThenThePluginsAndReturnsTheirScriptsInOrder) {
  TestBackend backend;
  const LaunchContext context = test_context();
  std::vector<Presented> presented;
  ShellAssembly assembly(backend);
  const auto scripts = assembly.build(setup(
      context,
      {std::make_shared<HostPlugin>("first", "one();"), std::make_shared<HostPlugin>("second", "")},
      &presented));
  ASSERT_TRUE(scripts.has_value()) << scripts.error();
  // An empty script keeps its place in the list, so the positions still match those of the
  // plugins.
  EXPECT_EQ(*scripts, (std::vector<std::string>{"one();", ""}));
  EXPECT_NE(assembly.download_notices(), nullptr);
}

TEST(ShellAssembly, APluginUnderACoreGroupsNameIsTheBuildsError) {
  TestBackend backend;
  const LaunchContext context = test_context();
  std::vector<Presented> presented;
  ShellAssembly assembly(backend);
  // The name "window" is already taken by a core group. The clash must come back as an error, not
  // let the plugin replace the group.
  const auto scripts =
      assembly.build(setup(context, {std::make_shared<HostPlugin>("window", "")}, &presented));
  EXPECT_FALSE(scripts.has_value());
}

TEST(ShellAssembly, APluginBringsAWindowForwardOnTheMainThreadOnlyWhileTheShellRuns) {
  TestBackend backend;
  const LaunchContext context = test_context();
  std::vector<Presented> presented;
  auto plugin = std::make_shared<HostPlugin>("notification", "");
  ShellAssembly assembly(backend);
  ASSERT_TRUE(assembly.build(setup(context, {plugin}, &presented)).has_value());
  ASSERT_NE(plugin->host, nullptr);

  // From the desktop's thread: nothing happens there, the main thread does it.
  std::thread([&] { plugin->host->present_window("main", "token-1"); }).join();
  // The thread has been joined, so present_window() has returned; the empty list shows that it
  // only queued the work.
  EXPECT_TRUE(presented.empty());
  backend.run_tasks();
  EXPECT_EQ(presented, (std::vector<Presented>{{"main", "token-1"}}));

  // Asked before the shell went, run after: the window may be gone by then.
  plugin->host->present_window("main", "token-2");
  // The task for "token-2" is still queued at this point. It runs below, but must notice the
  // closing and present nothing.
  assembly.close();
  backend.run_tasks();
  plugin->host->present_window("main", "token-3");
  // After closing, the request for "token-3" does not even queue a task: run_tasks() emptied the
  // queue, and it has stayed empty.
  EXPECT_EQ(backend.waiting(), 0u);
  EXPECT_EQ(presented, (std::vector<Presented>{{"main", "token-1"}}));
}

}  // namespace
}  // namespace velmo::shell
