// The name a download is saved under and the name shown for it.
#include "shell/policy/download_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace velmo::shell {
namespace {

// Only the part after the last slash or backslash counts, then leading dots and trailing dots and
// spaces go, and control characters become underscores. So "../../.bashrc" gives ".bashrc" and
// then "bashrc". When nothing is left, as with "..." or "dir/", the name is "download".
TEST(DownloadName, SuggestedNamesMadeSafe) {
  struct Case {
    std::string_view suggested;
    std::string_view expected;
  };
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"C:\\Users\\x\\evil.exe", "evil.exe"},
      {"/etc/passwd", "passwd"},
      {"a\nb\tc.txt", "a_b_c.txt"},
      {"...", "download"},
      {"", "download"},
      {"dir/", "download"},
      {"notes. ", "notes"},
      {"Übersicht 2026.xlsx", "Übersicht 2026.xlsx"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.expected);
}

// The expected lengths follow from a limit of 240 bytes, not characters: 118 two-byte characters
// and ".pdf" make 236 + 4 = 240. With four-byte characters, 1 + 59 * 4 = 237 fits and one more
// would make 241. Trimming after the cut can leave the name shorter still, as with 233 + 4 = 237
// in the row with trailing dots.
TEST(DownloadName, LongNamesAreShortenedBeforeTheExtension) {
  // The count is of copies, not bytes, so 200 copies of a two-byte character give 400 bytes.
  const auto repeat = [](std::string_view part, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += part;
    return text;
  };
  struct Case {
    const char* meaning;
    std::string suggested;
    std::string expected;
  };
  const Case cases[] = {
      {"two-byte characters stay whole", repeat("é", 200) + ".pdf", repeat("é", 118) + ".pdf"},
      {"four-byte characters stay whole", "a" + repeat("😀", 70), "a" + repeat("😀", 59)},
      {"the cut leaves no trailing space", repeat("a", 239) + " " + repeat("b", 20),
       repeat("a", 239)},
      {"the cut leaves no trailing dots before the extension",
       repeat("a", 233) + ". ." + repeat("b", 30) + ".txt", repeat("a", 233) + ".txt"},
      // Continuation bytes without a leading byte are no UTF-8: the cut may fall among them,
      // but never runs back to the start and leaves only the extension.
      {"invalid UTF-8 keeps its stem", std::string(300, '\x80') + ".pdf",
       std::string(236, '\x80') + ".pdf"},
      {"a long tail after the dot is no extension", repeat("a", 230) + "." + repeat("b", 20),
       repeat("a", 230) + "." + repeat("b", 9)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.meaning;
    // A name that is already safe must come back unchanged, so passing it through twice does no
    // harm.
    EXPECT_EQ(safe_download_name(c.expected), c.expected) << c.meaning << " (safe stays)";
  }
}

// Device names are matched in either case and by the part before the first dot, ignoring a space
// at its end, so "com1.tar.gz" and "aux .txt" get an underscore in front. Longer words such as
// "console" and "com10" are ordinary names and stay.
TEST(DownloadName, WindowsFileNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"report.pdf", "report.pdf"},
      {"notes:secret.txt", "notes_secret.txt"},  // a colon names a hidden stream
      {"a<b>c|d?e*f\"g.txt", "a_b_c_d_e_f_g.txt"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"com1.tar.gz", "_com1.tar.gz"},
      {"Lpt9", "_Lpt9"},
      {"aux .txt", "_aux .txt"},
      {"console.txt", "console.txt"},
      {"com10.txt", "com10.txt"},
      {"Übersicht.xlsx", "Übersicht.xlsx"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(windows_file_name(name), expected) << name;
    // The result must be stable too: "_CON" may not grow to "__CON" on a second pass.
    EXPECT_EQ(windows_file_name(expected), expected) << expected << " (safe stays)";
  }
}

// The number goes before the last dot, so "archive.tar.gz" becomes "archive.tar (1).gz". A dot at
// the very start begins no extension, and 0 leaves the name as it is.
TEST(DownloadName, NumberedNames) {
  struct Case {
    std::string_view name;
    unsigned n;
    std::string_view expected;
  };
  const Case cases[] = {
      {"report.pdf", 0, "report.pdf"},       {"report.pdf", 1, "report (1).pdf"},
      {"report.pdf", 12, "report (12).pdf"}, {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"README", 2, "README (2)"},           {".profile", 1, ".profile (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.expected);
}

TEST(DownloadName, FirstFreeNameNeverAnExistingOne) {
  // The gap at 2 is deliberate: the search has to stop at the first free number and not go on
  // after the highest one, 3.
  const std::set<std::filesystem::path> existing{"/d/a.txt", "/d/a (1).txt", "/d/a (3).txt"};
  // The set answers in place of the disk, so no files have to be created.
  const auto taken = [&](const std::filesystem::path& p) { return existing.contains(p); };
  EXPECT_EQ(free_download_path("/d", "b.txt", taken), std::filesystem::path("/d/b.txt"));
  EXPECT_EQ(free_download_path("/d", "a.txt", taken), std::filesystem::path("/d/a (2).txt"));
  // With a limit of 2 the search ends before "a (2).txt", though that name is free. The caller
  // gets no path instead of one that exists.
  EXPECT_EQ(free_download_path("/d", "a.txt", taken, 2), std::nullopt);
  // UTF-8 names stay UTF-8 on every system.
  EXPECT_TRUE(free_download_path("/d", "Übersicht.pdf", taken)->filename().u8string() ==
              u8"Übersicht.pdf");
}

// Each invisible or direction-changing character becomes one underscore, and so does each invalid
// byte: \xFF\xC0\x80 gives three. Without this, the override in the second row would make
// "fdp.exe" read as "exe.pdf" and hide the real extension. Long names lose their middle, so both
// the beginning and the extension stay visible.
TEST(DownloadName, ShownNamesAreShortAndHideNothing) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"report.pdf", "report.pdf"},
      {"invoice\u202Efdp.exe", "invoice_fdp.exe"},        // right-to-left override
      {"a\u200Bb\u2066c\xEF\xBB\xBF.txt", "a_b_c_.txt"},  // zero-width, isolate, BOM
      {"bad\xC3(\xFF\xC0\x80.bin", "bad_(___.bin"},       // invalid, overlong UTF-8
      {"Überweisung.pdf", "Überweisung.pdf"},
      {"a-very-long-name-that-a-hostile-page-chose-to-fill-the-toast.pdf",
       "a-very-long-name-that-a-ho…the-toast.pdf"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shown_download_name(name), shown) << name;
  // The limit shown here is 40 characters: 39 one-byte ones and the ellipsis, which is one
  // character but several bytes. Hence size() is compared with the sum.
  EXPECT_EQ(shown_download_name(std::string(1000, 'x') + ".exe").size(),
            39 + std::string_view("…").size());
}

}  // namespace
}  // namespace velmo::shell
