// Which dictionaries the user's locale names pick.
#include "shell/policy/spelling_languages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmo::shell {
namespace {

TEST(SpellingLanguages, OneDictionaryPerLanguageInTheLocalesOrder) {
  const std::set<std::string> installed{"en_US", "en", "de_DE", "de", "fr", "sr_RS"};
  struct Row {
    std::vector<std::string> names;  // as the C library lists them, most preferred first
    std::vector<std::string> chosen;
  };
  const Row rows[] = {
      {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US"}},
      // No British dictionary: the language's general one.
      {{"en_GB.UTF-8", "en_GB", "en.UTF-8", "en", "C"}, {"en"}},
      // LANGUAGE=de_AT:en gives two languages, in that order.
      {{"de_AT", "de", "en", "C"}, {"de", "en"}},
      {{"fr_CA.UTF-8", "fr_CA", "fr"}, {"fr"}},
      {{"sr_RS.UTF-8@latin", "sr_RS@latin", "sr_RS", "sr"}, {"sr_RS"}},
      {{"nl_NL.UTF-8", "nl_NL", "nl", "C"}, {}},
      {{"C.UTF-8", "C", "POSIX", ""}, {}},
      {{}, {}},
  };
  for (const auto& row : rows) {
    std::vector<std::string> asked;
    const auto chosen = spelling_languages(row.names, [&](const std::string& tag) {
      asked.push_back(tag);
      return installed.contains(tag);
    });
    EXPECT_EQ(chosen, row.chosen) << (row.names.empty() ? "" : row.names[0]);
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size())
        << "each tag is asked once";
  }
}

}  // namespace
}  // namespace velmo::shell
