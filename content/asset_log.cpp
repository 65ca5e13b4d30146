#include "content/asset_log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace velmo::content {
namespace {

std::mutex sink_mutex;
LogSink current_sink;  // guarded by sink_mutex; empty means the default

void default_sink(LogLevel level, std::string_view message) {
  if (level == LogLevel::error) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace

void set_log_sink(LogSink sink) {
  const std::scoped_lock lock(sink_mutex);
  current_sink = std::move(sink);
}

void log_message(LogLevel level, std::string_view message) {
  LogSink sink;
  {
    const std::scoped_lock lock(sink_mutex);
    sink = current_sink;
  }
  // Called outside the lock so a sink may itself log or replace the sink.
  if (sink) {
    sink(level, message);
  } else {
    default_sink(level, message);
  }
}

}  // namespace velmo::content
