// The spine of the process: assemble the application from the LaunchContext and run it.
#pragma once

namespace velmo::app {

// Returns the exit status once the last window closed; ends the process with status 101 on a
// fatal error.
int run_application();

}  // namespace velmo::app
