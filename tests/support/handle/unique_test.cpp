// The owner of a plain handle: what it releases, and when.
#include "support/handle/unique.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmo::handle {
namespace {

// Plain handles: small integers where -1 holds none, as file descriptors; every release is
// recorded.
std::vector<int> released;
// Its address is a template argument of Number, so it can carry no state of its own and logs to a
// vector at namespace scope.
void release_number(int number) { released.push_back(number); }
using Number = Unique<int, &release_number, -1>;

class UniqueTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process; without this, releases from an earlier test would
  // count in the next.
  void SetUp() override { released.clear(); }
};

TEST_F(UniqueTest, ReleasesItsHandleOnceWhenItGoes) {
  { const Number owned(3); }
  { const Number none; }
  // The empty owner must add nothing: releasing its -1 would make the log {3, -1}.
  EXPECT_EQ(released, std::vector<int>{3});
}

TEST_F(UniqueTest, EachWayOfLettingGoReleasesExactlyWhatItShould) {
  struct Case {
    const char* meaning;
    void (*act)();
    std::vector<int> released;
  };
  // Each expected list includes what the locals release when the lambda returns: for reset, 1 goes
  // at the call and 2 at the end of the scope.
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
         // Here 2 is released by the assignment and 1 when the owners go; the emptied source adds
         // nothing.
         to = std::move(from);
       },
       {2, 1}},
      {"a move onto itself keeps the handle",
       [] {
         Number owned(1);
         // Some compilers warn about a direct self-move; going through a reference avoids that.
         Number& same = owned;
         owned = std::move(same);
         EXPECT_EQ(owned.get(), 1);
       },
       {1}},
      {"put releases what is held before lending the slot",
       [] {
         Number owned(1);
         *owned.put() = 2;
       },
       {1, 2}},
  };
  for (const auto& c : cases) {
    released.clear();
    c.act();
    EXPECT_EQ(released, c.released) << c.meaning;
  }
}

}  // namespace
}  // namespace velmo::handle
