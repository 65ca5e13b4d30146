// The browser this backend drives: Debian's chromium, started by the shell with the DevTools
// protocol on a pipe (the browser reads commands on its fd 3 and writes on its fd 4) and a
// profile of its own, and supervised: its end and the pipe's end are each reported once. The
// command line carries no switch the browser calls unsupported (those show a warning bar):
// in particular the sandbox stays on.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_pipe.h"

namespace velmo::shell::chromium {

// The variable that names another chromium executable (for support cases and the tests).
inline constexpr const char* kChromiumOverride = "VELMO_CHROMIUM";
inline constexpr const char* kDebianChromium = "/usr/bin/chromium";

// The executable to start: `override_path` when given (it must be an executable file: a
// wrong setting is an error, not a reason to start something else), else "chromium" on PATH,
// else /usr/bin/chromium.
std::expected<std::filesystem::path, std::string> locate_chromium(
    const std::optional<std::string>& override_path);

struct BrowserLaunch {
  std::filesystem::path executable;
  std::filesystem::path profile;   // made 0700 before the start
  std::vector<std::string> pages;  // further arguments: the first page, or --app=URL
};

// The switches every start has, before `pages`.
std::vector<std::string> browser_arguments(const BrowserLaunch& launch);

struct BrowserExit {
  bool signalled = false;
  int status = 0;  // the exit status, or the signal's number
  std::string text() const;
};

class BrowserProcess {
 public:
  static std::expected<std::unique_ptr<BrowserProcess>, std::string> start(
      const BrowserLaunch& launch);
  // A browser still running is killed: the orderly way out is Browser.close, then the exit.
  ~BrowserProcess();
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  DevToolsSession& devtools() { return pipe_->session(); }
  // Runs once, when the process has ended.
  void on_exit(std::function<void(const BrowserExit&)> handler) { on_exit_ = std::move(handler); }
  const std::optional<BrowserExit>& exit() const { return exit_; }
  std::string identifier() const;  // the process id, for the log

 private:
  BrowserProcess() = default;
  static void on_waited(GObject* source, GAsyncResult* result, gpointer self);

  GObjectPtr<GSubprocess> process_;
  GObjectPtr<GCancellable> waiting_;  // cancelled when this goes: the wait's callback then
                                      // must not touch it
  std::unique_ptr<DevToolsPipe> pipe_;
  std::function<void(const BrowserExit&)> on_exit_;
  std::optional<BrowserExit> exit_;
};

}  // namespace velmo::shell::chromium
