/*
 * Takes the process from default settings to its exit status: it registers the plug-in and the
 * start-up hook, builds the launch context on a helper thread, then hands settings and context to
 * the platform's shell. Failures end the process through the fatal path, so a return means the
 * shell reported a status.
 */
#include "app/run_application.h"

#include <optional>
#include <string>

#include "app/build_launch_context.h"
#include "app/builder_thread.h"
#include "app/fatal.h"
#include "app/notification_plugin.h"
#include "app/run_shell.h"
#include "app/startup.h"
#include "definition/must_succeed.h"
#include "shell/shell.h"

namespace velmo::app {

int run_application() {
  set_thread_name("main");
  auto defaults = shell::AssemblySettings::with_defaults();
  if (!defaults) fatal(defaults.error());
  auto settings = std::move(*defaults);
  settings.register_plugin(&make_notification_plugin);
  settings.set_startup_hook(&on_startup);

  std::optional<LaunchContext> context;
  // Capturing the local by reference works because this call returns only after the thread is
  // joined.
  auto started = run_on_thread_with_stack("context-builder", kBuilderStackSize, [&context] {
    auto built = build_launch_context();
    if (!built) {
      report_fatal(definition::expected_success_message(built.error()));
      return;
    }
    context = std::move(*built);
  });
  if (!started) fatal("unable to create thread with 8MiB stack: " + started.error());
  // An empty context means the builder thread has already reported its error under its own name,
  // so only a closing line follows.
  if (!context) fatal_after_report("creating the generated launch context failed");

  auto ran = run_shell(std::move(settings), std::move(*context));
  if (!ran) {
    if (ran.error().stage == shell::RunFailure::Stage::kStart) {
      fatal("Failed to setup app: " + ran.error().message);
    }
    fatal("running the Velmo Workspace application failed: " + ran.error().message);
  }
  return *ran;
}

}  // namespace velmo::app
