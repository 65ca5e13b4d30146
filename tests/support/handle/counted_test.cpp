// The owner of a reference-counted object: how each way in or out moves the count.
#include "support/handle/counted.h"

#include <gtest/gtest.h>

#include <utility>

namespace velmo::handle {
namespace {

// Reference-counted objects: the count is the object's, as a GObject's or a COM object's.
struct Object {
  int references = 1;
};
void ref(Object* object) { ++object->references; }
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
         const auto first = Ref::retain(&o);
         const Ref second = first;  // NOLINT(performance-unnecessary-copy-initialization)
         EXPECT_EQ(o.references, 3);
       },
       1},
      {"a move hands the reference on",
       [](Object& o) {
         auto first = Ref::retain(&o);
         const Ref second = std::move(first);
         EXPECT_FALSE(first);
         EXPECT_EQ(o.references, 2);
       },
       1},
      {"release gives the reference to the caller",
       [](Object& o) {
         auto held = Ref::retain(&o);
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
    Object object;
    c.act(object);
    EXPECT_EQ(object.references, c.references) << c.meaning;
  }
}

TEST(CountedTest, RetainingNothingHoldsNothing) {
  const auto none = Ref::retain(nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
}  // namespace velmo::handle
