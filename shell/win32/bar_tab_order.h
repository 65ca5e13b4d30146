// Tab and Shift+Tab through the bars above the page, as the keyboard goes on Linux: the shown
// bars' buttons from top to bottom and left to right, then the page, then round again. The
// engine asks the host to take the focus when the user tabs out of the page (the controller's
// MoveFocusRequested: `enter`); the window runs no dialog manager (IsDialogMessage), so each
// button hears its own Tab and hands the focus on, past the last button (before the first)
// back into the page. A bar that hides while it holds the focus gives it back to the page.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace velmo::shell::win32 {

class BarTabOrder {
 public:
  // Where the page takes the focus: its first element, its last, or the one it had before.
  enum class PageEntry { kFirst, kLast, kAsBefore };
  // `bars`: the bars' windows from top to bottom (null ones are left out); `into_page` gives
  // the page the focus.
  BarTabOrder(std::vector<HWND> bars, std::function<void(PageEntry)> into_page);
  ~BarTabOrder();
  BarTabOrder(const BarTabOrder&) = delete;
  BarTabOrder& operator=(const BarTabOrder&) = delete;

  // The user tabbed out of the page: the shown bars' first button takes the focus (their last,
  // `backwards`). False when no bar shows a button: the focus stays where it is.
  bool enter(bool backwards);

 private:
  static LRESULT CALLBACK button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK bar_procedure(HWND bar, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR self);
  // The shown, enabled buttons in the order Tab visits them.
  std::vector<HWND> stops() const;
  void tab_from(HWND button, bool backwards);

  std::vector<HWND> bars_;     // subclassed
  std::vector<HWND> buttons_;  // subclassed, every button of the bars, shown or not
  std::function<void(PageEntry)> into_page_;
};

}  // namespace velmo::shell::win32
