/*
 * Answers page commands about windows, monitors and web views. Each constructor fills its group's
 * command table with handlers that check their arguments, then hand a task to the main thread,
 * where GTK must be used; the task's result goes to the responder. Commands about one window go
 * through with_window, which finds it by label, while the others post their task themselves. GTK
 * and GDK measure in logical pixels, so results are multiplied by a scale factor before they are
 * answered. Handlers and tasks hold the registry by reference, so it must outlive them.
 */
#include "shell/gtk/window_groups.h"

#include <cmath>
#include <string_view>

#include "shell/gtk/main_thread.h"

namespace velmo::shell::gtk {
namespace {

using Getter = std::function<Json(ShellWindow&)>;

// GTK 3 scale factors are whole numbers, so the products below are exact: a window of 800 by 600
// at scale 2 is answered as 1600 by 1200.
int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// Rounds to the nearest integer, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
Json point(double x, double y) { return Json{{"x", std::lround(x)}, {"y", std::lround(y)}}; }
Json size(double width, double height) {
  return Json{{"width", std::lround(width)}, {"height", std::lround(height)}};
}

// A window that is not realized has no GdkWindow. It then counts as having no state bits set, so
// the flags that read them answer false.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
}

// A null monitor becomes JSON null, which lets callers pass on a failed lookup unchecked.
// Position, size and work area are scaled by the monitor's own factor: one that starts at logical
// x 1920 with scale 2 is reported at 3840.
Json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return Json(nullptr);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area;
  GdkRectangle work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  // GDK may know no model. The name is then null, since a JSON string cannot be built from a null
  // pointer.
  const char* model = gdk_monitor_get_model(monitor);
  return Json{{"name", model ? Json(model) : Json(nullptr)},
              {"position", point(area.x * scale, area.y * scale)},
              {"size", size(area.width * scale, area.height * scale)},
              {"workArea",
               {{"position", point(work.x * scale, work.y * scale)},
                {"size", size(work.width * scale, work.height * scale)}}},
              {"scaleFactor", scale}};
}

GdkMonitor* primary_monitor(GdkDisplay* display) {
  // The system's primary monitor; the first one when it names none.
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (!primary && gdk_display_get_n_monitors(display) > 0) {
    primary = gdk_display_get_monitor(display, 0);
  }
  // Still null when the display has no monitors; monitor_json turns that into JSON null.
  return primary;
}

// Runs `task` on the main thread without a window.
void on_display(std::function<CommandResult()> task, Responder respond) {
  // Both are moved into the closure, which then owns what it needs even if the caller returns
  // before it runs.
  run_on_main_thread([task = std::move(task), respond = std::move(respond)] { respond(task()); });
}

}  // namespace

