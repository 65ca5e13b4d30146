// Stopping a fuzz target when its function breaks a promise, with the promise named, so that
// libFuzzer keeps the input and the report says which rule failed.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace velmo::fuzz {

inline void require(bool kept, const char* promise) {
  if (kept) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace velmo::fuzz
