#include "support/handle/lease.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace velmo::handle {
namespace {

// An owner whose callbacks go to a queue that outlives it, as an engine's handlers and a loop's
// posted tasks do; each callback that finds the owner counts.
struct Owner {
  int calls = 0;
  Lease<Owner> lease{*this};

  std::function<void()> callback() {
    return [owner = lease.weak()] {
      if (Owner* self = owner.get()) ++self->calls;
    };
  }
};

TEST(LeaseTest, CallbacksReachTheOwnerOnlyWhileItIsThere) {
  std::vector<std::function<void()>> queue;
  int calls_seen = 0;
  {
    Owner owner;
    queue.push_back(owner.callback());
    queue.push_back(owner.callback());
    queue.front()();
    calls_seen = owner.calls;
  }
  // The owner is gone: running what is left does nothing (under ASan a use after free fails).
  for (const auto& callback : queue) callback();
  EXPECT_EQ(calls_seen, 1);
}

TEST(LeaseTest, EachWayOfLosingTheOwnerLeavesNothingToReach) {
  struct Case {
    const char* meaning;
    bool (*reaches)();
  };
  const Case cases[] = {
      {"a handle copied after the owner revoked its lease",
       [] {
         Owner owner;
         owner.lease.revoke();
         const auto copy = owner.lease.weak();
         return static_cast<bool>(copy);
       }},
      {"a handle taken before the lease was revoked",
       [] {
         Owner owner;
         const auto early = owner.lease.weak();
         owner.lease.revoke();
         return early.get() != nullptr;
       }},
      {"a copy of a handle whose owner is gone",
       [] {
         Lease<Owner>::Weak kept;
         {
           Owner owner;
           kept = owner.lease.weak();
         }
         const auto copy = kept;
         return copy.get() != nullptr;
       }},
      {"a handle that was never given a lease",
       [] {
         const Lease<Owner>::Weak none;
         return none.get() != nullptr;
       }},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.reaches()) << c.meaning;
}

TEST(LeaseTest, AHandleLeadsToItsOwnOwner) {
  Owner first;
  Owner second;
  EXPECT_EQ(first.lease.weak().get(), &first);
  EXPECT_EQ(second.lease.weak().get(), &second);
}

// A member's destruction may set off a callback (an engine closed in the destructor runs its
// handlers): once the owner revoked its lease first, the callback finds no owner.
TEST(LeaseTest, ARevokedLeaseKeepsTheOwnersDestructionToItself) {
  struct Member {
    std::function<void()> on_destroyed;
    ~Member() {
      if (on_destroyed) on_destroyed();
    }
  };
  struct Destroyed {
    // Declared first, so it outlives the member: only the revocation keeps the callback out.
    Lease<Destroyed> lease{*this};
    Member member;
    explicit Destroyed(bool* reached) {
      member.on_destroyed = [owner = lease.weak(), reached] { *reached = owner.get() != nullptr; };
    }
    ~Destroyed() { lease.revoke(); }
  };
  bool reached = true;
  { Destroyed owner(&reached); }
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace velmo::handle
