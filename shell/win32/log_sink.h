// Carries the program's log lines to the debugger (OutputDebugString) and standard error.
#pragma once

namespace velmo::shell::win32 {

void install_log_sink();

}  // namespace velmo::shell::win32
