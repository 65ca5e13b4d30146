/*
 * Finds the chromium executable, starts it with a pair of pipes for the DevTools protocol and
 * watches for its end. The start makes the profile folder and the pipes, lets GLib spawn the child
 * with one end of each pipe, and keeps the other two ends in a DevToolsPipe. An asynchronous wait
 * then calls on_waited from the main loop, which stores the exit before it tells the handler.
 * Cancelling that wait is what allows the object to go before the browser has ended.
 */
#include "shell/chromium/browser_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/chromium/profile_folder.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {
namespace {

// The descriptors the browser finds the DevTools pipe on.
constexpr int kBrowserReads = 3;
constexpr int kBrowserWrites = 4;

// The overload with an error code makes a missing path plain false instead of an exception. The
// regular-file test is needed too, because a searchable directory also passes X_OK.
bool is_executable_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// A call can fail without setting the error, so both the error and its message are tested before
// use.
std::string gerror_text(const GErrorPtr& error) {
  return error && error.get()->message ? error.get()->message : "unknown error";
}

struct Pipe {
  FileDescriptor read_end, write_end;
};

std::expected<Pipe, std::string> make_pipe() {
  int ends[2];
  // Close-on-exec: only the browser gets them, as its fds 3 and 4, never another child.
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return std::unexpected(std::string("cannot make the DevTools pipe: ") + std::strerror(errno));
  }
  return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

}  // namespace

std::expected<std::filesystem::path, std::string> locate_chromium(
    const std::optional<std::string>& override_path) {
  if (override_path) {
    if (is_executable_file(*override_path)) return std::filesystem::path(*override_path);
    return std::unexpected(std::string(kChromiumOverride) + "='" + *override_path +
                           "' is not an executable file");
  }
  // The returned string is newly allocated and freed by the smart pointer; null means PATH has no
  // such program, and the fixed path is tried next.
  if (const GCharPtr found{g_find_program_in_path("chromium")}) {
    return std::filesystem::path(found.get());
  }
  if (is_executable_file(kDebianChromium)) return std::filesystem::path(kDebianChromium);
  return std::unexpected("chromium is not installed (not on PATH, no " +
                         std::string(kDebianChromium) + ")");
}

std::vector<std::string> browser_arguments(const BrowserLaunch& launch) {
  std::vector<std::string> arguments = {
      launch.executable.string(),
      "--remote-debugging-pipe",
      "--user-data-dir=" + launch.profile.string(),
      // A profile of the application's own: no welcome page, no default-browser question.
      "--no-first-run",
      "--no-default-browser-check",
  };
  arguments.insert(arguments.end(), launch.pages.begin(), launch.pages.end());
  return arguments;
}

std::string BrowserExit::text() const {
  return signalled ? "ended by signal " + std::to_string(status)
                   : "exited with status " + std::to_string(status);
}

std::expected<std::unique_ptr<BrowserProcess>, std::string> BrowserProcess::start(
    const BrowserLaunch& launch) {
  if (auto made = make_profile_folder(launch.profile); !made) return std::unexpected(made.error());
  auto commands = make_pipe();  // the browser reads
  if (!commands) return std::unexpected(commands.error());
  auto messages = make_pipe();  // the browser writes
  if (!messages) return std::unexpected(messages.error());

  const auto arguments = browser_arguments(launch);
  // argv only borrows the text of `arguments`, which must stay unchanged until the spawn; the null
  // entry marks the end for GLib.
  std::vector<const gchar*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  const auto launcher =
      GObjectPtr<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE));
  // The launcher owns these from here and places them as the browser's fds 3 and 4.
  g_subprocess_launcher_take_fd(launcher.get(), commands->read_end.release(), kBrowserReads);
  g_subprocess_launcher_take_fd(launcher.get(), messages->write_end.release(), kBrowserWrites);
  GErrorPtr error;
  // Made before the spawn so that each later failure is cleaned up by the destructor: with no
  // process it does nothing, and if the pipe cannot be opened it kills the browser just started.
  auto browser = std::unique_ptr<BrowserProcess>(new BrowserProcess());
  browser->process_ = GObjectPtr<GSubprocess>::adopt(
      g_subprocess_launcher_spawnv(launcher.get(), argv.data(), error.put()));
  if (!browser->process_) {
    return std::unexpected("cannot start " + launch.executable.string() + ": " +
                           gerror_text(error));
  }
  // The launcher closes our copies of the child's ends when it goes (as this function returns),
  // so the browser's end of the pipe is the only one left and its exit reads as the end.
  auto pipe = DevToolsPipe::open(std::move(messages->read_end), std::move(commands->write_end));
  if (!pipe) return std::unexpected(pipe.error());
  browser->pipe_ = std::move(*pipe);
  browser->waiting_ = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  // The wait keeps a raw pointer to the object. It stays valid as the unique_ptr is passed on,
  // because the object itself does not move.
  g_subprocess_wait_async(browser->process_.get(), browser->waiting_.get(), &on_waited,
                          browser.get());
  log::info("started " + launch.executable.string() + " (process " + browser->identifier() +
            ") with profile " + launch.profile.string());
  return browser;
}

BrowserProcess::~BrowserProcess() {
  // Cancelling does not drop the callback: it still runs later, from the main loop, and recognises
  // the cancelled error before it touches the destroyed object.
  if (waiting_) g_cancellable_cancel(waiting_.get());
  if (process_ && !exit_) {
    log::warning("ending the browser (process " + identifier() + ") that is still running");
    g_subprocess_force_exit(process_.get());
  }
  pipe_.reset();
}

std::string BrowserProcess::identifier() const {
  const gchar* id = process_ ? g_subprocess_get_identifier(process_.get()) : nullptr;
  return id ? id : "ended";
}

void BrowserProcess::on_waited(GObject* source, GAsyncResult* result, gpointer self) {
  GErrorPtr error;
  const bool waited = g_subprocess_wait_finish(G_SUBPROCESS(source), result, error.put());
  // Cancelled: the owner has gone, and `self` with it.
  if (!waited && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* browser = static_cast<BrowserProcess*>(self);
  BrowserExit exit;
  if (!waited) {
    log::warning("cannot wait for the browser: " + gerror_text(error));
    // Any other failure of the wait still counts as an end, with status -1, so that exit() is
    // filled and the handler runs.
    exit = {false, -1};
  } else if (g_subprocess_get_if_signaled(G_SUBPROCESS(source))) {
    exit = {true, g_subprocess_get_term_sig(G_SUBPROCESS(source))};
  } else {
    // GLib allows this call only for a process that exited normally, which is why the signal case
    // is tested first.
    exit = {false, g_subprocess_get_exit_status(G_SUBPROCESS(source))};
  }
  browser->exit_ = exit;
  log::info("the browser " + exit.text());
  // The handler is moved out before it is called, so it runs once at most, and the object is not
  // touched after it. It gets the local copy of the exit.
  if (auto handler = std::exchange(browser->on_exit_, nullptr)) handler(exit);
}

}  // namespace velmo::shell::chromium
