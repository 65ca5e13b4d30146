// The DevTools connection to a browser started with --remote-debugging-pipe, driven by the
// main loop: the browser's messages are read as they arrive from one pipe, commands are
// written to the other as fast as it takes them. Both descriptors are made non-blocking; a
// write the pipe takes only in part keeps the rest until the pipe can take more. The
// connection ends (reported once) when the browser closes its end, a read or write fails, or
// the session refuses what it read, or the session is closed; the descriptors are closed
// then, which tells the browser too. Handlers run on the main loop's thread and must not destroy
// the pipe themselves (defer that to an idle callback).
#pragma once

#include <glib.h>

#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "shell/chromium/devtools_session.h"
#include "shell/chromium/handles.h"

namespace velmo::shell::chromium {

class DevToolsPipe {
 public:
  // `from_browser` is read (the browser's fd 4), `to_browser` written (its fd 3). The sources
  // attach to `context` (the thread's default when null).
  static std::expected<std::unique_ptr<DevToolsPipe>, std::string> open(
      FileDescriptor from_browser, FileDescriptor to_browser,
      std::size_t max_message = kDefaultMaxMessage, GMainContext* context = nullptr);
  ~DevToolsPipe();
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  DevToolsSession& session() { return session_; }
  // Bytes accepted but not yet taken by the pipe.
  std::size_t unwritten() const { return outgoing_.size() - written_; }

 private:
  DevToolsPipe(FileDescriptor from_browser, FileDescriptor to_browser, std::size_t max_message,
               GMainContext* context);
  static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);
  static gboolean on_writable(gint fd, GIOCondition condition, gpointer self);
  void queue(std::string bytes);
  bool flush();  // false when the connection ended
  void read_available();
  void shut(const std::string& reason);

  FileDescriptor from_browser_;
  FileDescriptor to_browser_;
  GMainContext* context_;
  DevToolsSession session_;
  GSourcePtr reader_;
  GSourcePtr writer_;
  std::string outgoing_;
  std::size_t written_ = 0;
};

}  // namespace velmo::shell::chromium
