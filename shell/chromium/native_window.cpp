/*
 * Resizes a window with two chained commands: the first asks which window holds the target, and
 * the windowId in its answer goes into the second, which sets the bounds. A failure at either step
 * ends the chain with an error to done. The session is held by reference across the first answer,
 * so it must outlive that.
 */
#include "shell/chromium/native_window.h"

#include "shell/chromium/devtools_methods.h"

namespace velmo::shell::chromium {

void set_window_size(DevToolsSession& devtools, const std::string& target_id, int width, int height,
                     WindowHandler done) {
  devtools.send(
      devtools::experimental::kBrowserGetWindowForTarget, {{"targetId", target_id}},
      [&devtools, width, height, done = std::move(done)](CommandResult window) {
        if (!window) return done(std::unexpected("finding the window: " + window.error().message));
        const auto id = window->find("windowId");
        if (id == window->end() || !id->is_number_integer()) {
          return done(std::unexpected("the browser named no window for the page"));
        }
        devtools.send(
            devtools::experimental::kBrowserSetWindowBounds,
            {{"windowId", *id},
             {"bounds", {{"width", width}, {"height", height}, {"windowState", "normal"}}}},
            [done](CommandResult result) {
              if (!result) {
                return done(std::unexpected("sizing the window: " + result.error().message));
              }
              done({});
            });
      });
}

}  // namespace velmo::shell::chromium
