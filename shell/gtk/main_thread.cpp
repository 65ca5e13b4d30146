#include "shell/gtk/main_thread.h"

#include <glib.h>

#include <memory>
#include <thread>

#include "shell/main_thread.h"

namespace velmo::shell::gtk {
namespace {

std::thread::id main_thread_id;

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

// Takes the task back from GLib, which hands it over once it is done with it.
void delete_task(gpointer data) {
  const std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
}

}  // namespace

void bind_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

bool run_on_main_thread(std::function<void()> task) {
  return shell::run_on_main_thread(
      {.on_main_thread = &on_main_thread, .post = &post_to_main_thread}, std::move(task));
}

bool post_to_main_thread(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // GLib owns the task from here and frees it through delete_task.
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, owned.release(), &delete_task);
  return true;
}

}  // namespace velmo::shell::gtk
