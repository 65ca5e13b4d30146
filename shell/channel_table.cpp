#include "shell/channel_table.h"

#include <vector>

#include "support/log/log.h"

namespace velmo::shell {
namespace {

Json drain(std::deque<Json>& queue) {
  Json messages = Json::array();
  for (Json& message : queue) messages.push_back(std::move(message));
  queue.clear();
  return messages;
}

}  // namespace

std::optional<std::string> ChannelTable::open(std::string_view webview, std::string_view channel) {
  const std::scoped_lock lock(mutex_);
  const Key key{webview, channel};
  if (channels_.contains(key)) return std::nullopt;
  const auto first = channels_.lower_bound(Key{webview, ""});
  std::size_t count = 0;
  for (auto it = first; it != channels_.end() && it->first.first == webview; ++it) ++count;
  if (count >= kMaxChannelsPerWebView) {
    return "a page may open at most " + std::to_string(kMaxChannelsPerWebView) + " channels";
  }
  channels_.emplace(key, Channel{});
  return std::nullopt;
}

bool ChannelTable::is_open(std::string_view webview, std::string_view channel) const {
  const std::scoped_lock lock(mutex_);
  return channels_.contains(Key{webview, channel});
}

bool ChannelTable::push(std::string_view webview, std::string_view channel, Json message) {
  Responder waiting;
  Json answer;
  {
    const std::scoped_lock lock(mutex_);
    const auto found = channels_.find(Key{webview, channel});
    if (found == channels_.end()) return false;
    Channel& open_channel = found->second;
    if (open_channel.queue.size() >= kMaxQueuedMessages) {
      open_channel.queue.pop_front();
      if (open_channel.dropped++ == 0) {
        log::warning("channel \"" + std::string(channel) +
                     "\" is not being read; its oldest messages are dropped");
      }
    }
    open_channel.queue.push_back(std::move(message));
    if (!open_channel.held) return true;
    waiting = std::exchange(found->second.held, nullptr);
    answer = drain(found->second.queue);
  }
  // Answered outside the lock: the responder may run page delivery code.
  waiting(std::move(answer));
  return true;
}

std::optional<std::string> ChannelTable::fetch(std::string_view webview, std::string_view channel,
                                               Responder respond) {
  Responder replaced;
  Json answer;
  bool answer_now = false;
  {
    const std::scoped_lock lock(mutex_);
    const auto found = channels_.find(Key{webview, channel});
    if (found == channels_.end()) {
      return "unknown channel \"" + std::string(channel) + "\"";
    }
    replaced = std::exchange(found->second.held, nullptr);
    if (found->second.queue.empty()) {
      found->second.held = std::move(respond);
    } else {
      answer = drain(found->second.queue);
      found->second.dropped = 0;
      answer_now = true;
    }
  }
  if (replaced) replaced(Json::array());
  if (answer_now) respond(std::move(answer));
  return std::nullopt;
}

void ChannelTable::forget(std::string_view webview) {
  std::vector<Responder> waiting;
  {
    const std::scoped_lock lock(mutex_);
    for (auto it = channels_.begin(); it != channels_.end();) {
      if (it->first.first == webview) {
        if (it->second.held) waiting.push_back(std::move(it->second.held));
        it = channels_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& respond : waiting) respond(Json::array());
}

std::size_t ChannelTable::queued(std::string_view webview, std::string_view channel) const {
  const std::scoped_lock lock(mutex_);
  const auto found = channels_.find(Key{webview, channel});
  return found == channels_.end() ? 0 : found->second.queue.size();
}

}  // namespace velmo::shell
