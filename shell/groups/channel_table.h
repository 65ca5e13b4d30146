// Data that the shell hands to a page's frame, fetched by that frame in order. A frame names
// its channel (a random text of its own); a channel belongs to the web view whose page opened
// it, so another web view's fetch for the same name misses, and to the origin of the frame that
// opened it, so that a frame of another origin in the same web view that learned the name can
// neither fetch it nor open it as its own. A fetch with nothing waiting is
// held, without a thread, and answered when data arrives: the page's bridge keeps one fetch
// open per listening frame, so the shell reaches exactly that frame.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "command/command_group.h"

namespace velmo::shell {

class ChannelTable {
 public:
  // Bounds against a page that opens channels without end, or listens in a frame that never
  // fetches (one that navigated away while its page stays): the oldest queued message goes
  // first, with a warning in the log. The bytes bound holds for all of a web view's channels
  // together, so that many unread channels cannot add up.
  static constexpr std::size_t kMaxChannelsPerWebView = 256;
  static constexpr std::size_t kMaxQueuedMessages = 1024;
  static constexpr std::size_t kMaxQueuedBytesPerWebView = 8 * 1024 * 1024;

  // Opens the channel for `origin` (the caller's, as the engine reported it) when it is not
  // open yet; an error when the web view has too many, or when another origin opened it.
  std::optional<std::string> open(std::string_view webview, std::string_view channel,
                                  std::string_view origin);
  bool is_open(std::string_view webview, std::string_view channel) const;

  // Queues `message`, whose serialized size is `bytes`; false when the channel is not open
  // (the page went away). A message that does not fit in the web view's bytes bound even
  // after this channel's older messages went is dropped, with a warning.
  bool push(std::string_view webview, std::string_view channel, Json message, std::size_t bytes);

  // Answers at once with every queued message (a JSON array, oldest first), or holds
  // `respond` until the next push. A fetch arriving while another is held answers the older one
  // with an empty array. An unknown channel, or one that another origin opened, is an error.
  std::optional<std::string> fetch(std::string_view webview, std::string_view channel,
                                   std::string_view origin, Responder respond);

  // Closes every channel of `webview`; held fetches are answered with an empty array.
  void forget(std::string_view webview);
  std::size_t queued(std::string_view webview, std::string_view channel) const;
  std::size_t queued_bytes(std::string_view webview) const;

 private:
  struct Queued {
    Json message;
    std::size_t bytes;
  };
  struct Channel {
    std::string origin;  // of the frame that opened it
    std::deque<Queued> queue;
    Responder held;           // empty: no fetch waiting
    std::size_t dropped = 0;  // since the last fetch
  };
  using Key = std::pair<std::string, std::string>;

  static std::string foreign(std::string_view channel);  // the refusal's text
  // With the lock held.
  Json drain(std::string_view webview, Channel& channel);
  void release(std::string_view webview, std::size_t bytes);
  void drop_oldest(std::string_view webview, std::string_view name, Channel& channel);

  mutable std::mutex mutex_;
  std::map<Key, Channel> channels_;
  std::map<std::string, std::size_t, std::less<>> queued_bytes_;  // by web view
};

}  // namespace velmo::shell
