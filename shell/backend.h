// The backend contract: every window, web-view, display and desktop operation the shell's
// built-in command groups use, in platform-neutral types. Each backend (shell/gtk,
// shell/win32) implements all of it; an operation its platform has no such thing for answers
// BackendError::kUnsupported, which a page sees as "not supported on this platform".
//
// Sizes and positions are physical (device) pixels, whole numbers. Window and monitor
// positions are screen coordinates; a web view's position is within its window.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notify/notification_presenter.h"
#include "shell/image_decoder.h"
#include "shell/menu_presenter.h"
#include "shell/user_folders.h"

namespace velmo::shell {

struct PixelPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  PixelPoint position;
  PixelSize size;
  bool operator==(const PixelRect&) const = default;
};

struct Monitor {
  std::optional<std::string> name;  // the model the system reports
  PixelRect area;
  PixelRect work_area;  // without the desktop's panels and task bars
  double scale_factor = 1;
};

// What a page may ask about a window's state, read at one moment.
struct WindowState {
  bool always_on_top = false;
  bool closable = true;
  bool decorated = true;
  bool enabled = true;
  bool focused = false;
  bool fullscreen = false;
  bool maximizable = true;
  bool maximized = false;
  bool minimizable = true;
  bool minimized = false;
  bool resizable = true;
  bool visible = false;
  bool operator==(const WindowState&) const = default;
};

enum class Theme { kLight, kDark };

// The edit commands a predefined menu item runs on the web view's page.
enum class EditCommand { kCopy, kCut, kPaste, kSelectAll, kUndo, kRedo };

struct BackendError {
  enum class Kind {
    kUnsupported,  // the platform has no such thing: "not supported on this platform"
    kFailed,       // it has, and it failed: `message` says why
  };
  Kind kind = Kind::kFailed;
  std::string message;
};

template <class T>
using BackendResult = std::expected<T, BackendError>;

inline std::unexpected<BackendError> unsupported() {
  return std::unexpected(BackendError{BackendError::Kind::kUnsupported, {}});
}
inline std::unexpected<BackendError> failed(std::string message) {
  return std::unexpected(BackendError{BackendError::Kind::kFailed, std::move(message)});
}

// One window with its one web view, which bears the window's label. Main thread only.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  virtual BackendResult<std::string> title() const = 0;
  // Physical pixels per logical pixel.
  virtual BackendResult<double> scale_factor() const = 0;
  // The client area's size and its origin on the screen.
  virtual BackendResult<PixelSize> inner_size() const = 0;
  virtual BackendResult<PixelPoint> inner_position() const = 0;
  // The same with the window's frame.
  virtual BackendResult<PixelSize> outer_size() const = 0;
  virtual BackendResult<PixelPoint> outer_position() const = 0;
  virtual BackendResult<WindowState> state() const = 0;
  virtual BackendResult<Theme> theme() const = 0;
  // The monitor the window is on; nothing when the system cannot say.
  virtual BackendResult<std::optional<Monitor>> current_monitor() const = 0;

  // Maximizes a window that is not maximized, restores one that is. The caller checks
  // that the window is resizable where that matters.
  virtual BackendResult<void> toggle_maximize() = 0;
  virtual BackendResult<void> minimize() = 0;
  virtual BackendResult<void> toggle_fullscreen() = 0;
  // As the close button does: the window goes, and with the last one the run ends.
  virtual BackendResult<void> close() = 0;

  // The web view's place within the window, and its size.
  virtual BackendResult<PixelPoint> webview_position() const = 0;
  virtual BackendResult<PixelSize> webview_size() const = 0;
  // Opens the developer tools, or closes them when open; kFailed when the window's
  // definition switched them off.
  virtual BackendResult<void> toggle_devtools() = 0;
  virtual BackendResult<void> run_edit_command(EditCommand command) = 0;
};

// The platform as the core groups reach it.
class Backend {
 public:
  virtual ~Backend() = default;

  // Any thread. Runs `task` on the main thread: at once when called there, else queued to the
  // event loop. False when it cannot be queued.
  virtual bool run_on_main_thread(std::function<void()> task) = 0;

  // Main thread: the windows open now, by label (each window's web view bears its label).
  virtual WindowBackend* find_window(std::string_view label) = 0;
  virtual std::vector<std::string> window_labels() const = 0;

  // Main thread: the display.
  virtual BackendResult<std::vector<Monitor>> monitors() const = 0;
  // The system's primary monitor; the first one when it names none; nothing without any.
  virtual BackendResult<std::optional<Monitor>> primary_monitor() const = 0;
  virtual BackendResult<PixelPoint> cursor_position() const = 0;

  // Once, while the groups are built (main thread).
  virtual std::shared_ptr<ImageDecoder> image_decoder() = 0;
  // The user's folders; `identifier` names the application's own.
  virtual UserFolders user_folders(const std::string& identifier) = 0;
  // The presenter reports activations through `activated`.
  virtual std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation activated) = 0;
  // The run's one notification presenter, the same at every call (the shell skeleton makes it
  // once), shared by the notification plug-in and the shell's own notices. Any thread.
  virtual std::shared_ptr<notify::NotificationPresenter> notification_presenter() = 0;
};

}  // namespace velmo::shell