// The helpers here are locals of the constructor, but the handlers they register live on in the
// table. Those handlers therefore copy the getter and keep `this` and the registry, never a
// reference to a local.
WindowGroup::WindowGroup(WindowRegistry& windows) : TableGroup("window") {
  // Commands about one window: "label" names it, the calling window by default.
  auto about_window = [&](const char* command, Getter getter) {
    // Keeping `command` as a bare pointer works because each name passed in is a string literal; a
    // pointer into a temporary string would dangle by the time a call arrives.
    add_later(command,
              [this, &windows, command, getter](const CommandRequest& request,
                                                const CommandArgs& args, Responder respond) {
                auto label = args.optional_string("label");
                // An argument error is answered at once, without a trip to the main thread. An
                // absent label is no error and falls back to the caller's window below.
                if (!label) return respond(std::unexpected(label.error()));
                with_window(
                    windows, identifier(command), label->value_or(request.window_label),
                    [getter](ShellWindow& window) -> CommandResult { return getter(window); },
                    std::move(respond));
              });
  };
  // Turns a yes-or-no test on the GtkWindow into a getter that answers a JSON boolean.
  auto flag = [&](const char* command, std::function<bool(GtkWindow*)> test) {
    about_window(command, [test](ShellWindow& window) { return Json(test(window.window)); });
  };

  about_window("title", [](ShellWindow& window) {
    const char* title = gtk_window_get_title(window.window);
    // GTK gives null for a window that never had a title; the page gets an empty string.
    return Json(title ? title : "");
  });
  about_window("scale_factor", [](ShellWindow& window) { return Json(scale_of(window.window)); });
  about_window("inner_size", [](ShellWindow& window) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window.window, &width, &height);
    const int scale = scale_of(window.window);
    return size(width * scale, height * scale);
  });
  about_window("inner_position", [](ShellWindow& window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.window));
    int x = 0;
    int y = 0;
    // Without a GdkWindow there is no origin to ask for, and the answer stays 0, 0.
    if (gdk) gdk_window_get_origin(gdk, &x, &y);
    const int scale = scale_of(window.window);
    return point(x * scale, y * scale);
  });
  // The extents take in the window manager's title bar and borders, which the inner size and
  // position leave out. They start zeroed, so a window that is not realized gives zeros instead of
  // uninitialized values.
  auto frame = [](ShellWindow& window) {
    GdkRectangle extents{};
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.window))) {
      gdk_window_get_frame_extents(gdk, &extents);
    }
    return extents;
  };
  about_window("outer_size", [frame](ShellWindow& window) {
    const GdkRectangle extents = frame(window);
    const int scale = scale_of(window.window);
    return size(extents.width * scale, extents.height * scale);
  });
  about_window("outer_position", [frame](ShellWindow& window) {
    const GdkRectangle extents = frame(window);
    const int scale = scale_of(window.window);
    return point(extents.x * scale, extents.y * scale);
  });

  // GTK 3 can set keep-above but has no getter for it, so the bit is read from the state GDK
  // tracks. The same goes for fullscreen and minimized below.
  flag("is_always_on_top",
       [](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ABOVE) != 0; });
  flag("is_closable", [](GtkWindow* w) { return gtk_window_get_deletable(w) != FALSE; });
  flag("is_decorated", [](GtkWindow* w) { return gtk_window_get_decorated(w) != FALSE; });
  flag("is_enabled", [](GtkWindow* w) { return gtk_widget_is_sensitive(GTK_WIDGET(w)) != FALSE; });
  flag("is_focused", [](GtkWindow* w) { return gtk_window_is_active(w) != FALSE; });
  flag("is_fullscreen",
       [](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; });
  // A window that cannot be resized cannot be maximized either.
  flag("is_maximizable", [](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; });
  flag("is_maximized", [](GtkWindow* w) { return gtk_window_is_maximized(w) != FALSE; });
  // Every normal window of this desktop can be minimized.
  flag("is_minimizable",
       [](GtkWindow* w) { return gtk_window_get_type_hint(w) == GDK_WINDOW_TYPE_HINT_NORMAL; });
  flag("is_minimized",
       [](GtkWindow* w) { return (state_of(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; });
  flag("is_resizable", [](GtkWindow* w) { return gtk_window_get_resizable(w) != FALSE; });
  // Tells whether the window is shown, not whether the user can see it: a minimized or covered
  // window still counts as visible.
  flag("is_visible", [](GtkWindow* w) { return gtk_widget_is_visible(GTK_WIDGET(w)) != FALSE; });

  about_window("theme", [](ShellWindow& window) {
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window.window));
    gboolean prefer_dark = FALSE;
    gchar* raw_name = nullptr;
    // g_object_get hands over a newly allocated copy of the theme name, so it is copied into a
    // std::string and then freed.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &raw_name, nullptr);
    const std::string name = raw_name ? raw_name : "";
    g_free(raw_name);
    // Either sign is enough: the application's preference, or a theme name with a dark suffix.
    // "Adwaita-dark" and "Adwaita:dark" match, while plain "Adwaita" leaves the decision to the
    // preference.
    const bool dark = prefer_dark || name.ends_with("-dark") || name.ends_with(":dark");
    return Json(dark ? "dark" : "light");
  });
  // Leaves a window that cannot be resized as it is, in line with is_maximizable, and still
  // answers null. Maximizing is a request to the window manager, so is_maximized may give the old
  // state for a moment afterwards.
  about_window("internal_toggle_maximize", [](ShellWindow& window) {
    if (gtk_window_get_resizable(window.window)) {
      if (gtk_window_is_maximized(window.window)) {
        gtk_window_unmaximize(window.window);
      } else {
        gtk_window_maximize(window.window);
      }
    }
    return Json(nullptr);
  });
  about_window("current_monitor", [](ShellWindow& window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.window));
    // The lookup needs a realized window; before that, no monitor can be named.
    if (!gdk) return Json(nullptr);
    return monitor_json(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk));
  });

  // The registry is read inside the task because it belongs to the main thread. The labels come
  // out sorted, as the registry keeps them in a std::map.
  add_later("get_all_windows",
            [&windows](const CommandRequest&, const CommandArgs&, Responder respond) {
              on_display(
                  [&windows]() -> CommandResult {
                    Json labels = Json::array();
                    for (const ShellWindow* window : windows.all()) labels.push_back(window->label);
                    return labels;
                  },
                  std::move(respond));
            });
  add_later("available_monitors", [](const CommandRequest&, const CommandArgs&, Responder respond) {
    on_display(
        []() -> CommandResult {
          GdkDisplay* display = gdk_display_get_default();
          Json list = Json::array();
          for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
            list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
          }
          return list;
        },
        std::move(respond));
  });
  add_later("primary_monitor", [](const CommandRequest&, const CommandArgs&, Responder respond) {
    on_display(
        []() -> CommandResult { return monitor_json(primary_monitor(gdk_display_get_default())); },
        std::move(respond));
  });
  add_later("monitor_from_point",
            [](const CommandRequest&, const CommandArgs& args, Responder respond) {
              // Both coordinates are checked before any work is posted, and the first bad one is
              // the error the page gets. They are physical pixels, so the monitors' logical areas
              // are scaled up to compare.
              auto x = args.number("x");
              if (!x) return respond(std::unexpected(x.error()));
              auto y = args.number("y");
              if (!y) return respond(std::unexpected(y.error()));
              on_display(
                  [x = *x, y = *y]() -> CommandResult {
                    GdkDisplay* display = gdk_display_get_default();
                    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
                      const int scale = gdk_monitor_get_scale_factor(monitor);
                      GdkRectangle area;
                      gdk_monitor_get_geometry(monitor, &area);
                      // Left and top edges belong to a monitor, right and bottom edges do not, so
                      // neighbours of equal scale never share a point. With a monitor 1920 wide at
                      // x 0 and scale 1, x 1919 is inside and 1920 belongs to the next one.
                      if (x >= area.x * scale && x < (area.x + area.width) * scale &&
                          y >= area.y * scale && y < (area.y + area.height) * scale) {
                        return monitor_json(monitor);
                      }
                    }
                    // A point outside every monitor is a valid question, answered with null and
                    // not with an error.
                    return Json(nullptr);
                  },
                  std::move(respond));
            });
  add_later("cursor_position",
            [](const CommandRequest&, const CommandArgs& args, Responder respond) {
              // The error prefix is made now because `args` is borrowed for this call, and the
              // task may run after the call has ended.
              on_display(
                  [identifier = args.error("")]() -> CommandResult {
                    GdkDisplay* display = gdk_display_get_default();
                    GdkSeat* seat = gdk_display_get_default_seat(display);
                    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
                    if (!pointer)
                      return std::unexpected(identifier + "this display has no pointer");
                    int x = 0;
                    int y = 0;
                    gdk_device_get_position(pointer, nullptr, &x, &y);
                    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
                    // The pointer's position is logical and is scaled by the factor of the monitor
                    // it is on; without a monitor it is passed on unscaled.
                    const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
                    return point(x * scale, y * scale);
                  },
                  std::move(respond));
            });
  add_unsupported("activity_name");
  add_unsupported("scene_identifier");
}

