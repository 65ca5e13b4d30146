#include "support/log/log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace velmo::log {
namespace {

std::mutex sink_mutex;
std::shared_ptr<const Sink> current_sink;  // guarded by sink_mutex; null means the default

void default_sink(Level level, std::string_view message) {
  if (level == Level::warning || level == Level::error) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace

void set_sink(Sink sink) {
  auto replacement = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  const std::scoped_lock lock(sink_mutex);
  current_sink = std::move(replacement);
}

void write(Level level, std::string_view message) {
  std::shared_ptr<const Sink> sink;
  {
    const std::scoped_lock lock(sink_mutex);
    sink = current_sink;
  }
  // Called outside the lock so that a sink may itself log or replace the sink.
  if (sink) {
    (*sink)(level, message);
  } else {
    default_sink(level, message);
  }
}

}  // namespace velmo::log
