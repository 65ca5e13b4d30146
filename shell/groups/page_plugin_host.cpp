#include "shell/groups/page_plugin_host.h"

#include <utility>

namespace velmo::shell {

PagePluginHost::PagePluginHost(ChannelTable& channels, Presenter present)
    : channels_(&channels), present_(std::move(present)) {}

std::optional<std::string> PagePluginHost::open_channel(std::string_view webview,
                                                        std::string_view channel,
                                                        std::string_view origin) {
  const std::scoped_lock lock(mutex_);
  if (!channels_) return "the shell is shutting down";
  return channels_->open(webview, channel, origin);
}

bool PagePluginHost::call_back(std::string_view webview, std::string_view channel,
                               std::int64_t handler, nlohmann::json payload) {
  const std::scoped_lock lock(mutex_);
  if (!channels_) return false;
  // The message shape the page's bridge delivers to its callbacks.
  Json message{{"callback", handler}, {"payload", std::move(payload)}};
  const std::size_t bytes = message.dump().size();
  return channels_->push(webview, channel, std::move(message), bytes);
}

void PagePluginHost::present_window(std::string webview, std::string activation_token) {
  Presenter present;
  {
    const std::scoped_lock lock(mutex_);
    present = present_;
  }
  // Outside the lock: on the window's thread the presenter may run at once and ask is_open().
  if (present) present(std::move(webview), std::move(activation_token));
}

void PagePluginHost::close() {
  const std::scoped_lock lock(mutex_);
  channels_ = nullptr;
  present_ = nullptr;
}

bool PagePluginHost::is_open() {
  const std::scoped_lock lock(mutex_);
  return channels_ != nullptr;
}

}  // namespace velmo::shell
