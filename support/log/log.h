// The one logging interface. Every library writes through it; the platform layer installs the
// sink that carries the lines to the system's log (GLib's structured log on Linux). Until a sink
// is installed, warnings and errors go to standard error and debug and info lines are dropped.
#pragma once

#include <functional>
#include <string_view>

namespace velmo::log {

enum class Level { debug, info, warning, error };

using Sink = std::function<void(Level, std::string_view message)>;

// Replaces the sink; an empty function restores the default. Safe from any thread.
void set_sink(Sink sink);

// Safe from any thread; the sink runs on the calling thread.
void write(Level level, std::string_view message);

inline void debug(std::string_view message) { write(Level::debug, message); }
inline void info(std::string_view message) { write(Level::info, message); }
inline void warning(std::string_view message) { write(Level::warning, message); }
inline void error(std::string_view message) { write(Level::error, message); }

}  // namespace velmo::log
