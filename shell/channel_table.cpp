/*
 * Each message pushed to a channel is either queued or handed at once to the one fetch held there,
 * and a fetch either drains the queue or leaves its responder behind. Both sides meet in the
 * channel map under one mutex. Responders are moved out under that lock and called after its
 * release, and once the lock is free no channel has both a held fetch and queued messages.
 */
#include "shell/channel_table.h"

#include <vector>

namespace velmo::shell {
namespace {

// The messages are moved out, so the hollow entries must be cleared or the next drain would
// deliver them again.
Json drain(std::deque<Json>& queue) {
  Json messages = Json::array();
  for (Json& message : queue) messages.push_back(std::move(message));
  queue.clear();
  return messages;
}

}  // namespace

void ChannelTable::open(std::string_view webview, std::string_view channel) {
  const std::scoped_lock lock(mutex_);
  // An existing entry stays as it is: opening a channel twice keeps its queued messages and its
  // held fetch.
  channels_.try_emplace(Key{webview, channel});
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
    // Queued even when a fetch is held, which then drains an array of just this message.
    found->second.queue.push_back(std::move(message));
    if (!found->second.held) return true;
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
      answer_now = true;
    }
  }
  // `respond` was moved into the channel if the queue was empty, so answer_now guards the second
  // call.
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
        // erase returns the next entry, so this branch must not advance the iterator as well.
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
