/*
 * Subclasses the bars and their buttons so that a button handles Tab itself: `tab_from` asks
 * `stops` for the current order, then focuses a neighbour or hands the focus to the page through
 * `into_page_`. The order is built anew for each Tab, so a bar or button shown, hidden or disabled
 * in between needs no notice. The subclasses carry this object's raw address, which is why the
 * destructor takes them off.
 */
#include "shell/win32/bar_tab_order.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace velmo::shell::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x7461;  // one subclass of ours a button

bool is_button(HWND window) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  return lstrcmpiW(class_name, L"BUTTON") == 0;
}

LONG left_edge(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  return area.left;
}

}  // namespace

BarTabOrder::BarTabOrder(std::vector<HWND> bars, std::function<void(PageEntry)> into_page)
    : into_page_(std::move(into_page)) {
  for (HWND bar : bars) {
    if (bar == nullptr || !SetWindowSubclass(bar, &BarTabOrder::bar_procedure, kSubclassId,
                                             reinterpret_cast<DWORD_PTR>(this))) {
      // A bar that cannot be subclassed is left out with all its buttons.
      continue;
    }
    bars_.push_back(bar);
    for (HWND child = GetWindow(bar, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      // Only direct children of class BUTTON become stops, and only those present now: a button
      // added to the bar later is not visited.
      if (!is_button(child)) continue;
      if (SetWindowSubclass(child, &BarTabOrder::button_procedure, kSubclassId,
                            reinterpret_cast<DWORD_PTR>(this))) {
        buttons_.push_back(child);
      }
    }
  }
}

BarTabOrder::~BarTabOrder() {
  for (HWND button : buttons_) {
    RemoveWindowSubclass(button, &BarTabOrder::button_procedure, kSubclassId);
  }
  for (HWND bar : bars_) RemoveWindowSubclass(bar, &BarTabOrder::bar_procedure, kSubclassId);
}

std::vector<HWND> BarTabOrder::stops() const {
  std::vector<HWND> order;
  for (HWND bar : bars_) {
    if (!IsWindowVisible(bar)) continue;
    std::vector<HWND> row;
    for (HWND button : buttons_) {
      // `buttons_` is one flat list, so the parent tells which bar's row a button belongs to.
      if (GetParent(button) == bar && IsWindowVisible(button) && IsWindowEnabled(button)) {
        row.push_back(button);
      }
    }
    // Left to right, as they show (their creation order is not their place).
    std::ranges::sort(row, {}, &left_edge);
    order.insert(order.end(), row.begin(), row.end());
  }
  return order;
}

bool BarTabOrder::enter(bool backwards) {
  const std::vector<HWND> order = stops();
  if (order.empty()) return false;
  SetFocus(backwards ? order.back() : order.front());
  return true;
}

void BarTabOrder::tab_from(HWND button, bool backwards) {
  const std::vector<HWND> order = stops();
  const auto at = std::ranges::find(order, button);
  const PageEntry entry = backwards ? PageEntry::kLast : PageEntry::kFirst;
  // The button is no stop any more, for example disabled while it held the focus: it has no
  // neighbours, so the page takes over.
  if (at == order.end()) {
    into_page_(entry);
    return;
  }
  // With stops A, B, C: Tab on B focuses C, Tab on C enters the page at its first element, and
  // Shift+Tab on A enters it at its last.
  if (backwards) {
    if (at == order.begin()) {
      into_page_(entry);
    } else {
      SetFocus(*std::prev(at));
    }
  } else if (std::next(at) == order.end()) {
    into_page_(entry);
  } else {
    SetFocus(*std::next(at));
  }
}

LRESULT CALLBACK BarTabOrder::button_procedure(HWND button, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_KEYDOWN && wparam == VK_TAB) {
    // A negative key state means Shift is down as this message is handled.
    reinterpret_cast<BarTabOrder*>(self)->tab_from(button, GetKeyState(VK_SHIFT) < 0);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(button, &BarTabOrder::button_procedure, kSubclassId);
  }
  return DefSubclassProc(button, message, wparam, lparam);
}

LRESULT CALLBACK BarTabOrder::bar_procedure(HWND bar, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR self) {
  // Windows leaves the focus on a hidden child: the keys would go nowhere.
  if (message == WM_SHOWWINDOW && wparam == FALSE) {
    // `GetFocus` gives null when another thread's window has the focus; then nothing is moved, so
    // a hiding bar does not pull the focus over.
    const HWND focused = GetFocus();
    if (focused != nullptr && (focused == bar || IsChild(bar, focused))) {
      reinterpret_cast<BarTabOrder*>(self)->into_page_(PageEntry::kAsBefore);
    }
  }
  // The last message a window gets: the subclass must be off before the window is gone.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(bar, &BarTabOrder::bar_procedure, kSubclassId);
  return DefSubclassProc(bar, message, wparam, lparam);
}

}  // namespace velmo::shell::win32
