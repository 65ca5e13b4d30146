/*
 * Exercises two owners of handles: Unique, which releases a plain handle once, and Counted, which
 * shares an object through its reference count. The Unique cases record released numbers in a
 * global list, and the Counted cases read the count in the object itself. Each table row runs a
 * small function whose holders are gone when it returns, and then compares what is left.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/handle/counted.h"
#include "support/handle/unique.h"

namespace velmo::handle {
namespace {

// Plain handles: small integers where -1 holds none, as file descriptors; every release is
// recorded.
std::vector<int> released;
// Stands in for a closing call. It is a template argument of Number and so has no state of its
// own, which is why the list is global.
void release_number(int number) { released.push_back(number); }
using Number = Unique<int, &release_number, -1>;

class UniqueTest : public ::testing::Test {
 protected:
  // The list outlives each test, so it starts empty here.
  void SetUp() override { released.clear(); }
};

// The second block holds -1, the empty value, and must not add it to the list.
TEST_F(UniqueTest, ReleasesItsHandleOnceWhenItGoes) {
  { const Number owned(3); }
  { const Number none; }
  EXPECT_EQ(released, std::vector<int>{3});
}

TEST_F(UniqueTest, EachWayOfLettingGoReleasesExactlyWhatItShould) {
  struct Case {
    const char* meaning;
    void (*act)();
    // The numbers expected in order of release, including those released as the holders go out of
    // scope.
    std::vector<int> released;
  };
  const Case cases[] = {
      {"reset releases what is held and takes the new one",
       [] {
         Number owned(1);
         owned.reset(2);
       },
       {1, 2}},
      {"release hands the handle over without releasing it",
       [] {
         Number owned(1);
         // After release() nobody releases 1, so the expected list is empty.
         EXPECT_EQ(owned.release(), 1);
         EXPECT_FALSE(owned);
       },
       {}},
      {"a move leaves the source empty: one release in all",
       [] {
         Number from(1);
         const Number to(std::move(from));
         EXPECT_FALSE(from.valid());
         EXPECT_EQ(to.get(), 1);
       },
       {1}},
      {"a move onto a holder releases what it held first",
       [] {
         Number from(1);
         Number to(2);
         // The assignment releases 2 at once and takes over 1, which is released at the end of the
         // scope. The emptied source adds nothing, hence {2, 1}.
         to = std::move(from);
       },
       {2, 1}},
      {"a move onto itself keeps the handle",
       [] {
         Number owned(1);
         Number& same = owned;
         // Releasing the old handle before taking the new one would lose it here, as both are the
         // same holder.
         owned = std::move(same);
         EXPECT_EQ(owned.get(), 1);
       },
       {1}},
      {"put releases what is held before lending the slot",
       [] {
         // put() releases 1 and returns the address of the emptied slot. The 2 written there is
         // then owned and released at the end of the scope.
         Number owned(1);
         *owned.put() = 2;
       },
       {1, 2}},
  };
  for (const auto& c : cases) {
    // SetUp runs once per test, not per row, so the list is cleared here too.
    released.clear();
    c.act();
    EXPECT_EQ(released, c.released) << c.meaning;
  }
}

// Reference-counted objects: the count is the object's, as a GObject's or a COM object's.
struct Object {
  // Starts at the one reference its creator holds.
  int references = 1;
};
void ref(Object* object) { ++object->references; }
// Only counts down and destroys nothing, so the count can still be read after it reaches 0.
void unref(Object* object) { --object->references; }
using Ref = Counted<Object, CountWith<&ref, &unref>>;

TEST(CountedTest, EveryWayInOrOutMovesTheCountAsItsNameSays) {
  struct Case {
    const char* meaning;
    void (*act)(Object& object);
    int references;  // after the case's holders are gone; the object starts with 1
  };
  const Case cases[] = {
      {"adopt takes over the caller's reference", [](Object& o) { const auto r = Ref::adopt(&o); },
       0},
      {"retain adds a reference of its own", [](Object& o) { const auto r = Ref::retain(&o); }, 1},
      {"a copy holds one more reference",
       [](Object& o) {
         // The object's own 1 plus this reference makes 2, and the copy makes 3. Both holders give
         // theirs back, which leaves 1.
         const auto first = Ref::retain(&o);
         const Ref second = first;  // NOLINT(performance-unnecessary-copy-initialization)
         EXPECT_EQ(o.references, 3);
       },
       1},
      {"a move hands the reference on",
       [](Object& o) {
         // Retaining makes 2, and the move changes only who holds that reference. A single unref
         // follows, leaving 1.
         auto first = Ref::retain(&o);
         const Ref second = std::move(first);
         EXPECT_FALSE(first);
         EXPECT_EQ(o.references, 2);
       },
       1},
      {"release gives the reference to the caller",
       [](Object& o) {
         auto held = Ref::retain(&o);
         // The holder forgets the object without an unref, so the retained reference stays and the
         // count ends at 2.
         EXPECT_EQ(held.release(), &o);
       },
       2},
      {"reset gives the reference back",
       [](Object& o) {
         auto held = Ref::retain(&o);
         held.reset();
         EXPECT_EQ(o.references, 1);
         EXPECT_EQ(held, nullptr);
       },
       1},
      {"put gives back what is held before the slot is filled",
       [](Object& o) {
         // Retaining makes 2 and put() drops it to 1. Filling the slot adds no reference, yet the
         // holder gives one back when it goes, which ends at 0.
         auto held = Ref::retain(&o);
         *held.put() = &o;  // an out-parameter handing over a reference
         EXPECT_EQ(o.references, 1);
       },
       0},
      {"assigning a holder to itself keeps the count",
       [](Object& o) {
         auto held = Ref::retain(&o);
         auto& same = held;
         held = same;
       },
       1},
  };
  for (const auto& c : cases) {
    // A fresh object per row, so each count starts from 1.
    Object object;
    c.act(object);
    EXPECT_EQ(object.references, c.references) << c.meaning;
  }
}

// ref() would dereference the null pointer, so retain must not call it for one.
TEST(CountedTest, RetainingNothingHoldsNothing) {
  const auto none = Ref::retain(nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
}  // namespace velmo::handle
