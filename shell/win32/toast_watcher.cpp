/*
 * Keeps, for each watched toast, its click target and its three event subscriptions, in one table
 * shared with the event handlers. An id is reserved first, then the toast is subscribed and
 * entered; after that a click reports its target, while a dismissal, a failure, forget() or the
 * size limit takes the entry out. One mutex guards the table, the report, the id counter and the
 * failure count. Unsubscribing and reporting are done after the mutex is released, because either
 * may wait for, or lead back into, code that needs it.
 */
#include "shell/win32/toast_watcher.h"

#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "shell/win32/com_event.h"
#include "shell/win32/hresult_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {
namespace {

struct Subscription {
  EventRegistration activated;
  EventRegistration dismissed;
  EventRegistration failed;
};

// 64 random bits as 16 hexadecimal digits.
std::string random_token() {
  std::random_device source;
  const std::uint64_t bits = (std::uint64_t{source()} << 32) ^ source();
  char text[17] = {};
  const auto written = std::to_chars(text, text + 16, bits, 16);
  std::string token(text, written.ptr);
  // to_chars writes no leading zeros, so they are put back: the bits 0x1f give "1f" and then
  // fourteen zeros in front of it.
  return std::string(16 - token.size(), '0') + token;
}

// In the order of subscription.
void unsubscribe(Subscription& entry) {
  entry.activated.remove();
  entry.dismissed.remove();
  entry.failed.remove();
}

}  // namespace

// Owned by the watcher; an event handler takes a strong reference only while it runs, which keeps
// the mutex alive under it even if the watcher goes meanwhile. The run token never changes after
// construction and is read without the lock.
struct ToastWatcher::Shared {
  Report report;
  const std::string run = random_token();
  mutable std::mutex mutex;
  std::map<Id, std::pair<notify::ClickTarget, Subscription>> kept;  // ids grow: oldest first
  Id next = 1;
  std::size_t failures = 0;

  // The entry leaves the table under the lock; it is unsubscribed and released outside it,
  // since the toast service may wait for a running event.
  std::optional<Subscription> take(Id id) {
    // Whoever erases the entry gets its subscriptions, and a second caller gets nothing. A
    // dismissal that races with forget() therefore unsubscribes once.
    const std::scoped_lock lock(mutex);
    const auto found = kept.find(id);
    if (found == kept.end()) return std::nullopt;
    auto entry = std::move(found->second.second);
    kept.erase(found);
    return entry;
  }

  // Copies the target and the report under the lock and calls the report outside it, so the report
  // may use the watcher. The entry stays in the table: a later activation of the same toast is
  // reported again.
  void activated(Id id) {
    std::optional<notify::ClickTarget> target;
    Report to;
    {
      const std::scoped_lock lock(mutex);
      if (const auto found = kept.find(id); found != kept.end()) target = found->second.first;
      to = report;
    }
    if (target && to) to(*target);
  }

  void dismissed(Id id, abi::IToastDismissedEventArgs* args) {
    // Stands when there are no arguments or the reason cannot be read: the toast is then let go as
    // if the user had dismissed it.
    auto reason = abi::ToastDismissalReason::kUserCanceled;
    if (args) args->get_Reason(&reason);
    if (reason == abi::ToastDismissalReason::kTimedOut) return;
    if (auto entry = take(id)) unsubscribe(*entry);
  }

  void failed(Id id, abi::IToastFailedEventArgs* args) {
    HRESULT code = E_FAIL;
    if (args) args->get_ErrorCode(&code);
    bool first = false;
    {
      const std::scoped_lock lock(mutex);
      // The old count is compared, so of several failures arriving at once on different threads
      // exactly one sees 0 and logs.
      first = failures++ == 0;
    }
    if (first) {
      log::warning("a notification could not be shown (HRESULT " + hresult_text(code) +
                   "); later failures are not logged");
    }
    if (auto entry = take(id)) unsubscribe(*entry);
  }
};

ToastWatcher::ToastWatcher(Report report) : shared_(std::make_shared<Shared>()) {
  shared_->report = std::move(report);
}

ToastWatcher::~ToastWatcher() {
  std::vector<Subscription> left;
  {
    const std::scoped_lock lock(shared_->mutex);
    // The subscriptions are moved out under the lock and removed below without it, since a running
    // handler may be waiting for this mutex. With the table empty and the report null, a handler
    // that gets the lock afterwards finds nothing to do.
    for (auto& [id, entry] : shared_->kept) left.push_back(std::move(entry.second));
    shared_->kept.clear();
    shared_->report = nullptr;
  }
  for (auto& entry : left) unsubscribe(entry);
}

ToastWatcher::Id ToastWatcher::reserve() {
  const std::scoped_lock lock(shared_->mutex);
  // Ids start at 1 and are not reused, even when a reserved toast is never watched.
  return shared_->next++;
}

