/*
 * Answers page commands about windows, monitors and web views by asking the backend on the main
 * thread. A handler reads its arguments first and answers at once if they are bad; otherwise it
 * queues a task that carries the responder and copies of what it needs. The task calls the
 * backend, and reply() turns the result into JSON or into an error text that starts with the
 * command's prefix. Commands about one window or web view share with_window(), which finds the
 * target by its label.
 */
#include "shell/groups/window_group.h"

#include <cmath>
#include <utility>

namespace velmo::shell {
namespace {

// The value as JSON, or the backend's error after `prefix`.
template <class T, class ToJson>
CommandResult reply(const BackendResult<T>& result, const std::string& prefix, ToJson to_json) {
  if (!result) return std::unexpected(prefix + problem_text(result.error()));
  return to_json(*result);
}

// For backend calls that yield no value: success answers with JSON null, so the page learns just
// that the call did not fail.
CommandResult reply(const BackendResult<void>& result, const std::string& prefix) {
  if (!result) return std::unexpected(prefix + problem_text(result.error()));
  return Json(nullptr);
}

Json list_json(const std::vector<Monitor>& monitors) {
  // Starts as an array, so that having no monitors still answers with an empty list.
  Json list = Json::array();
  for (const Monitor& monitor : monitors) list.push_back(monitor_json(monitor));
  return list;
}

Json theme_json(Theme theme) { return Json(theme == Theme::kDark ? "dark" : "light"); }

}  // namespace

std::string problem_text(const BackendError& error) {
  // For an unsupported operation the backend's own message is dropped in favour of one fixed text;
  // other failures keep theirs.
  return error.kind == BackendError::Kind::kUnsupported ? "not supported on this platform"
                                                        : error.message;
}

Json number_json(double value) {
  // The bound lies just under 2^53 (about 9.007e15), below which a double holds each whole number
  // exactly, so the cast loses nothing and cannot overflow. A scale factor of 2.0 becomes 2, while
  // 1.25 fails the trunc test and stays a double.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

Json point_json(PixelPoint point) { return Json{{"x", point.x}, {"y", point.y}}; }

Json size_json(PixelSize size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json monitor_json(const std::optional<Monitor>& monitor) {
  // No monitor is a valid answer, given as null and not as an error. A monitor without a name
  // still yields the full object, with just "name" null. list_json() passes plain monitors, which
  // convert to a filled optional, so its entries are not null.
  if (!monitor) return Json(nullptr);
  return Json{{"name", monitor->name ? Json(*monitor->name) : Json(nullptr)},
              {"position", point_json(monitor->area.position)},
              {"size", size_json(monitor->area.size)},
              {"workArea",
               {{"position", point_json(monitor->work_area.position)},
                {"size", size_json(monitor->work_area.size)}}},
              {"scaleFactor", number_json(monitor->scale_factor)}};
}

void with_window(Backend& backend, std::string prefix, std::string label,
                 std::function<CommandResult(WindowBackend&)> task, Responder respond) {
  // A task that cannot be queued is dropped with its responder, which answers the call.
  backend.run_on_main_thread([&backend, prefix = std::move(prefix), label = std::move(label),
                              task = std::move(task), respond = std::move(respond)] {
    // Looked up when the task runs, not when the call came in: the window may have closed in
    // between, and then the call gets the error below. The backend is captured by reference and
    // must outlive the queued task.
    WindowBackend* window = backend.find_window(label);
    if (!window) return respond(std::unexpected(prefix + "no window labelled \"" + label + "\""));
    respond(task(*window));
  });
}

WindowGroup::WindowGroup(Backend& backend) : TableGroup("window"), backend_(backend) {
  about_window("title", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.title(), prefix, [](const std::string& title) { return Json(title); });
  });
  about_window("scale_factor", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.scale_factor(), prefix, number_json);
  });
  add_geometry();
  add_flags();
  about_window("theme", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.theme(), prefix, theme_json);
  });
  about_window("internal_toggle_maximize",
               [](WindowBackend& window, const std::string& prefix) -> CommandResult {
                 // A window that cannot be resized stays as it is.
                 const auto state = window.state();
                 // Used for its error branch alone: the state holds no value here, so the
                 // converter does not run.
                 if (!state) return reply(state, prefix, [](auto) { return Json(nullptr); });
                 if (!state->resizable) return Json(nullptr);
                 // A successful toggle also answers null, so the page cannot tell it from a window
                 // that was left alone because it is not resizable.
                 return reply(window.toggle_maximize(), prefix);
               });
  add_monitors();
  add_unsupported("activity_name");
  add_unsupported("scene_identifier");
}

