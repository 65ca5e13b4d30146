/*
 * Turns paths into file URIs and hands them to other programs through GIO's asynchronous calls.
 * Opening goes straight to launch_default. Showing is a chain: show_saved_file asks for the
 * session bus, on_bus calls the file manager, on_shown reads its reply, and a failure in either
 * callback sends the folder to launch_default. Each step passes its data on as a raw heap pointer,
 * which the receiving callback wraps in an owner at once, so every return frees it.
 */
#include "shell/gtk/saved_file.h"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

std::string uri_of(const std::filesystem::path& path) {
  const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : "";
}

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  const GCharPtr uri(static_cast<gchar*>(data));
  GError* raw_error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri_finish(result, &raw_error) == TRUE;
  const GErrorPtr error(raw_error);
  if (launched) {
    log::info(std::string("handed to its default application: ") + uri.get());
  } else {
    log::warning(std::string("no application opened ") + uri.get() + ": " +
                 gerror_text(error.get()));
  }
}

void launch_default(const std::string& uri) {
  if (uri.empty()) {
    log::warning("a saved file has no address to open it by");
    return;
  }
  // The launch ends after this function has returned, when the caller's string may be gone, so
  // on_launched gets its own copy and frees it.
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, &on_launched,
                                          g_strdup(uri.c_str()));
}

// The file and its folder, for the file manager and for the fallback.
struct Shown {
  std::string item;
  std::string folder;
};

void on_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Shown> shown(static_cast<Shown*>(data));
  GError* raw_error = nullptr;
  const GVariantPtr reply =
      adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (reply) {
    log::info("the file manager shows " + shown->item);
    return;
  }
  log::info("no file manager on the session bus (" + gerror_text(error.get()) +
            "): the folder goes to its default application");
  launch_default(shown->folder);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Shown> shown(static_cast<Shown*>(data));
  GError* raw_error = nullptr;
  const GObjectPtr<GDBusConnection> bus = adopt(g_bus_get_finish(result, &raw_error));
  const GErrorPtr error(raw_error);
  if (!bus) {
    log::info("no session bus for the file manager (" + gerror_text(error.get()) +
              "): the folder goes to its default application");
    launch_default(shown->folder);
    return;
  }
  // "^as" reads up to the null entry and copies the strings, so this local array need not outlive
  // the call.
  const char* items[] = {shown->item.c_str(), nullptr};
  // The second argument is a startup notification id; the shell has none to hand over.
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", items, ""), G_VARIANT_TYPE("()"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_shown, shown.release());
}

}  // namespace

void open_saved_file(const std::filesystem::path& file) { launch_default(uri_of(file)); }

void show_saved_file(const std::filesystem::path& file) {
  // Both URIs are made up front, so the callbacks never need the path again.
  auto shown = std::make_unique<Shown>(Shown{uri_of(file), uri_of(file.parent_path())});
  // Only the item is checked here; an empty folder is caught in launch_default if the fallback is
  // reached.
  if (shown->item.empty()) {
    log::warning("a saved file has no address to show it by");
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus, shown.release());
}

}  // namespace velmo::shell::gtk
