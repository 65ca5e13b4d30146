// The part of an application run that both backends share: the table of open windows, the
// start at the loop's first turn, the look-ups by label, which window comes to the front, and
// the end when the last window went. A backend derives from it with its own window type and
// supplies the primitives below; what it builds around the windows alike (bridge, groups,
// plug-ins, download notices) is shell/groups/shell_assembly.h.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definition/window_definition.h"
#include "shell/backend.h"
#include "shell/notification_presenter.h"
#include "shell/shell.h"
#include "support/log/log.h"

namespace velmo::shell {

// `Window` is the backend's window: a WindowBackend whose web view is lent to start-up tasks
// as a WebViewHandle. The table belongs to the main thread; nothing reads it elsewhere.
template <class Window>
class ShellSkeleton : public Application, public Backend {
 public:
  bool has_webview_window(std::string_view label) const override {
    return on_main_thread() && windows_.find(label) != windows_.end();
  }

  // The look-up happens on the main thread, when the task runs there.
  std::expected<void, std::string> run_on_webview(std::string_view label,
                                                  WebViewTask task) override {
    auto run_there = [this, label = std::string(label), task = std::move(task)]() -> bool {
      Window* window = find(label);
      if (!window) return false;
      task(*window);
      return true;
    };
    if (on_main_thread()) {
      if (!run_there()) return std::unexpected("no web view labelled '" + std::string(label) + "'");
      return {};
    }
    const bool queued =
        post_to_main_thread([run_there = std::move(run_there), label = std::string(label)] {
          if (!run_there()) log::debug("task for the closed web view '" + label + "' dropped");
        });
    if (!queued) return std::unexpected("the task could not be queued to the main thread");
    return {};
  }

  bool run_on_main_thread(std::function<void()> task) override {
    if (on_main_thread()) {
      task();
      return true;
    }
    return post_to_main_thread(std::move(task));
  }

  WindowBackend* find_window(std::string_view label) override { return find(label); }

  std::shared_ptr<notify::NotificationPresenter> notification_presenter() final {
    // Under the run's one identity, with the application's icon where the definition has one.
    std::call_once(presenter_made_, [this] {
      notification_presenter_ = make_notification_presenter(
          product_identity(context()),
          context().default_window_icon.value_or(content::RgbaImageView{}));
    });
    return notification_presenter_;
  }

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    if (!on_main_thread()) return labels;
    for (const auto& [label, window] : windows_) labels.push_back(label);
    return labels;
  }

 protected:
  // Main thread. Opens, in list order, every window of `definitions` marked for creation at
  // start, then calls `hook`; the first failure stops start-up and is returned.
  std::expected<void, std::string> start(
      const std::vector<definition::WindowDefinition>& definitions, const StartupHook& hook) {
    for (const auto& definition : definitions) {
      if (!definition.create) continue;
      if (auto opened = open(definition); !opened) return opened;
    }
    return hook(*this);
  }

  // Main thread. One window of a label at a time.
  std::expected<void, std::string> open(const definition::WindowDefinition& definition) {
    if (windows_.contains(definition.label)) {
      return std::unexpected("a window labelled '" + definition.label + "' exists already");
    }
    auto window = create_window(definition);
    if (!window) return std::unexpected(window.error());
    Window& opened = **window;
    windows_.emplace(definition.label, std::move(*window));
    window_opened(definition.label, opened);
    return {};
  }

  // Main thread: the window `label` is gone (the user closed it). The last one ends the loop.
  void window_destroyed(const std::string& label) {
    const auto found = windows_.find(label);
    if (found == windows_.end()) return;
    window_closing(label, *found->second);
    // Out of the table before it is freed, so nothing it calls on the way finds it.
    std::unique_ptr<Window> closing = std::move(found->second);
    windows_.erase(found);
    closing.reset();
    if (windows_.empty()) quit_event_loop();
  }

  // Main thread. Nothing when no window has that label, or when called elsewhere.
  Window* find(std::string_view label) const {
    if (!on_main_thread()) {
      log::warning("a window was looked up off the main thread; nothing found");
      return nullptr;
    }
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
  }

  // Main thread: the window of the lowest label; nothing when none is open.
  Window* first_window() const {
    if (!on_main_thread() || windows_.empty()) return nullptr;
    return windows_.begin()->second.get();
  }

  // Main thread: every open window, in label order.
  template <class Visit>
  void for_each_window(Visit visit) const {
    if (!on_main_thread()) return;
    for (const auto& [label, window] : windows_) visit(label, *window);
  }

  // Main thread. The window of `webview` (else the first one open) to the front, with the
  // desktop's activation token when there is one ("" when none): a notification's click.
  void present_window(std::string_view webview, const std::string& activation_token) {
    Window* window = webview.empty() ? nullptr : find(webview);
    if (!window) window = first_window();
    if (!window) return;
    bring_to_front(*window, activation_token);
    log::info("window brought to the front for a notification");
  }

  // Main thread. A later start asked for this instance's window: the first window of
  // `definitions` (the application's list) that is open comes to the front.
  void show_first_window(const std::vector<definition::WindowDefinition>& definitions) {
    for (const auto& definition : definitions) {
      if (Window* window = find(definition.label)) {
        bring_to_front(*window, {});
        log::info("window brought to the front for a later start");
        return;
      }
    }
  }

  // The plug-ins `factories` make, in order, with the application's identity and the run's
  // notification presenter.
  std::vector<std::shared_ptr<Plugin>> make_plugins(const std::vector<PluginFactory>& factories) {
    const PluginServices services{.identity = product_identity(context()),
                                  .notifications = notification_presenter()};
    std::vector<std::shared_ptr<Plugin>> plugins;
    plugins.reserve(factories.size());
    for (const auto& make : factories) plugins.push_back(make(services));
    return plugins;
  }

  // Frees the windows still open (a failed start); for the backend's destructor, before the
  // objects the windows use are gone.
  void forget_windows() {
    // Out of the table first: a window that reports its end while it goes finds nothing.
    auto closing = std::move(windows_);
    windows_.clear();
    closing.clear();
  }

  // The backend's primitives.
  virtual bool on_main_thread() const = 0;
  // Queues `task` to the event loop; called from other threads only.
  virtual bool post_to_main_thread(std::function<void()> task) = 0;
  virtual std::expected<std::unique_ptr<Window>, std::string> create_window(
      const definition::WindowDefinition& definition) = 0;
  // The window is in the table now; and it is about to go (still in the table).
  virtual void window_opened(const std::string& label, Window& window) = 0;
  virtual void window_closing(const std::string& label, Window& window) = 0;
  virtual void quit_event_loop() = 0;
  // Raises and focuses `window`. `activation_token` is the desktop's permission to take the
  // focus that came with the request (a startup id or activation token); "" when none came.
  virtual void bring_to_front(Window& window, const std::string& activation_token) = 0;

 private:
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  // Outlives every window and whatever the backend holds: the presenter is let go last, after
  // the plug-in and the shell's notices, whose pools are done with it by then.
  std::once_flag presenter_made_;
  std::shared_ptr<notify::NotificationPresenter> notification_presenter_;
};

}  // namespace velmo::shell
