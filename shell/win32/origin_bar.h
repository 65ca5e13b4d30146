// The strip above the page while the window shows a page outside its own scope: the page's
// origin, whether the connection is secure, and a button back to the workspace. A child
// window of the main window; the web view is placed below it while it shows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "shell/policy/navigation_scope.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

class OriginBar {
 public:
  struct Actions {
    std::function<void()> go_back;
    std::function<void()> layout_changed;  // shown or hidden: the page's place changed
  };
  // `product_name` names the way back ("Back to <product>").
  OriginBar(HWND parent, const std::string& product_name, Actions actions);
  OriginBar(const OriginBar&) = delete;
  OriginBar& operator=(const OriginBar&) = delete;

  // `secure`: https, and the engine showed the page rather than its error page.
  void show(const ShownOrigin& origin, bool secure);
  void hide();
  // The bar's height in the parent's pixels while it shows, else 0; places it across `client`.
  LONG place(const RECT& client);
  // The bar's window (null when it could not be made), shown or not.
  HWND window() const { return bar_.get(); }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void arrange();

  HWND parent_;
  Actions actions_;
  UniqueWindow bar_;
  HWND label_ = nullptr;  // child of the bar
  HWND back_ = nullptr;   // child of the bar
  bool shown_ = false;
  bool secure_ = false;
};

}  // namespace velmo::shell::win32
