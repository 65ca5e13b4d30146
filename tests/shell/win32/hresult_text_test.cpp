/*
 * Checks that hresult_text writes a result as "0x" and eight upper-case hex digits, keeping
 * leading zeros, so S_FALSE gives 0x00000001.
 */
#include "shell/win32/hresult_text.h"

#include <gtest/gtest.h>

namespace velmo::shell::win32 {
namespace {

TEST(HresultText, EightHexDigitsWithTheirPrefix) {
  const struct {
    HRESULT result;
    const char* text;
  } cases[] = {
      {S_OK, "0x00000000"},
      {S_FALSE, "0x00000001"},
      {E_FAIL, "0x80004005"},
      {E_OUTOFMEMORY, "0x8007000E"},
      {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "0x80070005"},
  };
  for (const auto& c : cases) EXPECT_EQ(hresult_text(c.result), c.text) << c.text;
}

}  // namespace
}  // namespace velmo::shell::win32
