/*
 * Grades each dialog by a running count: three opened 4 s after each close count 1, 2, 3, and the
 * third brings the offer.
 */
#include "shell/policy/dialog_streak.h"

namespace velmo::shell {

DialogShow DialogStreak::opened(Clock::time_point now) {
  if (stopped_) return DialogShow::kSuppressed;
  const bool in_a_row = last_closed_ && now - *last_closed_ <= kInARow;
  streak_ = in_a_row ? streak_ + 1 : 1;
  return streak_ > kPlainDialogs ? DialogShow::kWithStopOffer : DialogShow::kPlain;
}

}  // namespace velmo::shell
