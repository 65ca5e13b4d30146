/*
 * Turns a toast request into a libnotify notification and shows it, reporting failure as a text.
 * The constructor starts the library, and present() refuses to work if that failed. The picture is
 * shared between set_image() and present() under one mutex, while a second one serialises the
 * shows. The two locks are not held together, so a slow server does not hold up a change of
 * picture.
 */
#include "shell/gtk/notify/libnotify_presenter.h"

#include <libnotify/notify.h>

#include <utility>

#include "notify/body_markup.h"
#include "notify/sound_table.h"
#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

// Translates the request's sound into a hint. The server's default sound needs none, so that case
// adds nothing. The new variants are floating, and the notification takes them over.
void add_sound_hint(NotifyNotification* notification, const std::optional<std::string>& sound) {
  using Kind = notify::FreedesktopSound::Kind;
  const auto choice =
      notify::freedesktop_sound(sound ? std::optional<std::string_view>(*sound) : std::nullopt);
  switch (choice.kind) {
    case Kind::kSilent:
      notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
      break;
    case Kind::kServerDefault:
      break;
    case Kind::kNamed: {
      const std::string name(choice.name);
      notify_notification_set_hint(notification, "sound-name", g_variant_new_string(name.c_str()));
      break;
    }
  }
}

}  // namespace

LibnotifyPresenter::LibnotifyPresenter(std::string app_name, std::string desktop_entry)
    : app_name_(std::move(app_name)), desktop_entry_(std::move(desktop_entry)) {
  initialised_ = notify_init(app_name_.c_str()) == TRUE;
}

LibnotifyPresenter::~LibnotifyPresenter() {
  // Balances a successful notify_init(); after a failed one there is nothing to undo.
  if (initialised_) notify_uninit();
}

bool LibnotifyPresenter::set_image(std::span<const std::uint8_t> rgba, int width, int height) {
  // Widening before the multiplication keeps large sizes from overflowing int. A 64 x 64 picture
  // must have 16384 bytes. Empty pictures are refused too, so an empty image_.rgba means that none
  // was ever set.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  const std::scoped_lock lock(image_mutex_);
  // The pixels are copied: the caller's buffer may go after the call.
  image_ = Image{{rgba.begin(), rgba.end()}, width, height};
  return true;
}

std::expected<void, std::string> LibnotifyPresenter::present(const notify::ToastRequest& request) {
  if (!initialised_) return std::unexpected("the notification library did not initialise");
  // Servers may read the body as markup, so a "<" or "&" in it has to be escaped to appear as
  // text.
  const std::string body = notify::escape_body_markup(request.body.value_or(""));
  // The summary is plain text for freedesktop servers: the title goes as it is.
  auto notification =
      adopt(notify_notification_new(request.title.c_str(), body.c_str(), /*icon=*/nullptr));
  if (!notification) return std::unexpected("cannot create a notification");
  notify_notification_set_app_name(notification.get(), app_name_.c_str());
  notify_notification_set_hint(notification.get(), "desktop-entry",
                               g_variant_new_string(desktop_entry_.c_str()));
  add_sound_hint(notification.get(), request.sound);
  {
    // Held until the hint is built: g_variant_new_fixed_array() copies the pixels, so a later
    // set_image() cannot change this notification.
    const std::scoped_lock lock(image_mutex_);
    if (!image_.rgba.empty()) {
      // The "image-data" hint: (width, height, rowstride, has alpha, bits per sample,
      // channels, pixels).
      GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image_.rgba.data(),
                                                   image_.rgba.size(), sizeof(std::uint8_t));
      // "@ay" takes the ready-made array as it is. The row stride is width * 4: 256 bytes for a
      // width of 64.
      notify_notification_set_hint(notification.get(), "image-data",
                                   g_variant_new("(iiibii@ay)", image_.width, image_.height,
                                                 image_.width * 4, TRUE, 8, 4, pixels));
    }
  }
  const std::scoped_lock lock(show_mutex_);
  GError* raw_error = nullptr;
  const bool shown = notify_notification_show(notification.get(), &raw_error) == TRUE;
  // Takes ownership of the error, if any, so that it is freed on both ways out.
  const GErrorPtr error(raw_error);
  if (!shown) {
    return std::unexpected(std::string(error ? error->message : "the notification was not shown"));
  }
  return {};
}

}  // namespace velmo::shell::gtk
