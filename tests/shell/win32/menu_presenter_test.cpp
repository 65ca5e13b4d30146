// Menus built through the real menu group and its menu bars, shown by the Win32 presenter on
// real windows under Wine: the menu bar as Windows holds it, accelerators, the activations it
// reports, check items, the application menu and context menus.
#include "shell/win32/menu_presenter.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>

#include "../groups/group_call.h"
#include "shell/groups/image_group.h"
#include "shell/groups/menu_bars.h"
#include "shell/groups/menu_group.h"
#include "shell/win32/image_decoder.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/window_operations.h"
#include "test_windows.h"

namespace velmo::shell::win32 {
namespace {

// What the presenter reported: the window, the item and a check item's state after the click.
struct Activation {
  std::string window;
  Json item;  // {id, rid}, with "predefined" for a predefined item
  bool checked;
  // Lets whole lists of activations be compared, including their order and number.
  bool operator==(const Activation&) const = default;
};
// GoogleTest prints an activation with this when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Activation& a) {
  return out << a.window << " " << a.item.dump() << " checked " << a.checked;
}

class MenuPresenterTest : public ::testing::Test {
 protected:
  // Joins the real parts: the menu bars make the presenter through the first callback, run tasks
  // on the main thread through the second and report clicks through the third. The groups come
  // last, as the menu group needs the bars and both need the page state.
  void SetUp() override {
    bars_ = MenuBars::create(
        [this](MenuActivation activated) {
          // The fixture keeps a share of the presenter, since the accelerator test calls it
          // directly.
          presenter_ = std::make_shared<Win32MenuPresenter>(
              MenuWindows{
                  .find = [this](const std::string& label) -> HWND {
                    // An unknown label gives a null window, which the refusals tested further down
                    // rely on.
                    const auto found = windows_.find(label);
                    return found == windows_.end() ? nullptr : found->second->handle();
                  },
                  .page_origin = {},
              },
              std::move(activated));
          return presenter_;
        },
        [](std::function<void()> task) { return run_on_main_thread(std::move(task)); },
        [this](const std::string& window, const MenuSnapshot& item, bool checked) {
          Json described{{"id", item.id}, {"rid", item.rid}};
          if (!item.predefined.empty()) described["predefined"] = item.predefined;
          activations_.push_back({window, described, checked});
          // As the menu group's activation does: the model follows the user.
          if (const auto node = item.node.lock(); node && item.kind == MenuNodeKind::kCheck) {
            // Without this the model would keep the old state and a rebuilt bar would show the old
            // tick.
            set_checked_by_user(node, checked);
          }
        });
    open("main");
    menus_ = std::make_unique<MenuGroup>(pages_, bars_);
    images_ = std::make_unique<ImageGroup>(pages_, std::make_shared<WicDecoder>());
  }

  // Opens a window and tells the menu bars, as the shell does.
  HWND open(const std::string& label) {
    // The window goes into the map before the bars hear of it, because the presenter finds it
    // there by its label.
    windows_[label] = open_test_window(label);
    bars_->window_opened(label);
    return windows_[label]->handle();
  }
  HWND handle(const std::string& label) { return windows_.at(label)->handle(); }

  // What was reported since the last look.
  std::vector<Activation> activations() { return std::exchange(activations_, {}); }

  // Runs a menu command that is expected to succeed. A refusal fails the test with its error text
  // and yields a null value.
  Json menu_call(const std::string& command, Json args) {
    const auto answer = call(*menus_, command, std::move(args));
    EXPECT_TRUE(answer.has_value()) << command << ": " << answer.error();
    return answer.value_or(Json());
  }
  // Creates a menu object and returns its resource id. After a refusal there is no number to
  // convert, so the JSON library throws and the test ends.
  std::int64_t make(Json args) { return menu_call("new", std::move(args))["rid"]; }

