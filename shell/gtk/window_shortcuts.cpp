/*
 * Turns key presses that reach the window into actions on its web view, its find bar or a print
 * dialog. on_key_press() reduces the GDK event to a KeyPress, shortcut_command() matches that
 * against the settings, and run() carries out the match. run() is public, so a command can also
 * come without a key press. The signal handler holds a bare pointer to the object from
 * construction to destruction.
 */
#include "shell/gtk/window_shortcuts.h"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// Lowercasing first lets Shift+R or Caps Lock, which arrive as GDK_KEY_R, match GDK_KEY_r. Keypad
// variants share the main key's result: KP_0 and 0 both give kZero.
Key key_of(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F5:
      return Key::kF5;
    case GDK_KEY_r:
      return Key::kR;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return Key::kLeft;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return Key::kRight;
    case GDK_KEY_plus:
    case GDK_KEY_KP_Add:
      return Key::kPlus;
    case GDK_KEY_equal:
      return Key::kEqual;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      return Key::kMinus;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return Key::kZero;
    case GDK_KEY_f:
      return Key::kF;
    case GDK_KEY_p:
      return Key::kP;
    case GDK_KEY_i:
      return Key::kI;
    default:
      return Key::kOther;
  }
}

}  // namespace

KeyPress key_press_of(const GdkEventKey& event) {
  const auto modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  return KeyPress{.key = key_of(event.keyval),
                  .control = (modifiers & GDK_CONTROL_MASK) != 0,
                  .alt = (modifiers & GDK_MOD1_MASK) != 0,
                  .shift = (modifiers & GDK_SHIFT_MASK) != 0};
}

WindowShortcuts::WindowShortcuts(GtkWindow* window, WebKitWebView* view, FindBar& find_bar,
                                 ShortcutSettings settings)
    : window_(window), view_(retain(view)), find_bar_(find_bar), settings_(settings) {
  // After the window's own handler, which offers the key to the focused widget first: the web
  // view takes every key, and the engine sends back the keys the page did not handle.
  g_signal_connect_after(window, "key-press-event", G_CALLBACK(&WindowShortcuts::on_key_press),
                         this);
}

// The window must still exist here, since window_ holds no reference to it. Disconnecting by data
// drops the handler registered with this object, which would otherwise be called after its
// destruction.
WindowShortcuts::~WindowShortcuts() { g_signal_handlers_disconnect_by_data(window_, this); }

gboolean WindowShortcuts::on_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto& shortcuts = *static_cast<WindowShortcuts*>(self);
  const auto command = shortcut_command(key_press_of(*event), shortcuts.settings_);
  // FALSE lets GTK go on handling the key; TRUE below marks it as consumed.
  if (!command) return FALSE;
  shortcuts.run(*command);
  return TRUE;
}

void WindowShortcuts::run(WindowCommand command) {
  WebKitWebView* view = view_.get();
  switch (command) {
    case WindowCommand::kReload:
      webkit_web_view_reload(view);
      break;
    case WindowCommand::kBack:
      if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
      break;
    case WindowCommand::kForward:
      if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
      break;
    case WindowCommand::kZoomIn:
    case WindowCommand::kZoomOut:
    case WindowCommand::kZoomReset:
      // The web view keeps its zoom level across loads: it holds for the rest of the run.
      webkit_web_view_set_zoom_level(view,
                                     zoom_step(webkit_web_view_get_zoom_level(view), command));
      break;
    case WindowCommand::kFind:
      find_bar_.open();
      break;
    case WindowCommand::kPrint: {
      // The dialog call returns once the dialog is closed, so the adopted reference keeps the
      // operation alive while the user chooses.
      auto operation = adopt(webkit_print_operation_new(view));
      webkit_print_operation_run_dialog(operation.get(), window_);
      break;
    }
    case WindowCommand::kDevTools:
      webkit_web_inspector_show(webkit_web_view_get_inspector(view));
      break;
  }
  // Also logged when back or forward found no history to move to.
  log::debug("shortcut: command " + std::to_string(static_cast<int>(command)));
}

}  // namespace velmo::shell::gtk
