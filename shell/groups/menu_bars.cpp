/*
 * Keeps the bars of open windows in step with menus that other threads may edit. Calls become
 * tasks on the main thread, where the window sets and maps here are used without a lock, while the
 * menu nodes are read under menu_lock(). Setting a menu, a model change and an opening window all
 * go through show(), which picks the menu and hands the presenter a snapshot. Clicks come back
 * from the presenter through activated().
 */
#include "shell/groups/menu_bars.h"

#include <mutex>
#include <vector>

namespace velmo::shell {
namespace {

std::string no_window(std::string_view command, const std::string& window) {
  return "Command plugin:menu|" + std::string(command) + ": no window labelled \"" + window + "\"";
}

// The lock ends with the return, so the presenter works on the snapshot without holding it.
MenuSnapshot locked_snapshot(const std::shared_ptr<MenuNode>& menu) {
  const std::scoped_lock lock(menu_lock());
  return snapshot(menu);
}

}  // namespace

std::shared_ptr<MenuBars> MenuBars::create(const MakePresenter& make, RunOnMainThread run,
                                           Activated activated) {
  std::shared_ptr<MenuBars> bars(new MenuBars(std::move(run), std::move(activated)));
  // The callback holds a weak pointer because the bars own the presenter; a strong one would make
  // a cycle that keeps both alive.
  bars->presenter_ =
      make([weak = std::weak_ptr(bars)](const std::string& window, const MenuSnapshot& item) {
        if (const auto alive = weak.lock()) alive->activated(window, item);
      });
  if (!bars->presenter_) return nullptr;
  return bars;
}

MenuBars::MenuBars(RunOnMainThread run, Activated activated)
    : run_(std::move(run)), activated_(std::move(activated)) {}

// The task holds a shared pointer to the bars, so they outlive a wait in the main thread's queue.
void MenuBars::on_main_thread(std::function<void(MenuBars&)> task) {
  run_([self = shared_from_this(), task = std::move(task)] { task(*self); });
}

void MenuBars::show(const std::string& window) {
  std::shared_ptr<MenuNode> menu = app_menu_;
  // A window's own menu wins over the application menu; with neither, a bar that stands is taken
  // off.
  if (const auto own = window_menus_.find(window); own != window_menus_.end()) menu = own->second;
  if (!menu) {
    if (with_bar_.erase(window) > 0) presenter_->take_bar_off(window);
    return;
  }
  presenter_->show_bar(window, locked_snapshot(menu));
  with_bar_.insert(window);
}

void MenuBars::set_window_menu(std::shared_ptr<MenuNode> menu, std::string window,
                               Responder respond) {
  on_main_thread([menu = std::move(menu), window = std::move(window),
                  respond = std::move(respond)](MenuBars& self) {
    // Looked up here and not when the call came in, as the window may close before the task runs.
    if (!self.open_.contains(window)) {
      return respond(std::unexpected(no_window("set_as_window_menu", window)));
    }
    self.window_menus_[window] = menu;
    self.show(window);
    respond(Json(nullptr));
  });
}

void MenuBars::set_app_menu(std::shared_ptr<MenuNode> menu, Responder respond) {
  on_main_thread([menu = std::move(menu), respond = std::move(respond)](MenuBars& self) {
    self.app_menu_ = menu;
    for (const std::string& window : self.open_) self.show(window);
    respond(Json(nullptr));
  });
}

void MenuBars::popup(std::shared_ptr<MenuNode> menu, std::string window,
                     std::optional<MenuPresenter::Point> at, Responder respond) {
  on_main_thread([menu = std::move(menu), window = std::move(window), at,
                  respond = std::move(respond)](MenuBars& self) {
    if (!self.open_.contains(window)) return respond(std::unexpected(no_window("popup", window)));
    const auto shown = self.presenter_->popup(window, locked_snapshot(menu), at);
    if (!shown) return respond(std::unexpected("Command plugin:menu|popup: " + shown.error()));
    respond(Json(nullptr));
  });
}

void MenuBars::changed() {
  on_main_thread([](MenuBars& self) {
    // A copy: show() takes a window out of the set when its menu is gone.
    const std::vector<std::string> shown(self.with_bar_.begin(), self.with_bar_.end());
    for (const std::string& window : shown) self.show(window);
  });
}

void MenuBars::window_opened(const std::string& window) {
  open_.insert(window);
  if (app_menu_) show(window);
}

void MenuBars::window_closed(const std::string& window) {
  open_.erase(window);
  // Forgotten so that a later window with the same label starts from the application menu.
  window_menus_.erase(window);
  if (with_bar_.erase(window) > 0) presenter_->take_bar_off(window);
}

void MenuBars::activated(const std::string& window, const MenuSnapshot& item) {
  // A click turns a check item over from the state the model holds now (the menu on screen may
  // have been built before a page changed it).
  bool checked = item.checked;
  // Example: the menu was built unchecked, then a page set the item checked; the click reports
  // false, not true. If the node is gone, the snapshot's state is turned over instead.
  if (item.kind == MenuNodeKind::kCheck) {
    if (const auto node = item.node.lock()) {
      const std::scoped_lock lock(menu_lock());
      checked = node->checked;
    }
    checked = !checked;
  }
  if (activated_) activated_(window, item, checked);
  // The bars show the state the activation left in the model.
  if (item.kind == MenuNodeKind::kCheck) changed();
}

}  // namespace velmo::shell
