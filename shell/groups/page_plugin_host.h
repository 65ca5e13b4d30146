// The plug-in host of a shell: reaches pages through the shell's channel table and brings
// windows forward through the platform's window code.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "command/plugin_host.h"
#include "shell/groups/channel_table.h"

namespace velmo::shell {

class PagePluginHost final : public PluginHost {
 public:
  // `present` runs on any thread and carries the work to the window's thread itself.
  using Presenter = std::function<void(std::string webview, std::string activation_token)>;

  PagePluginHost(ChannelTable& channels, Presenter present);

  std::optional<std::string> open_channel(std::string_view webview, std::string_view channel,
                                          std::string_view origin) override;
  bool call_back(std::string_view webview, std::string_view channel, std::int64_t handler,
                 nlohmann::json payload) override;
  void present_window(std::string webview, std::string activation_token) override;

  // The shell is going: later calls do nothing, and none runs past this call.
  void close();
  bool is_open();

 private:
  std::mutex mutex_;
  ChannelTable* channels_;
  Presenter present_;
};

}  // namespace velmo::shell
