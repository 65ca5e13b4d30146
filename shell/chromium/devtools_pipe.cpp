#include "shell/chromium/devtools_pipe.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace velmo::shell::chromium {
namespace {

// Read in pieces of this size; one dispatch reads at most kReadsPerDispatch of them, so a
// browser that writes without pause cannot keep the main loop from everything else.
constexpr std::size_t kReadSize = 64 * 1024;
constexpr int kReadsPerDispatch = 16;

std::expected<void, std::string> make_non_blocking(int fd) {
  GError* raw = nullptr;
  if (!g_unix_set_fd_nonblocking(fd, TRUE, &raw)) {
    const GErrorPtr error(raw);
    return std::unexpected(std::string("cannot make the DevTools pipe non-blocking: ") +
                           (error ? error.get()->message : "unknown error"));
  }
  return {};
}

// A write to a pipe whose reader has gone must come back as EPIPE, not end the process.
void ignore_broken_pipe_signal() {
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
  }
}

GSourcePtr watch(int fd, GIOCondition condition, GUnixFDSourceFunc callback, gpointer self,
                 GMainContext* context) {
  GSourcePtr source(g_unix_fd_source_new(fd, condition));
  g_source_set_callback(source.get(), G_SOURCE_FUNC(callback), self, nullptr);
  g_source_attach(source.get(), context);
  return source;
}

}  // namespace

std::expected<std::unique_ptr<DevToolsPipe>, std::string> DevToolsPipe::open(
    FileDescriptor from_browser, FileDescriptor to_browser, std::size_t max_message,
    GMainContext* context) {
  if (!from_browser || !to_browser) return std::unexpected("the DevTools pipe has no descriptors");
  if (auto made = make_non_blocking(from_browser.get()); !made)
    return std::unexpected(made.error());
  if (auto made = make_non_blocking(to_browser.get()); !made) return std::unexpected(made.error());
  ignore_broken_pipe_signal();
  return std::unique_ptr<DevToolsPipe>(
      new DevToolsPipe(std::move(from_browser), std::move(to_browser), max_message, context));
}

DevToolsPipe::DevToolsPipe(FileDescriptor from_browser, FileDescriptor to_browser,
                           std::size_t max_message, GMainContext* context)
    : from_browser_(std::move(from_browser)),
      to_browser_(std::move(to_browser)),
      context_(context),
      session_([this](std::string bytes) { queue(std::move(bytes)); }, max_message,
               [this] { shut(""); }) {
  reader_ = watch(from_browser_.get(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), &on_readable,
                  this, context_);
}

DevToolsPipe::~DevToolsPipe() {
  // Handlers that still wait hear of the end, but the pipe is gone by then: nothing they do
  // may reach it, so the session is closed with the sources already off the loop.
  reader_.reset();
  writer_.reset();
  session_.close("the DevTools client was destroyed");
}

void DevToolsPipe::queue(std::string bytes) {
  if (!to_browser_) return;
  outgoing_.append(bytes);
  if (!writer_) flush();
}

bool DevToolsPipe::flush() {
  while (written_ < outgoing_.size()) {
    const ssize_t count =
        ::write(to_browser_.get(), outgoing_.data() + written_, outgoing_.size() - written_);
    if (count > 0) {
      written_ += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The rest goes when the pipe can take more.
      if (!writer_) {
        writer_ = watch(to_browser_.get(), GIOCondition(G_IO_OUT | G_IO_HUP | G_IO_ERR),
                        &on_writable, this, context_);
      }
      return true;
    }
    shut(std::string("writing to the browser failed: ") + std::strerror(errno));
    return false;
  }
  outgoing_.clear();
  written_ = 0;
  writer_.reset();
  return true;
}

void DevToolsPipe::read_available() {
  std::array<char, kReadSize> buffer;
  for (int round = 0; round < kReadsPerDispatch; ++round) {
    const ssize_t count = ::read(from_browser_.get(), buffer.data(), buffer.size());
    if (count > 0) {
      session_.receive(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      // The session may have ended the connection (and this pipe's descriptors with it).
      if (session_.closed()) return;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count == 0) return shut("the browser closed the DevTools pipe");
    return shut(std::string("reading from the browser failed: ") + std::strerror(errno));
  }
}

void DevToolsPipe::shut(const std::string& reason) {
  // The sources go first: this may run inside one of their callbacks, whose return value then
  // no longer matters (a destroyed source is not dispatched again).
  reader_.reset();
  writer_.reset();
  from_browser_.reset();
  to_browser_.reset();
  outgoing_.clear();
  written_ = 0;
  if (!reason.empty()) session_.end_of_stream(reason);
}

gboolean DevToolsPipe::on_readable(gint, GIOCondition, gpointer self) {
  static_cast<DevToolsPipe*>(self)->read_available();
  return G_SOURCE_CONTINUE;
}

gboolean DevToolsPipe::on_writable(gint, GIOCondition, gpointer self) {
  static_cast<DevToolsPipe*>(self)->flush();
  return G_SOURCE_CONTINUE;
}

}  // namespace velmo::shell::chromium
