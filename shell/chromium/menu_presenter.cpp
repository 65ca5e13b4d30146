#include "shell/chromium/menu_presenter.h"

namespace velmo::shell::chromium {
namespace {

void refuse(const Responder& respond) {
  respond(std::unexpected(std::string("not supported on this platform")));
}

}  // namespace

void UnsupportedMenuPresenter::popup(std::shared_ptr<MenuNode>, std::string, std::optional<Point>,
                                     Responder respond) {
  refuse(respond);
}

void UnsupportedMenuPresenter::set_window_menu(std::shared_ptr<MenuNode>, std::string,
                                               Responder respond) {
  refuse(respond);
}

void UnsupportedMenuPresenter::set_app_menu(std::shared_ptr<MenuNode>, Responder respond) {
  refuse(respond);
}

}  // namespace velmo::shell::chromium
