// Menus on Windows: an HMENU menu bar on a window, with its accelerator table, or a context
// menu shown by TrackPopupMenuEx at a point or at the pointer. The presenter builds and shows;
// which menu a window shows, and what a chosen item does, are the caller's (menu_bars.h),
// reached through the activation callback.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/groups/menu_model.h"
#include "shell/menu_presenter.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

// What the presenter needs of the shell's windows; called on the main thread.
struct MenuWindows {
  // The top-level window labelled so; null when there is none.
  std::function<HWND(const std::string& label)> find;
  // Where the page's (0, 0) is in the window's client area, in physical pixels (below the
  // bars that show above the page). Unset: the client area's origin.
  std::function<POINT(const std::string& label)> page_origin;
};

// An accelerator as a Win32 accelerator table takes it, and as the menu shows it.
struct Win32Accelerator {
  BYTE modifiers = 0;  // FCONTROL, FSHIFT, FALT
  WORD key = 0;        // a virtual key
  std::wstring text;   // "Ctrl+Shift+K"
  bool operator==(const Win32Accelerator&) const = default;
};
// "CmdOrCtrl+Shift+K" for the table; nothing when it cannot be read, or names Super, which
// Windows keeps for its own shortcuts.
std::optional<Win32Accelerator> win32_accelerator(std::string_view accelerator);

// A page's item text as a Win32 menu shows it: "_" marks the mnemonic, as on Linux ("__" is
// an underscore), and "&" is an ampersand.
std::wstring win32_menu_text(std::string_view text);

class Win32MenuPresenter final : public MenuPresenter,
                                 public std::enable_shared_from_this<Win32MenuPresenter> {
 public:
  Win32MenuPresenter(MenuWindows windows, MenuActivation activated);
  // Main thread: takes the bars off the windows that are still there.
  ~Win32MenuPresenter() override;
  Win32MenuPresenter(const Win32MenuPresenter&) = delete;
  Win32MenuPresenter& operator=(const Win32MenuPresenter&) = delete;

  void show_bar(const std::string& window, const MenuSnapshot& menu) override;
  void take_bar_off(const std::string& window) override;
  // The menu's own loop runs from a message of its own, once the caller has answered.
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot& menu,
                                         std::optional<Point> at) override;

  // Main thread, from the message loop before TranslateMessage: a key that is an accelerator
  // of the menu bar of the message's window becomes that item's activation. True when taken.
  bool translate_accelerator(MSG& message);
  // Main thread: a key the web view reported (its AcceleratorKeyPressed), with the modifiers
  // held now. When it is an accelerator of the window's menu bar, the item's activation, to be
  // run later (the engine waits for its handler, which must not act); else nothing.
  std::function<void()> accelerator_key(const std::string& label, UINT virtual_key);

 private:
  struct ShownBar;
  struct BuiltPopup;
  static LRESULT CALLBACK bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR presenter);
  void take_bar_off(HWND window);
  bool run_command(HWND window, UINT command);
  void track_popup(const std::string& label, const BuiltPopup& popup);

  MenuWindows windows_;
  MenuActivation activated_;
  std::map<HWND, std::unique_ptr<ShownBar>> bars_;  // main thread
};

}  // namespace velmo::shell::win32
