/*
 * Answers a context menu request at once with an error value, reading neither window, menu nor
 * point, so callers get an ordinary failure.
 */
#include "shell/chromium/menu_presenter.h"

namespace velmo::shell::chromium {

std::expected<void, std::string> UnsupportedMenuPresenter::popup(const std::string&,
                                                                 const MenuSnapshot&,
                                                                 std::optional<Point>) {
  return std::unexpected(std::string("not supported on this platform"));
}

}  // namespace velmo::shell::chromium
