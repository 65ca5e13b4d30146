/*
 * Passes messages from the shell to page frames through bounded queues, one for each channel. A
 * push either leaves its message in the queue or, when a fetch is held, answers that fetch at
 * once; a fetch either drains the queue or is held. So a held fetch and a non-empty queue do not
 * coexist once the lock is released. One mutex guards the channels and the byte totals, which must
 * change together. Responders are moved out under the lock and called after it, since one that
 * came back into this table would otherwise deadlock.
 */
#include "shell/groups/channel_table.h"

#include <algorithm>
#include <vector>

#include "support/log/log.h"

namespace velmo::shell {
// Moves the messages out in queue order and gives their bytes back to the web view's total in one
// step. Skipping the release would leave the total too high and make later pushes drop messages
// needlessly.
Json ChannelTable::drain(std::string_view webview, Channel& channel) {
  Json messages = Json::array();
  std::size_t bytes = 0;
  for (Queued& queued : channel.queue) {
    messages.push_back(std::move(queued.message));
    bytes += queued.bytes;
  }
  channel.queue.clear();
  release(webview, bytes);
  return messages;
}

// Subtracts at most what is counted, so the unsigned total cannot wrap around. A total that
// reaches zero is erased, and a missing entry reads as zero everywhere.
void ChannelTable::release(std::string_view webview, std::size_t bytes) {
  const auto found = queued_bytes_.find(webview);
  if (found == queued_bytes_.end()) return;
  found->second -= std::min(found->second, bytes);
  if (found->second == 0) queued_bytes_.erase(found);
}

// The queue must not be empty. The bytes are released before the pop, while the front entry still
// exists. Only the first drop of a run is logged, so an unread channel does not flood the log.
void ChannelTable::drop_oldest(std::string_view webview, std::string_view name, Channel& channel) {
  release(webview, channel.queue.front().bytes);
  channel.queue.pop_front();
  if (channel.dropped++ == 0) {
    log::warning("channel \"" + std::string(name) +
                 "\" is not being read; its oldest messages are dropped");
  }
}

std::string ChannelTable::foreign(std::string_view channel) {
  return "channel \"" + std::string(channel) + "\" belongs to another origin";
}

std::optional<std::string> ChannelTable::open(std::string_view webview, std::string_view channel,
                                              std::string_view origin) {
  const std::scoped_lock lock(mutex_);
  const Key key{webview, channel};
  // Opening again from the same origin succeeds and leaves the queue and any held fetch alone.
  // This comes before the count, so a page at its limit can still reopen a channel it has.
  if (const auto found = channels_.find(key); found != channels_.end()) {
    if (found->second.origin != origin) return foreign(channel);
    return std::nullopt;
  }
  // Keys sort by web view first, so one web view's channels lie side by side and the walk stops at
  // the next label.
  const auto first = channels_.lower_bound(Key{webview, ""});
  std::size_t count = 0;
  for (auto it = first; it != channels_.end() && it->first.first == webview; ++it) ++count;
  if (count >= kMaxChannelsPerWebView) {
    return "a page may open at most " + std::to_string(kMaxChannelsPerWebView) + " channels";
  }
  Channel opened;
  opened.origin = std::string(origin);
  channels_.emplace(key, std::move(opened));
  return std::nullopt;
}

bool ChannelTable::is_open(std::string_view webview, std::string_view channel) const {
  const std::scoped_lock lock(mutex_);
  return channels_.contains(Key{webview, channel});
}

bool ChannelTable::push(std::string_view webview, std::string_view channel, Json message,
                        std::size_t bytes) {
  Responder waiting;
  Json answer;
  {
    const std::scoped_lock lock(mutex_);
    const auto found = channels_.find(Key{webview, channel});
    if (found == channels_.end()) return false;
    Channel& open_channel = found->second;
    // Makes room for one: a queue of 1024 goes down to 1023 before the new message is added.
    if (open_channel.queue.size() >= kMaxQueuedMessages)
      drop_oldest(webview, channel, open_channel);
    // Looked up afresh on each call, because drop_oldest can erase the entry and would leave a
    // kept iterator dangling.
    const auto used = [&] {
      const auto total = queued_bytes_.find(webview);
      return total == queued_bytes_.end() ? std::size_t{0} : total->second;
    };
    // Only this channel's messages are given up, not those of its neighbours. With 8388000 bytes
    // used and 1500 arriving, the sum passes 8388608; dropping an oldest message of 1000 bytes
    // brings it to 8388500, which fits.
    while (!open_channel.queue.empty() && used() + bytes > kMaxQueuedBytesPerWebView) {
      drop_oldest(webview, channel, open_channel);
    }
    // This channel's queue is empty by now, so either other channels hold the space or the message
    // alone is too large. The answer is still true, because false means that the channel is not
    // open.
    if (used() + bytes > kMaxQueuedBytesPerWebView) {
      log::warning("a message of " + std::to_string(bytes) + " bytes for channel \"" +
                   std::string(channel) + "\" is dropped: its page holds too much unread");
      return true;
    }
    queued_bytes_[std::string(webview)] += bytes;
    open_channel.queue.push_back({std::move(message), bytes});
    if (!open_channel.held) return true;
    // The fetch was held over an empty queue, so its answer is an array with just this message.
    // Clearing the field keeps the responder from being called twice.
    waiting = std::exchange(found->second.held, nullptr);
    answer = drain(webview, found->second);
  }
  // Answered outside the lock: the responder may run page delivery code.
  waiting(std::move(answer));
  return true;
}

std::optional<std::string> ChannelTable::fetch(std::string_view webview, std::string_view channel,
                                               std::string_view origin, Responder respond) {
  Responder replaced;
  Json answer;
  bool answer_now = false;
  {
    const std::scoped_lock lock(mutex_);
    const auto found = channels_.find(Key{webview, channel});
    if (found == channels_.end()) {
      return "unknown channel \"" + std::string(channel) + "\"";
    }
    // Refused before anything is touched: the owner's held fetch stays held.
    if (found->second.origin != origin) return foreign(channel);
    replaced = std::exchange(found->second.held, nullptr);
    if (found->second.queue.empty()) {
      found->second.held = std::move(respond);
    } else {
      answer = drain(webview, found->second);
      // A later overflow is a new run and is logged again.
      found->second.dropped = 0;
      answer_now = true;
    }
  }
  // The older fetch was held because nothing was queued, so its empty array loses no message.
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
    if (const auto bytes = queued_bytes_.find(webview); bytes != queued_bytes_.end()) {
      queued_bytes_.erase(bytes);
    }
  }
  for (auto& respond : waiting) respond(Json::array());
}

std::size_t ChannelTable::queued_bytes(std::string_view webview) const {
  const std::scoped_lock lock(mutex_);
  const auto found = queued_bytes_.find(webview);
  return found == queued_bytes_.end() ? 0 : found->second;
}

std::size_t ChannelTable::queued(std::string_view webview, std::string_view channel) const {
  const std::scoped_lock lock(mutex_);
  const auto found = channels_.find(Key{webview, channel});
  return found == channels_.end() ? 0 : found->second.queue.size();
}

}  // namespace velmo::shell
