// Whether a page's download may start.
#include "shell/policy/download_gate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

namespace velmo::shell {
namespace {

// A page in scope may download however many came before, here 300. Out of scope, the first
// download needs a gesture, a later one with a gesture asks, and while a question is open a
// further one is refused instead of stacking questions.
TEST(DownloadGate, APageOfAnotherOriginNeedsAClickAndAsksForMore) {
  struct Case {
    // Fields a row leaves out keep the request's defaults.
    DownloadRequest request;
    DownloadVerdict verdict;
  };
  using enum DownloadVerdict;
  const Case cases[] = {
      {{.in_scope = true}, kAllow},
      {{.in_scope = true, .earlier = 300}, kAllow},
      {{.in_scope = false, .gesture = false}, kRefuse},
      {{.in_scope = false, .gesture = true}, kAllow},
      {{.in_scope = false, .gesture = true, .earlier = 1}, kAsk},
      {{.in_scope = false, .gesture = false, .earlier = 1}, kRefuse},
      {{.in_scope = false, .gesture = true, .earlier = 1, .question_open = true}, kRefuse},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(decide_download(cases[i].request), cases[i].verdict) << "case " << i;
  }
}

}  // namespace
}  // namespace velmo::shell
