/*
 * Checks how BarTabOrder moves the keyboard focus through the buttons of stacked bars and hands it
 * to the page beyond either end. The fixture builds real windows, gives the order its bars from
 * top to bottom, and records each entry into the page as a word. Tests choose the shown bars,
 * start with enter() and then send Tab keys to whichever window has the focus. The windows have to
 * exist before the order is made, and the order goes before they do.
 */
#include "shell/win32/bar_tab_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/win32/bar_window.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {
namespace {

LRESULT CALLBACK plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// A window with two bars, the upper with "Wait" and "Reload" (made right to left, as their
// places are not their creation order), the lower with "Back"; the page is where the focus
// goes past the ends, written down in `into_page`.
class BarTabOrderTest : public testing::Test {
 protected:
  void SetUp() override {
    register_bar_class(L"VelmoTabTestParent", &plain, COLOR_WINDOW);
    register_bar_class(L"VelmoTabTestBar", &plain, COLOR_INFOBK);
    parent_.reset(CreateWindowExW(0, L"VelmoTabTestParent", L"tab order test", WS_OVERLAPPEDWINDOW,
                                  0, 0, 400, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr));
    ASSERT_TRUE(parent_);
    upper_.reset(create_bar(L"VelmoTabTestBar", parent_.get()));
    lower_.reset(create_bar(L"VelmoTabTestBar", parent_.get()));
    ASSERT_TRUE(upper_ && lower_);
    reload_ = button(upper_.get(), L"&Reload", 200);
    wait_ = button(upper_.get(), L"&Wait", 100);
    back_ = button(lower_.get(), L"&Back", 100);
    MoveWindow(upper_.get(), 0, 0, 400, 40, FALSE);
    MoveWindow(lower_.get(), 0, 40, 400, 40, FALSE);
    // A child window counts as visible only while its parent is, so the parent has to be shown
    // before the bars can be.
    ShowWindow(parent_.get(), SW_SHOW);
    // The null between the two bars stands for a bar that was not made; the order has to pass over
    // it.
    order_ = std::make_unique<BarTabOrder>(
        std::vector<HWND>{upper_.get(), nullptr, lower_.get()},
        [this](BarTabOrder::PageEntry entry) {
          using enum BarTabOrder::PageEntry;
          into_page_.push_back(entry == kFirst ? "first" : entry == kLast ? "last" : "as before");
        });
  }
  // Left to the destructor, into_page_ would go before order_, whose callback writes to it.
  void TearDown() override { order_.reset(); }

  static HWND button(HWND bar, const wchar_t* text, int left) {
    const HWND made = bar_control(bar, L"BUTTON", text, BS_PUSHBUTTON, 1);
    MoveWindow(made, left, 4, 80, 30, FALSE);
    return made;
  }
  // Tab, or Shift+Tab, pressed in the window that has the focus.
  static void press_tab(bool shift) {
    // SetKeyboardState changes the table of the calling thread, where GetKeyState finds Shift. The
    // high bit, 0x80, means held down.
    BYTE keys[256] = {};
    if (shift) keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
    // Sent, not posted, so the focus has already moved when this returns and no message loop is
    // needed.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    // Releases Shift again, so that it does not reach the next key press.
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  void show(bool upper, bool lower) {
    ShowWindow(upper_.get(), upper ? SW_SHOW : SW_HIDE);
    ShowWindow(lower_.get(), lower ? SW_SHOW : SW_HIDE);
  }

  UniqueWindow parent_;
  UniqueWindow upper_;
  UniqueWindow lower_;
  // Not owned: Windows destroys the buttons along with their bars.
  HWND wait_ = nullptr;
  HWND reload_ = nullptr;
  HWND back_ = nullptr;
  std::unique_ptr<BarTabOrder> order_;
  std::vector<std::string> into_page_;
};

TEST_F(BarTabOrderTest, TabGoesTopToBottomLeftToRightThenIntoThePage) {
  show(true, true);
  ASSERT_TRUE(order_->enter(false));
  EXPECT_EQ(GetFocus(), wait_);
  press_tab(false);
  EXPECT_EQ(GetFocus(), reload_);
  press_tab(false);
  EXPECT_EQ(GetFocus(), back_);
  // Reaching the last button is not yet leaving it; only the next Tab enters the page.
  EXPECT_TRUE(into_page_.empty());
  press_tab(false);
  EXPECT_EQ(into_page_, std::vector<std::string>{"first"});
}

TEST_F(BarTabOrderTest, ShiftTabGoesBackwardsThenIntoThePageAtItsEnd) {
  show(true, true);
  ASSERT_TRUE(order_->enter(true));
  EXPECT_EQ(GetFocus(), back_);
  press_tab(true);
  EXPECT_EQ(GetFocus(), reload_);
  press_tab(true);
  EXPECT_EQ(GetFocus(), wait_);
  press_tab(true);
  EXPECT_EQ(into_page_, std::vector<std::string>{"last"});
}

TEST_F(BarTabOrderTest, HiddenBarsAndHiddenOrDisabledButtonsAreLeftOut) {
  show(false, true);
  ASSERT_TRUE(order_->enter(false));
  EXPECT_EQ(GetFocus(), back_);
  press_tab(false);
  EXPECT_EQ(into_page_, std::vector<std::string>{"first"});

  show(true, false);
  ShowWindow(wait_, SW_HIDE);
  ASSERT_TRUE(order_->enter(false));
  EXPECT_EQ(GetFocus(), reload_);
  // Wait is hidden and the lower bar too, so disabling Reload leaves nothing that can take the
  // focus.
  EnableWindow(reload_, FALSE);
  EXPECT_FALSE(order_->enter(true)) << "no button left to take the focus";
}

TEST_F(BarTabOrderTest, ABarHidingWithTheFocusGivesItBackToThePage) {
  show(true, true);
  // Entering backwards puts the focus on Back, in the lower bar.
  ASSERT_TRUE(order_->enter(true));
  ShowWindow(upper_.get(), SW_HIDE);  // not the one with the focus
  EXPECT_TRUE(into_page_.empty());
  ShowWindow(lower_.get(), SW_HIDE);
  EXPECT_EQ(into_page_, std::vector<std::string>{"as before"});
}

TEST_F(BarTabOrderTest, WithoutAShownBarTheFocusStaysWhereItIs) {
  show(false, false);
  // Gives the focus a known place first, so that the check below can tell it was not moved.
  SetFocus(parent_.get());
  EXPECT_FALSE(order_->enter(false));
  EXPECT_FALSE(order_->enter(true));
  EXPECT_EQ(GetFocus(), parent_.get());
  EXPECT_TRUE(into_page_.empty());
}

}  // namespace
}  // namespace velmo::shell::win32