  // File: Open (Ctrl+O), Wrap (checked), Picture (icon), separator, Gone (disabled, Ctrl+G),
  // Minimize; Edit: Copy, Redo, About.
  std::int64_t bar() {
    // 32 x 32: the top half red at half alpha, the bottom half transparent.
    std::vector<std::uint8_t> pixels;
    // Pixels run row by row, so the first 32 * 16 = 512 of them are the top half.
    for (int pixel = 0; pixel < 32 * 32; ++pixel) {
      const bool top = pixel < 32 * 16;
      pixels.insert(pixels.end(), {std::uint8_t(top ? 255 : 0), 0, 0, std::uint8_t(top ? 128 : 0)});
    }
    const auto image =
        call(*images_, "new", {{"rgba", pixels}, {"width", 32}, {"height", 32}}).value();
    // The ids of items that tests change or expect later are kept in members, so those hold values
    // only after bar() has run.
    open_rid_ = make({{"id", "open"}, {"text", "_Open"}, {"accelerator", "CmdOrCtrl+O"}});
    wrap_rid_ = make({{"kind", "check"}, {"id", "wrap"}, {"text", "Wrap"}, {"checked", true}});
    const auto file = make(
        {{"kind", "submenu"},
         {"text", "_File"},
         {"items",
          {open_rid_, wrap_rid_,
           make({{"kind", "icon"}, {"id", "picture"}, {"text", "Picture"}, {"icon", image}}),
           make({{"kind", "separator"}}),
           make({{"id", "gone"}, {"text", "Gone"}, {"enabled", false}, {"accelerator", "Ctrl+G"}}),
           minimize_rid_ = make({{"kind", "predefined"}, {"predefined", "minimize"}})}}});
    const auto edit =
        make({{"kind", "submenu"},
              {"text", "Edit"},
              {"items",
               {copy_rid_ = make({{"kind", "predefined"}, {"predefined", "copy"}}),
                make({{"kind", "predefined"}, {"predefined", "redo"}}),
                make({{"kind", "predefined"}, {"predefined", "about"}, {"id", "about"}})}}});
    // File is submenu 0 and Edit submenu 1; click() and the tests address items by these
    // positions.
    return make({{"kind", "menu"}, {"items", {file, edit}}});
  }