void WindowGroup::about_window(std::string command, WindowQuery query) {
  add_later(command, [this, query = std::move(query)](const CommandRequest& request,
                                                      const CommandArgs& args, Responder respond) {
    auto label = args.optional_string("label");
    if (!label) return respond(std::unexpected(label.error()));
    // The arguments and the request are not captured, since the task may run after this handler
    // has returned; the label and the error prefix go along as copies. The query is copied too,
    // because the registered handler keeps its own for the next call.
    with_window(
        backend_, args.error(""), label->value_or(request.window_label),
        [query, prefix = args.error("")](WindowBackend& window) { return query(window, prefix); },
        std::move(respond));
  });
}

// For questions that belong to no single window: no label is read and no window is looked up, so
// the query gets the backend itself. The queued task reaches the backend through this group, which
// must therefore still exist when it runs.
void WindowGroup::about_display(std::string command, DisplayQuery query) {
  add_later(command, [this, query = std::move(query)](const CommandRequest&,
                                                      const CommandArgs& args, Responder respond) {
    backend_.run_on_main_thread(
        [this, query, prefix = args.error(""), respond = std::move(respond)] {
          respond(query(backend_, prefix));
        });
  });
}

void WindowGroup::add_geometry() {
  using SizeOf = BackendResult<PixelSize> (WindowBackend::*)() const;
  using PointOf = BackendResult<PixelPoint> (WindowBackend::*)() const;
  // The getters of one result type differ only in the member function called, so each command is
  // registered with a pointer to its getter. The pointer is captured by value because the loop's
  // list is gone by the time a call arrives.
  for (const auto& [command, size_of] :
       {std::pair<const char*, SizeOf>{"inner_size", &WindowBackend::inner_size},
        {"outer_size", &WindowBackend::outer_size}}) {
    about_window(command, [size_of](WindowBackend& window, const std::string& prefix) {
      return reply((window.*size_of)(), prefix, size_json);
    });
  }
  for (const auto& [command, point_of] :
       {std::pair<const char*, PointOf>{"inner_position", &WindowBackend::inner_position},
        {"outer_position", &WindowBackend::outer_position}}) {
    about_window(command, [point_of](WindowBackend& window, const std::string& prefix) {
      return reply((window.*point_of)(), prefix, point_json);
    });
  }
}

void WindowGroup::add_flags() {
  static constexpr std::pair<const char*, bool WindowState::*> kFlags[] = {
      {"is_always_on_top", &WindowState::always_on_top},
      {"is_closable", &WindowState::closable},
      {"is_decorated", &WindowState::decorated},
      {"is_enabled", &WindowState::enabled},
      {"is_focused", &WindowState::focused},
      {"is_fullscreen", &WindowState::fullscreen},
      {"is_maximizable", &WindowState::maximizable},
      {"is_maximized", &WindowState::maximized},
      {"is_minimizable", &WindowState::minimizable},
      {"is_minimized", &WindowState::minimized},
      {"is_resizable", &WindowState::resizable},
      {"is_visible", &WindowState::visible},
  };
  // Each command reads the window's whole state and picks one field through the member pointer.
  // Two flags asked for in separate calls therefore come from separate readings and may not match
  // each other.
  for (const auto& [command, flag] : kFlags) {
    about_window(command, [flag](WindowBackend& window, const std::string& prefix) {
      return reply(window.state(), prefix,
                   [flag](const WindowState& state) { return Json(state.*flag); });
    });
  }
}

