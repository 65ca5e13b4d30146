// A callback's hold on an object that may go before the callback runs (an engine's event
// handler, a task posted to a loop, a worker's answer). The owner keeps a Lease of itself; each
// callback keeps a Lease::Weak and asks it for the owner, which is nullptr once the owner has
// revoked the lease or is gone, so the callback then does nothing. Not a lock: the owner and the
// callbacks that ask for it run on one thread (the Weak handles may be copied and released
// anywhere).
#pragma once

#include <memory>

namespace velmo::handle {

template <typename Owner>
class Lease {
 public:
  class Weak {
   public:
    Weak() = default;
    // The owner while its lease holds, else nullptr.
    Owner* get() const noexcept {
      const auto slot = slot_.lock();
      return slot ? *slot : nullptr;
    }
    explicit operator bool() const noexcept { return get() != nullptr; }

   private:
    friend class Lease;
    explicit Weak(std::weak_ptr<Owner*> slot) : slot_(std::move(slot)) {}
    std::weak_ptr<Owner*> slot_;
  };

  explicit Lease(Owner& owner) : slot_(std::make_shared<Owner*>(&owner)) {}
  ~Lease() { revoke(); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  Weak weak() const { return Weak(slot_); }
  // From now on every Weak handle finds nothing. An owner calls it first in its destructor, so
  // that what its members' destruction sets off reaches no half-destroyed owner.
  void revoke() noexcept {
    if (slot_) *slot_ = nullptr;
  }

 private:
  std::shared_ptr<Owner*> slot_;
};

}  // namespace velmo::handle
