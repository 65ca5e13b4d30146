// Which menu each window shows, the same on every platform: the application menu (the bar of
// every window without its own, also of windows opened later), each window's own menu, and the
// pages' calls that show them. A call comes from a worker thread and is carried to the main
// thread, where the platform's presenter shows the menu.
//
// A call is answered once its menu is shown: a bar once it stands on the window, a context
// menu once it is built and on its way to the screen, before the user chooses (the choice
// reaches the page as the "velmo://menu" event). A window that is not open, or a context menu
// the platform cannot show, makes the call's error.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "command/command_group.h"
#include "shell/groups/menu_model.h"
#include "shell/menu_presenter.h"

namespace velmo::shell {

class MenuBars : public std::enable_shared_from_this<MenuBars> {
 public:
  // Runs a task on the main thread (at once when called there); false when it cannot.
  using RunOnMainThread = std::function<bool(std::function<void()>)>;
  // Main thread: the user chose `item` in a menu of `window`; `checked` is a check item's state
  // after the click.
  using Activated =
      std::function<void(const std::string& window, const MenuSnapshot& item, bool checked)>;
  // Makes the presenter: its activations reach this object for as long as it lives.
  using MakePresenter = std::function<std::shared_ptr<MenuPresenter>(MenuActivation)>;

  // Null when `make` gives no presenter (a platform that shows no menus).
  static std::shared_ptr<MenuBars> create(const MakePresenter& make, RunOnMainThread run,
                                          Activated activated);

  // Any thread; each answers through `respond` on the main thread.
  void popup(std::shared_ptr<MenuNode> menu, std::string window,
             std::optional<MenuPresenter::Point> at, Responder respond);
  void set_window_menu(std::shared_ptr<MenuNode> menu, std::string window, Responder respond);
  void set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond);
  // Any thread: a menu that may be on screen changed; the bars are built again.
  void changed();

  // Main thread: a window opened (it gets the application menu) or closed.
  void window_opened(const std::string& window);
  void window_closed(const std::string& window);

  // Main thread, from the presenter: the user chose `item`.
  void activated(const std::string& window, const MenuSnapshot& item);

 private:
  MenuBars(RunOnMainThread run, Activated activated);
  // A call's task on the main thread. One that cannot be carried there is dropped, and its
  // call answered with an error as its responder goes.
  void on_main_thread(std::function<void(MenuBars&)> task);
  // Main thread: the window's bar shows the menu it should, or goes.
  void show(const std::string& window);

  RunOnMainThread run_;
  Activated activated_;
  std::shared_ptr<MenuPresenter> presenter_;
  // Main thread:
  std::set<std::string> open_;
  std::shared_ptr<MenuNode> app_menu_;
  std::map<std::string, std::shared_ptr<MenuNode>> window_menus_;
  std::set<std::string> with_bar_;  // the windows that show a bar
};

}  // namespace velmo::shell
