// Data that the shell hands to a page's frame, fetched by that frame in order. A frame names
// its channel (a random text of its own); a channel belongs to the web view whose page opened
// it, so another web view's fetch for the same name misses. A fetch with nothing waiting is
// held, without a thread, and answered when data arrives: the page's bridge keeps one fetch
// open per listening frame, so the shell reaches exactly that frame.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/command_group.h"

namespace velmo::shell {

class ChannelTable {
 public:
  // Opens the channel when it is not open yet.
  void open(std::string_view webview, std::string_view channel);
  bool is_open(std::string_view webview, std::string_view channel) const;

  // Queues `message`; false when the channel is not open (the page went away).
  bool push(std::string_view webview, std::string_view channel, Json message);

  // Answers at once with every queued message (a JSON array, oldest first), or holds
  // `respond` until the next push. A fetch arriving while another is held answers the older one
  // with an empty array. An unknown channel is an error.
  std::optional<std::string> fetch(std::string_view webview, std::string_view channel,
                                   Responder respond);

  // Closes every channel of `webview`; held fetches are answered with an empty array.
  void forget(std::string_view webview);
  std::size_t queued(std::string_view webview, std::string_view channel) const;

 private:
  struct Channel {
    std::deque<Json> queue;
    Responder held;  // empty: no fetch waiting
  };
  using Key = std::pair<std::string, std::string>;

  mutable std::mutex mutex_;
  std::map<Key, Channel> channels_;
};

}  // namespace velmo::shell
