// What the shell offers a plug-in beyond answering calls: reaching a page later through its
// frame's channel (see channel_table.h), and bringing a window to the front.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

class PluginHost {
 public:
  virtual ~PluginHost() = default;
  // Opens `channel` for the page of `webview` and the caller's `origin` (CommandRequest's)
  // when it is not open yet; the error text when the page has too many channels or another
  // origin opened it. Any thread.
  virtual std::optional<std::string> open_channel(std::string_view webview,
                                                  std::string_view channel,
                                                  std::string_view origin) = 0;
  // Calls the page's callback `handler` on `channel` with `payload`; false when the page that
  // opened the channel went away. Any thread.
  virtual bool call_back(std::string_view webview, std::string_view channel, std::int64_t handler,
                         nlohmann::json payload) = 0;
  // Brings the window of `webview` to the front and gives it the focus, on the window's
  // thread; `activation_token` is the desktop's permission to take the focus (may be empty).
  // Any thread.
  virtual void present_window(std::string webview, std::string activation_token) = 0;
};

}  // namespace velmo::shell
