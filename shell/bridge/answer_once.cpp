/*
 * Every copy of the returned Responder shares one state object. Its atomic flag lets a single
 * result through, and its destructor delivers the fallback text once the last copy is gone.
 */
#include "shell/bridge/answer_once.h"

#include <atomic>
#include <memory>
#include <utility>

namespace velmo::shell {
namespace {

class OnceState {
 public:
  OnceState(Responder deliver, std::string unanswered)
      : deliver_(std::move(deliver)), unanswered_(std::move(unanswered)) {}
  OnceState(const OnceState&) = delete;
  OnceState& operator=(const OnceState&) = delete;
  ~OnceState() {
    if (!answered_.exchange(true)) deliver_(std::unexpected(std::move(unanswered_)));
  }

  void answer(CommandResult result) {
    // exchange returns the old flag, so of two threads answering together only the one that reads
    // false delivers.
    if (!answered_.exchange(true)) deliver_(std::move(result));
  }

 private:
  Responder deliver_;
  std::string unanswered_;
  std::atomic<bool> answered_{false};
};

}  // namespace

Responder answer_once(Responder deliver, std::string unanswered) {
  auto state = std::make_shared<OnceState>(std::move(deliver), std::move(unanswered));
  return [state](CommandResult result) { state->answer(std::move(result)); };
}

}  // namespace velmo::shell