  // Sends the command of the item at `position` of submenu `submenu`, as a click does.
  void click(const std::string& label, int submenu, int position) {
    // Looks the menu up anew each time, as a change to the menu can replace the bar and its
    // handles.
    const HMENU menu = GetSubMenu(GetMenu(handle(label)), submenu);
    ASSERT_NE(menu, nullptr);
    // GetMenuItemID gives -1 for a submenu or a position that does not exist; neither has a
    // command to send.
    const UINT id = GetMenuItemID(menu, position);
    ASSERT_NE(id, static_cast<UINT>(-1));
    // A zero high word and a zero lparam mark the command as coming from a menu. It is sent, so
    // the window has handled it when this returns.
    SendMessageW(handle(label), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }

  PageState pages_;  // the pages' menus and images
  // Members go in reverse order, so the groups, the bars and the presenter let go before the
  // windows, which the presenter looks up through the fixture.
  std::map<std::string, std::unique_ptr<NativeWindow>> windows_;
  std::vector<Activation> activations_;
  std::shared_ptr<Win32MenuPresenter> presenter_;
  std::shared_ptr<MenuBars> bars_;
  std::unique_ptr<MenuGroup> menus_;
  std::unique_ptr<ImageGroup> images_;
  std::int64_t open_rid_ = 0;
  std::int64_t wrap_rid_ = 0;
  std::int64_t minimize_rid_ = 0;
  std::int64_t copy_rid_ = 0;
};

// Reads an item's text by position, up to 127 characters; a separator gives an empty string.
std::wstring item_text(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

TEST_F(MenuPresenterTest, TheMenuBarAppearsOnTheWindow) {
  // No window is named here, and the bar lands on "main".
  menu_call("set_as_window_menu", {{"rid", bar()}});
  const HMENU shown = GetMenu(handle("main"));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(GetMenuItemCount(shown), 2);
  EXPECT_EQ(item_text(shown, 0), L"&File");
  EXPECT_EQ(item_text(shown, 1), L"Edit");
  const HMENU file = GetSubMenu(shown, 0);
  ASSERT_EQ(GetMenuItemCount(file), 6);
  struct Item {
    const wchar_t* text;
    UINT state;  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR
    bool bitmap;
  };
  const Item items[] = {
      {L"&Open\tCtrl+O", 0, false}, {L"Wrap", MF_CHECKED, false},        {L"Picture", 0, true},
      {L"", MF_SEPARATOR, false},   {L"Gone\tCtrl+G", MF_GRAYED, false}, {L"Minimize", 0, false},
  };
  for (int position = 0; position < 6; ++position) {
    const Item& expected = items[position];
    EXPECT_EQ(item_text(file, position), expected.text) << position;
    // A separator also counts as greyed.
    const UINT state = GetMenuState(file, position, MF_BYPOSITION);
    // For a separator only its own bit is compared. For the others all three bits are, so an
    // unexpected tick or grey fails too.
    const UINT shown =
        expected.state == MF_SEPARATOR ? MF_SEPARATOR : MF_CHECKED | MF_GRAYED | MF_SEPARATOR;
    EXPECT_EQ(state & shown, expected.state) << position;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(file, position, TRUE, &info));
    EXPECT_EQ(info.hbmpItem != nullptr, expected.bitmap) << position;
    if (expected.bitmap) {
      BITMAP bitmap{};
      // Windows fills in bmBits only for a DIB section; for another kind of bitmap the pointer
      // checked below would be null.
      ASSERT_TRUE(GetObjectW(info.hbmpItem, sizeof(bitmap), &bitmap));
      ASSERT_EQ(bitmap.bmWidth, 16);  // the small icon at 96 DPI
      ASSERT_EQ(bitmap.bmHeight, 16);
      ASSERT_EQ(bitmap.bmBitsPixel, 32);
      ASSERT_NE(bitmap.bmBits, nullptr);
      // Halved, premultiplied BGRA as menus draw it, rows top to bottom.
      const auto* bgra = static_cast<const std::uint8_t*>(bitmap.bmBits);
      // The first and last row of each half. Halving 32 rows to 16 puts the edge between source
      // rows 15 and 16 exactly between rows 7 and 8.
      for (const int row : {0, 7, 8, 15}) {
        // The source is red 255 at alpha 128. Premultiplied that is 255 * 128 / 255 = 128, so in
        // the order blue, green, red, alpha the pixel is 0, 0, 128, 128.
        const std::vector<std::uint8_t> expected_pixel =
            row < 8 ? std::vector<std::uint8_t>{0, 0, 128, 128}
                    : std::vector<std::uint8_t>{0, 0, 0, 0};
        // Each row takes 16 * 4 = 64 bytes, so row 8 starts at byte 512.
        const std::uint8_t* first = bgra + row * 16 * 4;
        EXPECT_EQ(std::vector<std::uint8_t>(first, first + 4), expected_pixel) << "row " << row;
      }
    }
  }
  // The bar takes room from the client area, not from the frame.
  RECT client{};
  GetClientRect(handle("main"), &client);
  EXPECT_LT(client.bottom, 400);
}

// Tries each key on both of its ways in: through the message loop of the window, and as reported
// by the web view, where accelerator_key answers with an action to run later.
TEST_F(MenuPresenterTest, AcceleratorsOfPostedKeysActivateTheirItems) {
  menu_call("set_as_window_menu", {{"rid", bar()}});
  struct Case {
    const char* what;
    bool control;
    bool shift;
    WORD key;
    std::optional<std::string> activated;
    bool taken;  // the web view's key is the menu's: the page does not get it
  };
  // A greyed item activates nothing, yet its key counts as taken, so the page does not get Ctrl+G.
  // A key that fits no item stays with the page, as does Ctrl+O with Shift added.
  const Case cases[] = {
      {"Ctrl+O", true, false, 'O', "open", true},
      {"O alone", false, false, 'O', std::nullopt, false},
      {"Ctrl+Shift+O", true, true, 'O', std::nullopt, false},
      {"Ctrl+G of a greyed item", true, false, 'G', std::nullopt, true},
      {"Ctrl+K of no item", true, false, 'K', std::nullopt, false},
  };
  // Sets the modifiers in this thread's keyboard table. Both the general and the left key are
  // marked, as a real press does.
  const auto hold = [](bool control, bool shift) {
    BYTE keys[256] = {};
    if (control) keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    if (shift) keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
  };
  const auto translate = [&](MSG& message) { return presenter_->translate_accelerator(message); };
  for (const Case& c : cases) {
    // Through the message loop, as a key of the window itself.
    hold(c.control, c.shift);
    bool handled = false;
    PostMessageW(handle("main"), WM_KEYDOWN, c.key, 1);
    pump_until([&] { return handled; },
               [&](MSG& message) {
                 // Set before the key is translated, so the wait ends whether or not an
                 // accelerator took it.
                 if (message.message == WM_KEYDOWN) handled = true;
                 return translate(message);
               });
    auto seen = activations();
    ASSERT_EQ(seen.size(), c.activated ? 1u : 0u) << c.what;
    if (c.activated) {
      EXPECT_EQ(seen[0].item["id"], *c.activated) << c.what;
    }
    // As the web view reports a key it was given: taken at once, acted on when run.
    hold(c.control, c.shift);
    const auto action = presenter_->accelerator_key("main", c.key);
    EXPECT_EQ(static_cast<bool>(action), c.taken) << c.what;
    EXPECT_TRUE(activations().empty()) << c.what << ": acted before it was run";
    // The modifiers are released before the action runs, so it has to have settled on its item
    // when the key was reported.
    hold(false, false);
    if (action) action();
    seen = activations();
    ASSERT_EQ(seen.size(), c.activated ? 1u : 0u) << c.what << " from the web view";
    if (c.activated) {
      EXPECT_EQ(seen[0].item["id"], *c.activated) << c.what;
    }
  }
  hold(false, false);
}

TEST_F(MenuPresenterTest, ActivationsAreReportedAndCheckItemsTurnOver) {
  menu_call("set_as_window_menu", {{"rid", bar()}});
  // File, first item: Open.
  click("main", 0, 0);
  EXPECT_EQ(activations(),
            (std::vector<Activation>{{"main", {{"id", "open"}, {"rid", open_rid_}}, false}}));

  // The check item unticks; the rebuilt bar shows what the model now holds.
  click("main", 0, 1);
  // Wrap was built with a tick, so the first click reports false, the state after the click.
  EXPECT_EQ(activations(),
            (std::vector<Activation>{{"main", {{"id", "wrap"}, {"rid", wrap_rid_}}, false}}));
  EXPECT_EQ(menu_call("is_checked", {{"rid", wrap_rid_}}), Json(false));
  EXPECT_EQ(GetMenuState(GetSubMenu(GetMenu(handle("main")), 0), 1, MF_BYPOSITION) & MF_CHECKED,
            0u);
  // The second click turns it back on, which only works if the first one changed the model and not
  // just the menu.
  click("main", 0, 1);
  EXPECT_TRUE(activations().at(0).checked);
  EXPECT_NE(GetMenuState(GetSubMenu(GetMenu(handle("main")), 0), 1, MF_BYPOSITION) & MF_CHECKED,
            0u);
}

TEST_F(MenuPresenterTest, ChangesToAShownMenuRebuildTheBar) {
  menu_call("set_as_window_menu", {{"rid", bar()}});
  menu_call("set_text", {{"rid", open_rid_}, {"text", "Open _Recent"}});
  // A null accelerator takes the key away, and with it the tab and "Ctrl+O" in the item's text.
  menu_call("set_accelerator", {{"rid", open_rid_}, {"accelerator", nullptr}});
  menu_call("set_checked", {{"rid", wrap_rid_}, {"checked", false}});
  // Fetched only after the changes, since a handle taken before them could belong to a bar that
  // has been replaced.
  const HMENU file = GetSubMenu(GetMenu(handle("main")), 0);
  EXPECT_EQ(item_text(file, 0), L"Open &Recent");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
}

TEST_F(MenuPresenterTest, PredefinedItemsAreReportedWithTheirName) {
  menu_call("set_as_window_menu", {{"rid", bar()}});
  // Edit's first item is Copy; File's sixth, at position 5, is Minimize.
  click("main", 1, 0);
  click("main", 0, 5);
  // Both items were made without an id of their own, so they carry "item-" and their resource id.
  EXPECT_EQ(activations(),
            (std::vector<Activation>{{"main",
                                      {{"id", "item-" + std::to_string(copy_rid_)},
                                       {"rid", copy_rid_},
                                       {"predefined", "copy"}},
                                      false},
                                     {"main",
                                      {{"id", "item-" + std::to_string(minimize_rid_)},
                                       {"rid", minimize_rid_},
                                       {"predefined", "minimize"}},
                                      false}}));
  // What it does is the caller's: the presenter itself left the window as it was.
  settle();
  EXPECT_FALSE(window_state(handle("main")).minimized);
}

TEST_F(MenuPresenterTest, TheAppMenuShowsOnEveryWindowWithoutItsOwnAlsoLaterOnes) {
  // Opened before any menu is set, while "later" below opens after the application menu; both have
  // to end up with it.
  open("aux");
  menu_call("set_as_window_menu", {{"rid", bar()}});
  const auto app = make({{"kind", "menu"},
                         {"items",
                          {make({{"kind", "submenu"},
                                 {"text", "App"},
                                 {"items", {make({{"id", "hello"}, {"text", "Hello"}})}}})}}});
  menu_call("set_as_app_menu", {{"rid", app}});
  // "main" still shows File and Edit, as a window's own menu goes before the application's.
  EXPECT_EQ(GetMenuItemCount(GetMenu(handle("main"))), 2);  // its own
  EXPECT_EQ(item_text(GetMenu(handle("aux")), 0), L"App");
  open("later");
  ASSERT_NE(GetMenu(handle("later")), nullptr);
  EXPECT_EQ(item_text(GetMenu(handle("later")), 0), L"App");
  // The activation goes to the window whose bar it came from.
  click("later", 0, 0);
  const auto seen = activations();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, "later");
  EXPECT_EQ(seen[0].item["id"], "hello");
  // A window that goes takes nothing with it but its bar.
  windows_.erase("aux");
  bars_->window_closed("aux");
  // A change after that still has to reach the bar of "main".
  menu_call("set_text", {{"rid", open_rid_}, {"text", "Still"}});
  EXPECT_EQ(item_text(GetSubMenu(GetMenu(handle("main")), 0), 0), L"Still\tCtrl+O");
  // Told first, while the window is still there: the bar comes off it.
  bars_->window_closed("later");
  EXPECT_EQ(GetMenu(handle("later")), nullptr);
  // A command that arrives once the bar is off must not be matched to an item it used to have.
  SendMessageW(handle("later"), WM_COMMAND, MAKEWPARAM(1, 0), 0);
  EXPECT_TRUE(activations().empty());
}

// The open context menu (class "#32768"), once it is on screen: where it is, how many items
// it has, and the keys then typed into it.
struct PopupWatch {
  std::vector<WPARAM> keys;
  bool seen = false;
  RECT rect{};
  int items = 0;
};
// A timer callback takes no argument of the caller's, so the watch it fills is reached through
// this pointer.
PopupWatch* watch = nullptr;

// Runs on every tick until a context menu is visible, then records it once and types the keys. It
// is called from whichever message loop is running on the thread, so it also works while the
// menu's own loop holds it.
void CALLBACK look_for_popup(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND popup = FindWindowW(L"#32768", nullptr);
  if (popup == nullptr || !IsWindowVisible(popup) || watch->seen) return;
  // For a timer without a window, the id passed in is the one SetTimer chose, and it is what
  // KillTimer needs.
  KillTimer(nullptr, timer);
  watch->seen = true;
  GetWindowRect(popup, &watch->rect);
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  // The -1 stands for a popup that gave no menu handle, so the check for three items fails.
  watch->items = menu ? GetMenuItemCount(menu) : -1;
  // Posted, so that the menu's loop takes the keys one after another once this callback has
  // returned.
  for (const WPARAM key : watch->keys) PostMessageW(popup, WM_KEYDOWN, key, 0);
}

TEST_F(MenuPresenterTest, AContextMenuAppearsAndItsChoiceReachesThePage) {
  const auto first = make({{"id", "first"}, {"text", "First"}});
  // Resource ids count up and the braces are evaluated from left to right, so the separator gets
  // first + 1 and the check item first + 2, which the second case expects.
  const auto menu = make({{"kind", "menu"},
                          {"items",
                           {first, make({{"kind", "separator"}}),
                            make({{"kind", "check"}, {"id", "second"}, {"text", "Second"}})}}});
  struct Case {
    const char* what;
    std::optional<POINT> at;
    std::vector<WPARAM> keys;
    std::optional<Activation> activated;
  };
  // The first Down selects First and the second passes over the separator to Second. That item
  // starts without a tick, so choosing it reports true.
  const Case cases[] = {
      {"the first item chosen",
       POINT{10, 20},
       {VK_DOWN, VK_RETURN},
       Activation{"main", {{"id", "first"}, {"rid", first}}, false}},
      {"the check item chosen",
       POINT{50, 60},
       {VK_DOWN, VK_DOWN, VK_RETURN},
       Activation{"main", {{"id", "second"}, {"rid", first + 2}}, true}},
      {"cancelled", std::nullopt, {VK_ESCAPE}, std::nullopt},
  };
  // Typed keys and the closing of a context menu depend on its owner being the foreground window.
  SetForegroundWindow(handle("main"));
  for (const Case& c : cases) {
    PopupWatch seen{.keys = c.keys};
    watch = &seen;
    POINT expected{};
    Json args{{"rid", menu}};
    if (c.at) {
      args["position"] = {{"x", c.at->x}, {"y", c.at->y}};
      expected = *c.at;
      // The position is given relative to the client area, whereas the popup's rectangle is in
      // screen coordinates.
      ClientToScreen(handle("main"), &expected);
    } else {
      // Without a position the menu opens at the mouse pointer, so the pointer is put at a known
      // place.
      ASSERT_TRUE(SetCursorPos(300, 200));
      expected = {300, 200};
    }
    // Started before the popup is asked for, since the menu's own loop may already be running by
    // the time control comes back.
    SetTimer(nullptr, 0, 50, &look_for_popup);
    EXPECT_EQ(menu_call("popup", args), Json(nullptr)) << c.what;
    // Waits until the popup has been seen and is gone again. FindWindowW gives null for a
    // destroyed one, which counts as not visible.
    ASSERT_TRUE(pump_until([&] {
      return seen.seen && !IsWindowVisible(FindWindowW(L"#32768", nullptr));
    })) << c.what;
    settle();
    EXPECT_EQ(seen.items, 3) << c.what;
    EXPECT_EQ(seen.rect.left, expected.x) << c.what;
    EXPECT_EQ(seen.rect.top, expected.y) << c.what;
    const auto activated = activations();
    ASSERT_EQ(activated.size(), c.activated ? 1u : 0u) << c.what;
    if (c.activated) {
      EXPECT_EQ(activated[0], *c.activated) << c.what;
    }
  }
  // The watch was a local of the loop, so the pointer must not outlive it.
  watch = nullptr;
}

TEST_F(MenuPresenterTest, MenusForWindowsThatAreNotThereAreRefused) {
  const auto menu = make({{"kind", "menu"}, {"items", {make({{"text", "One"}})}}});
  EXPECT_EQ(call(*menus_, "popup", {{"rid", menu}, {"window", "nowhere"}}).error(),
            "Command plugin:menu|popup: no window labelled \"nowhere\"");
  EXPECT_EQ(call(*menus_, "set_as_window_menu", {{"rid", menu}, {"window", "nowhere"}}).error(),
            "Command plugin:menu|set_as_window_menu: no window labelled \"nowhere\"");
  // A window that exists but is hidden is refused too, with a message of its own.
  ShowWindow(handle("main"), SW_HIDE);
  EXPECT_EQ(call(*menus_, "popup", {{"rid", menu}}).error(),
            "Command plugin:menu|popup: the window is not shown");
}

TEST(MenuText, AcceleratorsAndMnemonicsAsWindowsWritesThem) {
  // The last part is the key, so in "Ctrl++" the second plus is the key itself. The table's
  // modifiers are Ctrl, Shift and Alt, and its function keys end at F24, so Super and F25 give
  // nothing, as does an empty text.
  const std::pair<const char*, std::optional<Win32Accelerator>> accelerators[] = {
      {"CmdOrCtrl+Shift+K", Win32Accelerator{FCONTROL | FSHIFT, 'K', L"Ctrl+Shift+K"}},
      {"Ctrl+o", Win32Accelerator{FCONTROL, 'O', L"Ctrl+O"}},
      {"Alt+F4", Win32Accelerator{FALT, VK_F4, L"Alt+F4"}},
      {"F11", Win32Accelerator{0, VK_F11, L"F11"}},
      {"Ctrl++", Win32Accelerator{FCONTROL, VK_OEM_PLUS, L"Ctrl++"}},
      {"Shift+Delete", Win32Accelerator{FSHIFT, VK_DELETE, L"Shift+Del"}},
      {"Control+Space", Win32Accelerator{FCONTROL, VK_SPACE, L"Ctrl+Space"}},
      {"Super+Space", std::nullopt},
      {"Hyper+K", std::nullopt},
      {"Ctrl+F25", std::nullopt},
      {"Ctrl+Nothing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [written, expected] : accelerators) {
    EXPECT_EQ(win32_accelerator(written), expected) << written;
  }
  // A single underscore marks the mnemonic and becomes "&", a doubled one stands for itself, and a
  // real "&" is doubled so that Windows does not take it for a mnemonic.
  const std::pair<const char*, const wchar_t*> texts[] = {
      {"_File", L"&File"},
      {"Save _As…", L"Save &As…"},
      {"Fish & Chips", L"Fish && Chips"},
      {"snake__case", L"snake_case"},
      {"Plain", L"Plain"},
  };
  for (const auto& [text, shown] : texts) EXPECT_EQ(win32_menu_text(text), shown) << text;
}

}  // namespace
}  // namespace velmo::shell::win32
