// Shows notifications through the desktop's freedesktop notification server (libnotify).
#pragma once

#include <cstdint>
#include <expected>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "notify/toast_presenter.h"

namespace velmo::shell::gtk {

class LibnotifyPresenter final : public notify::ToastPresenter {
 public:
  // `app_name` is shown by the server as the sender; `desktop_entry` (the application
  // identifier) lets it find the application's desktop file.
  LibnotifyPresenter(std::string app_name, std::string desktop_entry);
  ~LibnotifyPresenter() override;
  LibnotifyPresenter(const LibnotifyPresenter&) = delete;
  LibnotifyPresenter& operator=(const LibnotifyPresenter&) = delete;

  // The picture every later notification carries: tightly packed 8-bit RGBA rows, top row
  // first, width * height * 4 bytes. Any thread. Returns false (and keeps the previous
  // picture) when the size does not match.
  bool set_image(std::span<const std::uint8_t> rgba, int width, int height);

  std::expected<void, std::string> present(const notify::ToastRequest& request) override;

 private:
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
};

}  // namespace velmo::shell::gtk