std::string ToastWatcher::launch_argument(Id id) const {
  return shared_->run + "-" + std::to_string(id);
}

bool ToastWatcher::activate(std::wstring_view launch_argument) {
  const std::string& run = shared_->run;
  // Only ASCII can match: the run's token, a hyphen, the id in decimal (at most 20 digits).
  if (launch_argument.size() > run.size() + 21) return false;
  std::string narrow;
  for (const wchar_t c : launch_argument) {
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  // At least one character must follow the hyphen; this also makes the reads of the hyphen and of
  // the first digit below valid.
  if (narrow.size() <= run.size() + 1 || narrow.compare(0, run.size(), run) != 0 ||
      narrow[run.size()] != '-') {
    return false;
  }
  const char* first = narrow.data() + run.size() + 1;
  const char* last = narrow.data() + narrow.size();
  Id id = 0;
  const auto parsed = std::from_chars(first, last, id);
  // Accepts just the spelling launch_argument() produces. For id 7, "7" passes, while "07" fails
  // on its leading zero and "7x" on the unread rest; a number too large for 64 bits sets ec. Id 0
  // is refused too, as it is never given out.
  if (parsed.ec != std::errc{} || parsed.ptr != last || *first == '0') return false;
  {
    // The mutex is not recursive, so this lock has to end before activated() takes it again.
    const std::scoped_lock lock(shared_->mutex);
    if (!shared_->kept.contains(id)) return false;
  }
  shared_->activated(id);
  return true;
}

HRESULT ToastWatcher::watch(abi::IToastNotification* toast, notify::ClickTarget target, Id& id) {
  id = reserve();
  return watch_reserved(toast, std::move(target), id);
}

HRESULT ToastWatcher::watch_reserved(abi::IToastNotification* toast, notify::ClickTarget target,
                                     Id id) {
  // The delegates hold the shared state weakly: the service may call them after we are gone,
  // on its own threads (the state is locked, so a lease of the watcher would not do).
  const std::weak_ptr<Shared> weak = shared_;
  // Filled step by step, and entered in the table only once all three subscriptions exist. An
  // event that came before that would find no entry, so the toast must not be shown until this has
  // returned.
  Subscription entry;
  const auto subscribe = [toast](auto add, auto remove, const IID& iid, auto function,
                                 EventRegistration& into) -> HRESULT {
    auto made = on_event<true>(toast, add, remove, iid, std::move(function));
    if (!made) return made.error();
    into = std::move(*made);
    return S_OK;
  };
  HRESULT result = subscribe(
      &abi::IToastNotification::add_Activated, &abi::IToastNotification::remove_Activated,
      abi::kIID_IToastActivatedHandler,
      [weak, id](abi::IToastNotification*, IInspectable*) {
        if (const auto shared = weak.lock()) shared->activated(id);
        return S_OK;
      },
      entry.activated);
  if (SUCCEEDED(result)) {
    result = subscribe(
        &abi::IToastNotification::add_Dismissed, &abi::IToastNotification::remove_Dismissed,
        abi::kIID_IToastDismissedHandler,
        [weak, id](abi::IToastNotification*, abi::IToastDismissedEventArgs* args) {
          if (const auto shared = weak.lock()) shared->dismissed(id, args);
          return S_OK;
        },
        entry.dismissed);
  }
  if (SUCCEEDED(result)) {
    result = subscribe(
        &abi::IToastNotification::add_Failed, &abi::IToastNotification::remove_Failed,
        abi::kIID_IToastFailedHandler,
        [weak, id](abi::IToastNotification*, abi::IToastFailedEventArgs* args) {
          if (const auto shared = weak.lock()) shared->failed(id, args);
          return S_OK;
        },
        entry.failed);
  }
  if (FAILED(result)) {
    // Undoes the subscriptions already made; those after the failed one are still empty.
    unsubscribe(entry);
    return result;
  }

  std::optional<Subscription> oldest;
  {
    const std::scoped_lock lock(shared_->mutex);
    shared_->kept.emplace(id, std::pair{std::move(target), std::move(entry)});
    // The 257th entry pushes out the one with the lowest id, the earliest reserved. It is moved to
    // a local first, so that its events are removed after the lock is released.
    if (shared_->kept.size() > kMaxWatched) {
      oldest = std::move(shared_->kept.begin()->second.second);
      shared_->kept.erase(shared_->kept.begin());
    }
  }
  if (oldest) unsubscribe(*oldest);
  return S_OK;
}

void ToastWatcher::forget(Id id) {
  // An id that is unknown or already let go is ignored.
  if (auto entry = shared_->take(id)) unsubscribe(*entry);
}

std::size_t ToastWatcher::watched() const {
  const std::scoped_lock lock(shared_->mutex);
  return shared_->kept.size();
}

std::size_t ToastWatcher::failures() const {
  const std::scoped_lock lock(shared_->mutex);
  return shared_->failures;
}

}  // namespace velmo::shell::win32
