// One GTK window with its WebKit web view, as the backend contract reaches it. Main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/backend.h"

namespace velmo::shell::gtk {

// Implements the backend contract for a single window by calling GTK and WebKit directly on the
// pointers it holds. Those pointers are public and start as null; the methods use `window` and
// `view` without testing them, so both must be set before the first call. Nothing is released
// here, so the widgets must outlive the calls made through this object.
class GtkWindowBackend : public WindowBackend {
 public:
  BackendResult<std::string> title() const override;
  BackendResult<double> scale_factor() const override;
  BackendResult<PixelSize> inner_size() const override;
  BackendResult<PixelPoint> inner_position() const override;
  BackendResult<PixelSize> outer_size() const override;
  BackendResult<PixelPoint> outer_position() const override;
  BackendResult<WindowState> state() const override;
  BackendResult<Theme> theme() const override;
  BackendResult<std::optional<Monitor>> current_monitor() const override;
  BackendResult<void> toggle_maximize() override;
  BackendResult<void> minimize() override;
  BackendResult<void> toggle_fullscreen() override;
  BackendResult<void> close() override;
  BackendResult<PixelPoint> webview_position() const override;
  BackendResult<PixelSize> webview_size() const override;
  BackendResult<void> toggle_devtools() override;
  BackendResult<void> run_edit_command(EditCommand command) override;

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* menu_bar = nullptr;  // owned by the window's box once packed
  GtkAccelGroup* accelerators = nullptr;
  // Decides whether toggle_devtools() shows or closes the inspector; WebKit itself is not asked.
  bool devtools_open = false;

 private:
  // Asked anew for each conversion, since the factor can change when the window moves to another
  // monitor.
  int scale() const;
  GdkRectangle frame() const;
};

}  // namespace velmo::shell::gtk