WebviewGroup::WebviewGroup(WindowRegistry& windows) : TableGroup("webview") {
  // Tasks return a CommandResult here, not plain Json, so that a command can refuse, as the
  // developer tools toggle does. The label defaults to the calling web view's and works as a
  // window label, since the two are the same.
  auto about_view = [&](const char* command, std::function<CommandResult(ShellWindow&)> task) {
    add_later(command, [this, &windows, command, task](const CommandRequest& request,
                                                       const CommandArgs& args, Responder respond) {
      auto label = args.optional_string("label");
      if (!label) return respond(std::unexpected(label.error()));
      with_window(windows, identifier(command), label->value_or(request.webview_label), task,
                  std::move(respond));
    });
  };
  add_later("get_all_webviews",
            [&windows](const CommandRequest&, const CommandArgs&, Responder respond) {
              run_on_main_thread([&windows, respond = std::move(respond)] {
                Json list = Json::array();
                // Each window holds one web view, which bears the window's label.
                for (const ShellWindow* window : windows.all()) {
                  list.push_back(Json{{"label", window->label}, {"windowLabel", window->label}});
                }
                respond(list);
              });
            });
  // Maps the view's top left corner into window coordinates, so whatever is packed above the view
  // shows as an offset: if that is one bar 40 logical pixels high, y is 80 at scale 2.
  about_view("webview_position", [](ShellWindow& window) -> CommandResult {
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(window.view), GTK_WIDGET(window.window), 0, 0, &x,
                                     &y);
    const int scale = scale_of(window.window);
    return point(x * scale, y * scale);
  });
  about_view("webview_size", [](ShellWindow& window) -> CommandResult {
    const int scale = scale_of(window.window);
    return size(gtk_widget_get_allocated_width(GTK_WIDGET(window.view)) * scale,
                gtk_widget_get_allocated_height(GTK_WIDGET(window.view)) * scale);
  });
  about_view("internal_toggle_devtools", [this](ShellWindow& window) -> CommandResult {
    WebKitSettings* settings = webkit_web_view_get_settings(window.view);
    // The setting is made from the definition when the view is created. When it is off, the page
    // gets an error and `devtools_open` stays untouched.
    if (!webkit_settings_get_enable_developer_extras(settings)) {
      return std::unexpected("Command " + identifier("internal_toggle_devtools") +
                             ": the developer tools are switched off for this web view");
    }
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(window.view);
    if (window.devtools_open) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
    window.devtools_open = !window.devtools_open;
    return Json(nullptr);
  });
}

}  // namespace velmo::shell::gtk
