// Where asset serving writes its log lines. The shell routes them to its own log; until it
// does, debug lines are dropped and error lines go to standard error.
#pragma once

#include <functional>
#include <string_view>

namespace velmo::content {

enum class LogLevel { debug, error };

using LogSink = std::function<void(LogLevel, std::string_view message)>;

// Replaces the sink; an empty function restores the default. Safe from any thread.
void set_log_sink(LogSink sink);

void log_message(LogLevel level, std::string_view message);

}  // namespace velmo::content
