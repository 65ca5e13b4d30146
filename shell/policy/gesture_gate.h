// What a page may do with one user gesture: things a page could otherwise repeat at will (a
// launch of the user's browser, a download) are allowed once per key or button press the user
// made in it, and only when the engine also says the request came from a gesture.
#pragma once

#include <cstdint>

namespace velmo::shell {

class GestureGate {
 public:
  // The user pressed a key or a mouse button in the page.
  void input() { ++gestures_; }
  // Whether a request may go ahead: the engine calls it a gesture's, and the latest gesture
  // has not been used yet. A request that goes ahead uses it up.
  bool take(bool engine_says_gesture) {
    if (!engine_says_gesture || gestures_ == used_) return false;
    used_ = gestures_;
    return true;
  }

 private:
  std::uint64_t gestures_ = 0;
  std::uint64_t used_ = 0;
};

}  // namespace velmo::shell
