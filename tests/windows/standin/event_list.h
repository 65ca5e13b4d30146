// The handlers added to one event, called in the order they were added.
#pragma once

#include <windows.h>
// windows.h first: eventtoken.h needs its types.
#include <eventtoken.h>

#include <cstdint>
#include <map>

#include "tests/windows/standin/com_object.h"

namespace velmo::standin {

template <typename Handler>
class EventList {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = next_++;
    handlers_.emplace(token->value, ComPtr<Handler>::retain(handler));
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    handlers_.erase(token.value);
    return S_OK;
  }
  // A handler may remove itself or others while the event runs: the list is copied first.
  template <typename Sender, typename Args>
  void raise(Sender* sender, Args* args) {
    const auto current = handlers_;
    for (const auto& [token, handler] : current) handler->Invoke(sender, args);
  }
  bool empty() const { return handlers_.empty(); }

 private:
  std::int64_t next_ = 1;
  std::map<std::int64_t, ComPtr<Handler>> handlers_;
};

}  // namespace velmo::standin
