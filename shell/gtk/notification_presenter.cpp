/*
 * Turns notification requests into libnotify objects and keeps those with actions alive while they
 * await a click. present() builds the object, adds hints and actions, puts it in awaiting_ and
 * shows it. A closed signal, a failed show or an overflow of that list moves it to released_,
 * which an idle callback empties on the main context. Separate locks guard the two lists, the
 * picture, the server's capability answer and the show call. The destructor empties both lists
 * before it shuts libnotify down.
 */
#include "shell/gtk/notification_presenter.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "notify/freedesktop_text.h"
#include "notify/sound_table.h"
#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/notification_presenter.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// Silence and named sounds become hints of the freedesktop notification specification; for
// kServerDefault no hint is sent and the server decides.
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

// What on_activated() needs. libnotify owns the record through the destroy function passed with
// the action, but the presenter in it is a bare pointer that keeps nothing alive.
struct LibnotifyPresenter::ClickData {
  LibnotifyPresenter* presenter;
  notify::ClickTarget target;
};

// Holds a copy of the callable, so a button still works after the request given to present() is
// gone.
struct LibnotifyPresenter::ActionData {
  std::function<void()> run;
};

LibnotifyPresenter::LibnotifyPresenter(const notify::ProductIdentity& identity)
    : app_name_(identity.product_name), desktop_entry_(identity.application_id) {
  // When this fails, present() refuses each request and the destructor leaves out notify_uninit().
  initialised_ = notify_init(app_name_.c_str()) == TRUE;
  // Once per run; the end-to-end tests count this line.
  log::debug(initialised_ ? "notification library set up for " + desktop_entry_
                          : "notification library did not set up");
}

LibnotifyPresenter::~LibnotifyPresenter() {
  {
    const std::scoped_lock lock(awaiting_mutex_);
    for (const auto& notification : awaiting_) {
      // The object may have other references, so the closed handler and the click action, which
      // both carry a pointer to this presenter, are removed here and not left to go with it.
      g_signal_handlers_disconnect_by_data(notification.get(), this);
      notify_notification_clear_actions(notification.get());
    }
    awaiting_.clear();
  }
  // Every notification is let go before the library goes: a later release would reach it.
  release_all_now();
  if (initialised_) {
    notify_uninit();
    log::debug("notification library torn down");
  }
}

// Takes ownership and keeps at most one idle source pending: three calls before the loop turns
// queue three notifications but add one source.
void LibnotifyPresenter::release_later(GObjectPtr<NotifyNotification> notification) {
  const std::scoped_lock lock(released_mutex_);
  released_.push_back(std::move(notification));
  if (release_source_ == 0) {
    release_source_ =
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &LibnotifyPresenter::on_release, this, nullptr);
  }
}

gboolean LibnotifyPresenter::on_release(void* data) {
  auto& self = *static_cast<LibnotifyPresenter*>(data);
  std::vector<GObjectPtr<NotifyNotification>> released;
  {
    // The list is emptied and the id zeroed under one lock, so a release_later() that comes next
    // adds a new source and its notification is not stranded.
    const std::scoped_lock lock(self.released_mutex_);
    released.swap(self.released_);
    self.release_source_ = 0;
  }
  return G_SOURCE_REMOVE;  // `released` goes here, outside the lock
}

void LibnotifyPresenter::release_all_now() {
  std::vector<GObjectPtr<NotifyNotification>> released;
  {
    const std::scoped_lock lock(released_mutex_);
    // The idle source carries a bare pointer to this presenter, so it must not outlive it.
    if (release_source_ != 0) g_source_remove(std::exchange(release_source_, 0));
    released.swap(released_);
  }
}

// Asked once the server has answered; a server that was not there yet is asked again.
bool LibnotifyPresenter::server_has_actions() {
  const std::scoped_lock lock(actions_mutex_);
  if (actions_known_) return server_has_actions_;
  const GStringListPtr caps(notify_get_server_caps());
  // No list is not remembered as an answer, so the next request with actions asks again; a real
  // list settles it for the presenter's lifetime.
  if (!caps) return false;
  for (GList* item = caps.get(); item; item = item->next) {
    if (g_strcmp0(static_cast<const char*>(item->data), "actions") == 0) server_has_actions_ = true;
  }
  actions_known_ = true;
  return server_has_actions_;
}

void LibnotifyPresenter::offer_activation(NotifyNotification* notification,
                                          const notify::ClickTarget& target) {
  // Ownership passes to libnotify at release(); the lambda deletes the record by wrapping it in a
  // unique_ptr that ends at once.
  auto data = std::make_unique<ClickData>(ClickData{this, target});
  // "default" is the action of a click on the notification itself; servers show no label.
  notify_notification_add_action(
      notification, "default", "Open", &LibnotifyPresenter::on_activated, data.release(),
      [](gpointer owned) { std::unique_ptr<ClickData>(static_cast<ClickData*>(owned)); });
}

void LibnotifyPresenter::offer_actions(NotifyNotification* notification,
                                       const std::vector<notify::NotificationAction>& actions) {
  for (const auto& action : actions) {
    auto data = std::make_unique<ActionData>(ActionData{action.run});
    notify_notification_add_action(
        notification, action.key.c_str(), action.label.c_str(), &LibnotifyPresenter::on_action,
        data.release(),
        [](gpointer owned) { std::unique_ptr<ActionData>(static_cast<ActionData*>(owned)); });
  }
}

