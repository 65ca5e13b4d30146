// The toolkit's key events in the shell's own terms.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/window_shortcuts.h"

namespace velmo::shell::gtk {
namespace {

// Keypad keys give the same Key as their main counterparts, and capitals the same as small
// letters. Shift is taken from the state, not from the letter: "R" typed with Caps Lock and
// Control is plain Ctrl+R.
TEST(KeyPressOf, KeypadAndCapitalsAndIgnoredLocks) {
  struct Case {
    guint keyval;
    guint state;
    KeyPress expected;
  };
  // The flags after the key stand for control, alt and shift, in that order; those left out are
  // false.
  const Case cases[] = {
      {GDK_KEY_F5, 0, {Key::kF5}},
      {GDK_KEY_r, GDK_CONTROL_MASK, {Key::kR, true}},
      // Caps Lock and Num Lock change no shortcut.
      {GDK_KEY_R, GDK_CONTROL_MASK | GDK_LOCK_MASK | GDK_MOD2_MASK, {Key::kR, true}},
      {GDK_KEY_I, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {Key::kI, true, false, true}},
      {GDK_KEY_KP_Add, GDK_CONTROL_MASK, {Key::kPlus, true}},
      {GDK_KEY_plus, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {Key::kPlus, true, false, true}},
      {GDK_KEY_equal, GDK_CONTROL_MASK, {Key::kEqual, true}},
      {GDK_KEY_KP_Subtract, GDK_CONTROL_MASK, {Key::kMinus, true}},
      {GDK_KEY_KP_0, GDK_CONTROL_MASK, {Key::kZero, true}},
      {GDK_KEY_Left, GDK_MOD1_MASK, {Key::kLeft, false, true}},
      {GDK_KEY_KP_Right, GDK_MOD1_MASK, {Key::kRight, false, true}},
      {GDK_KEY_a, GDK_CONTROL_MASK, {Key::kOther, true}},
  };
  for (const auto& c : cases) {
    // A zeroed event with these three fields set is enough for the conversion, so the test needs
    // no window.
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = c.keyval;
    event.state = c.state;
    const KeyPress press = key_press_of(event);
    // Compared field by field, so a failure names both the key and the modifier that differs.
    EXPECT_EQ(press.key, c.expected.key) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(press.control, c.expected.control) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(press.alt, c.expected.alt) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(press.shift, c.expected.shift) << gdk_keyval_name(c.keyval);
  }
}

}  // namespace
}  // namespace velmo::shell::gtk
