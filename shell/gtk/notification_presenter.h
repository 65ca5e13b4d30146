// Shows notifications through the desktop's freedesktop notification server (libnotify). When
// the server supports actions, a notification with a click target carries the "default"
// action; its activation is reported with the server's activation token. A request's own
// actions become the notification's buttons, each calling its `run`. libnotify reports on
// the thread that runs the default main context (the window's).
//
// libnotify's set-up is process-wide: one presenter per run sets it up when made and tears it
// down when it goes, after it has let go of every notification it held, so that nothing is
// ever shown into, or released after, a torn-down library.
#pragma once

#include <cstdint>
#include <deque>
#include <expected>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "notify/notification_presenter.h"
#include "shell/gtk/gobject/gobject_ptr.h"

typedef struct _NotifyNotification NotifyNotification;

namespace velmo::shell::gtk {

class LibnotifyPresenter final : public notify::NotificationPresenter {
 public:
  // The product name is shown by the server as the sender; the application identifier (the
  // desktop entry's name) lets it find the application's desktop file.
  explicit LibnotifyPresenter(const notify::ProductIdentity& identity);
  ~LibnotifyPresenter() override;
  LibnotifyPresenter(const LibnotifyPresenter&) = delete;
  LibnotifyPresenter& operator=(const LibnotifyPresenter&) = delete;

  // The picture every later notification carries: tightly packed 8-bit RGBA rows, top row
  // first, width * height * 4 bytes. Any thread. Returns false (and keeps the previous
  // picture) when the size does not match.
  bool set_image(std::span<const std::uint8_t> rgba, int width, int height);

  std::expected<void, std::string> present(const notify::NotificationRequest& request) override;

  // Notifications kept alive for their activation, before the oldest is let go.
  static constexpr std::size_t kMaxAwaitingActivation = 256;

 private:
  struct ClickData;
  struct ActionData;
  bool server_has_actions();
  void offer_activation(NotifyNotification* notification, const notify::ClickTarget& target);
  void offer_actions(NotifyNotification* notification,
                     const std::vector<notify::NotificationAction>& actions);
  void await_activation(GObjectPtr<NotifyNotification> notification);
  void stop_awaiting(NotifyNotification* notification);
  // Releases the notification at the loop's next turn, outside the signal emission that let it
  // go; and all of those now (when the presenter goes).
  void release_later(GObjectPtr<NotifyNotification> notification);
  void release_all_now();
  static gboolean on_release(void* data);
  static void on_activated(NotifyNotification* notification, char* action, void* data);
  static void on_action(NotifyNotification* notification, char* action, void* data);
  static void on_closed(NotifyNotification* notification, void* data);

  struct Image {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
  };

  std::string app_name_;
  std::string desktop_entry_;
  bool initialised_ = false;
  std::mutex image_mutex_;
  Image image_;
  // libnotify creates its D-Bus proxy lazily on the first show without a lock, so shows
  // are serialised.
  std::mutex show_mutex_;
  std::mutex actions_mutex_;
  bool actions_known_ = false;
  bool server_has_actions_ = false;
  // Shown with an action and not closed yet: libnotify reports an activation only while the
  // notification object lives. Oldest first.
  std::mutex awaiting_mutex_;
  std::deque<GObjectPtr<NotifyNotification>> awaiting_;
  std::mutex released_mutex_;
  std::vector<GObjectPtr<NotifyNotification>> released_;
  unsigned release_source_ = 0;
};

}  // namespace velmo::shell::gtk
