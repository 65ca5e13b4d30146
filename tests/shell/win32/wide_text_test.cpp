/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions on the same rows, and the
 * helper that turns a string allocated by a COM call into a std::wstring.
 */
#include "shell/win32/wide_text.h"

#include <windows.h>
// windows.h first.
#include <gtest/gtest.h>
#include <objbase.h>

#include <cstring>
#include <string>

namespace velmo::shell::win32 {
namespace {

TEST(WideText, Utf8AndUtf16RoundTrip) {
  const struct {
    const char* meaning;
    // Both texts carry their own length. The row with the NUL passes a count of 3, since a plain
    // literal would end at "a".
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"nothing", "", L""},
      {"ASCII", "velmo.localhost", L"velmo.localhost"},
      {"two-byte and three-byte characters", "Grüße, 東京", L"Gr\u00fc\u00dfe, \u6771\u4eac"},
      {"a character beyond the basic plane, a surrogate pair", "\xF0\x9F\x94\x94", L"\xD83D\xDD14"},
      {"an embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_wide(c.utf8), c.wide) << c.meaning;
    EXPECT_EQ(to_utf8(c.wide), c.utf8) << c.meaning;
  }
}

// What a COM call hands over: the text is copied out, and nothing at all is empty text.
TEST(WideText, TakeCopiesAStringACallAllocated) {
  const wchar_t text[] = L"https://example.com/\u00e9";
  // sizeof counts bytes and includes the terminating NUL, so the memcpy below yields a complete
  // string.
  auto* allocated = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof(text)));
  ASSERT_NE(allocated, nullptr);
  std::memcpy(allocated, text, sizeof(text));
  // The buffer is handed over here; the test neither reads nor frees it afterwards.
  EXPECT_EQ(take(allocated), std::wstring(text));
  EXPECT_EQ(take(nullptr), std::wstring());
}

}  // namespace
}  // namespace velmo::shell::win32
