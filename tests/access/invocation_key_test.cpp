/*
 * Checks that fresh invocation keys have the right length and differ from each other, and that
 * matching accepts only an identical string.
 */
#include "access/invocation_key.h"

#include <gtest/gtest.h>

#include "support/codec/z85.h"

namespace velmo::access {
namespace {

TEST(InvocationKeyTest, IsTwentyCharactersOfZ85ForSixteenRandomBytes) {
  const auto first = make_invocation_key();
  const auto second = make_invocation_key();
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  // Z85 writes 4 bytes as 5 characters, so 16 bytes become 16 / 4 * 5 = 20 characters.
  EXPECT_EQ(first->size(), kInvocationKeyLength);
  const auto bytes = support::z85_decode(*first);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes->size(), kInvocationKeyBytes);
  EXPECT_NE(*first, *second);
}

TEST(InvocationKeyTest, MatchesOnlyTheExactKey) {
  const std::string key = "0123456789abcdefghij";
  EXPECT_TRUE(invocation_key_matches(key, key));
  // The last string is the key written twice, which catches a comparison that stops at the key's
  // length.
  for (std::string_view other :
       {"", "0123456789abcdefghiJ", "1123456789abcdefghij", "0123456789abcdefghi",
        "0123456789abcdefghij ", "0123456789abcdefghij0123456789abcdefghij"}) {
    EXPECT_FALSE(invocation_key_matches(key, other)) << other;
  }
}

}  // namespace
}  // namespace velmo::access
