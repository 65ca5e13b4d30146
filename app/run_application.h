// The spine of the process: assemble the application from the LaunchContext and run it.
#pragma once

namespace velmo::app {

// Never returns: the process ends from the event loop (status 0) or on a fatal error (101).
[[noreturn]] void run_application();

}  // namespace velmo::app