void LibnotifyPresenter::await_activation(GObjectPtr<NotifyNotification> notification) {
  GObjectPtr<NotifyNotification> let_go;
  {
    const std::scoped_lock lock(awaiting_mutex_);
    awaiting_.push_back(std::move(notification));
    // The 257th entry pushes out the oldest, so the list settles at 256 or fewer.
    if (awaiting_.size() > kMaxAwaitingActivation) {
      let_go = std::move(awaiting_.front());
      awaiting_.pop_front();
      g_signal_handlers_disconnect_by_data(let_go.get(), this);
    }
  }
  // Its activation is no longer reported; the notification itself stays on the desktop.
  if (let_go) release_later(std::move(let_go));
}

void LibnotifyPresenter::on_activated(NotifyNotification* notification, char* action, void* data) {
  // The token below may be null, in which case an empty string is reported.
  if (g_strcmp0(action, "default") != 0) return;
  const auto& click = *static_cast<ClickData*>(data);
  // Valid only while this callback runs: the X11 startup id or XDG activation token the
  // server sent with the activation, so that the desktop lets the window take the focus.
  const char* token = notify_notification_get_activation_token(notification);
  click.presenter->report_activation(click.target, token ? token : "");
}

void LibnotifyPresenter::on_action(NotifyNotification*, char*, void* data) {
  const auto& action = *static_cast<ActionData*>(data);
  // Calling an empty std::function would throw through libnotify's C frames.
  if (action.run) action.run();
}

void LibnotifyPresenter::on_closed(NotifyNotification* notification, void* data) {
  static_cast<LibnotifyPresenter*>(data)->stop_awaiting(notification);
}

void LibnotifyPresenter::stop_awaiting(NotifyNotification* notification) {
  GObjectPtr<NotifyNotification> closed;
  {
    const std::scoped_lock lock(awaiting_mutex_);
    const auto found =
        std::ranges::find(awaiting_, notification, &GObjectPtr<NotifyNotification>::get);
    // Already pushed out by the limit, or closed before: a second call for the same notification
    // does nothing.
    if (found == awaiting_.end()) return;
    // Moved out before the erase, so that this reference lasts until release_later() takes it. By
    // then awaiting_mutex_ is free again, so the two list locks are not nested.
    closed = std::move(*found);
    awaiting_.erase(found);
  }
  g_signal_handlers_disconnect_by_data(notification, this);
  release_later(std::move(closed));
}

bool LibnotifyPresenter::set_image(std::span<const std::uint8_t> rgba, int width, int height) {
  // The product is computed in size_t, not int: 64 by 64 must come with exactly 16384 bytes. Zero
  // sizes are refused, so an empty rgba means that no picture has been set.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  const std::scoped_lock lock(image_mutex_);
  image_ = Image{{rgba.begin(), rgba.end()}, width, height};
  return true;
}

std::expected<void, std::string> LibnotifyPresenter::present(
    const notify::NotificationRequest& request) {
  if (!initialised_) return std::unexpected("the notification library did not initialise");
  // Whole and valid UTF-8: a NUL would cut the C strings libnotify takes short.
  const notify::FreedesktopText text = notify::freedesktop_text(request);
  auto notification =
      adopt(notify_notification_new(text.summary.c_str(), text.body.c_str(), /*icon=*/nullptr));
  if (!notification) return std::unexpected("cannot create a notification");
  notify_notification_set_app_name(notification.get(), app_name_.c_str());
  notify_notification_set_hint(notification.get(), "desktop-entry",
                               g_variant_new_string(desktop_entry_.c_str()));
  add_sound_hint(notification.get(), request.sound);
  // The server is asked last, so a request with neither click target nor actions costs no query.
  const bool activatable = (request.click || !request.actions.empty()) && server_has_actions();
  if (activatable) {
    if (request.click) offer_activation(notification.get(), *request.click);
    offer_actions(notification.get(), request.actions);
    g_signal_connect(notification.get(), "closed", G_CALLBACK(&LibnotifyPresenter::on_closed),
                     this);
  }
  {
    const std::scoped_lock lock(image_mutex_);
    if (!image_.rgba.empty()) {
      // The "image-data" hint: (width, height, rowstride, has alpha, bits per sample,
      // channels, pixels).
      GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image_.rgba.data(),
                                                   image_.rgba.size(), sizeof(std::uint8_t));
      // The row stride is 256 bytes for a width of 64. The variant holds a copy of the pixels, so
      // the lock is needed only while the hint is built.
      notify_notification_set_hint(notification.get(), "image-data",
                                   g_variant_new("(iiibii@ay)", image_.width, image_.height,
                                                 image_.width * 4, TRUE, 8, 4, pixels));
    }
  }
  // Kept before it shows: the server may close it before show() returns.
  if (activatable) await_activation(retain(notification.get()));
  const std::scoped_lock lock(show_mutex_);
  GError* raw_error = nullptr;
  const bool shown = notify_notification_show(notification.get(), &raw_error) == TRUE;
  const GErrorPtr error(raw_error);
  if (!shown) {
    // A notification that was not shown cannot be counted on to send a closed signal, so it leaves
    // the list here.
    if (activatable) stop_awaiting(notification.get());
    return std::unexpected(gerror_text(error.get(), "the notification was not shown"));
  }
  return {};
}

}  // namespace velmo::shell::gtk

namespace velmo::shell {

std::shared_ptr<notify::NotificationPresenter> make_notification_presenter(
    const notify::ProductIdentity& identity, const content::RgbaImageView& image) {
  auto presenter = std::make_shared<gtk::LibnotifyPresenter>(identity);
  // The result is not checked: a picture of the wrong size leaves the notifications without one.
  presenter->set_image(image.pixels, static_cast<int>(image.width), static_cast<int>(image.height));
  return presenter;
}

}  // namespace velmo::shell