void WindowGroup::add_monitors() {
  about_window("current_monitor", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.current_monitor(), prefix, monitor_json);
  });
  about_display("get_all_windows", [](Backend& backend, const std::string&) -> CommandResult {
    return Json(backend.window_labels());
  });
  about_display("available_monitors", [](Backend& backend, const std::string& prefix) {
    return reply(backend.monitors(), prefix, list_json);
  });
  about_display("primary_monitor", [](Backend& backend, const std::string& prefix) {
    return reply(backend.primary_monitor(), prefix, monitor_json);
  });
  about_display("cursor_position", [](Backend& backend, const std::string& prefix) {
    return reply(backend.cursor_position(), prefix, point_json);
  });
  add_later("monitor_from_point",
            [this](const CommandRequest&, const CommandArgs& args, Responder respond) {
              // Both coordinates are required, and "x" is checked first, so a call that lacks both
              // hears about "x".
              auto x = args.number("x");
              if (!x) return respond(std::unexpected(x.error()));
              auto y = args.number("y");
              if (!y) return respond(std::unexpected(y.error()));
              backend_.run_on_main_thread(
                  [this, x = *x, y = *y, prefix = args.error(""), respond = std::move(respond)] {
                    respond(reply(backend_.monitors(), prefix, [x, y](const auto& monitors) {
                      for (const Monitor& monitor : monitors) {
                        const PixelRect& area = monitor.area;
                        // The left and top edges count as inside, the right and bottom ones do
                        // not, so neighbouring monitors do not both claim their shared edge. With
                        // one at x 0, 1920 wide, and the next at 1920, x = 1919.5 falls on the
                        // first and x = 1920 on the second. Where areas overlap, the first in the
                        // backend's order wins.
                        if (x >= area.position.x && x < area.position.x + area.size.width &&
                            y >= area.position.y && y < area.position.y + area.size.height) {
                          return monitor_json(monitor);
                        }
                      }
                      // A point off all the monitors is answered with null, not an error.
                      return Json(nullptr);
                    }));
                  });
            });
}

WebviewGroup::WebviewGroup(Backend& backend) : TableGroup("webview"), backend_(backend) {
  add_later("get_all_webviews",
            [this](const CommandRequest&, const CommandArgs&, Responder respond) {
              backend_.run_on_main_thread([this, respond = std::move(respond)] {
                Json list = Json::array();
                // Each window holds one web view, which bears the window's label.
                for (const std::string& label : backend_.window_labels()) {
                  list.push_back(Json{{"label", label}, {"windowLabel", label}});
                }
                respond(list);
              });
            });
  about_webview("webview_position", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.webview_position(), prefix, point_json);
  });
  about_webview("webview_size", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.webview_size(), prefix, size_json);
  });
  about_webview("internal_toggle_devtools", [](WindowBackend& window, const std::string& prefix) {
    return reply(window.toggle_devtools(), prefix);
  });
}

void WebviewGroup::about_webview(
    std::string command,
    std::function<CommandResult(WindowBackend&, const std::string& prefix)> query) {
  add_later(command, [this, query = std::move(query)](const CommandRequest& request,
                                                      const CommandArgs& args, Responder respond) {
    auto label = args.optional_string("label");
    if (!label) return respond(std::unexpected(label.error()));
    // The web view's label is looked up as a window label, which works because the two are the
    // same. Without a "label" argument the calling web view is meant, and an unknown label gets
    // the error text about a missing window.
    with_window(
        backend_, args.error(""), label->value_or(request.webview_label),
        [query, prefix = args.error("")](WindowBackend& window) { return query(window, prefix); },
        std::move(respond));
  });
}

}  // namespace velmo::shell
