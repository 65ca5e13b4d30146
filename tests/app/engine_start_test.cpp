// The engine a start runs: Chromium only when the override asks for it, WebKitGTK otherwise,
// even on a machine where the automatic choice would pick Chromium.
#include "app/engine_start.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace velmo::app {
namespace {

using shell::Engine;

// One row of the table: the two inputs of start_engine and what must come out of it.
struct Case {
  const char* name;
  // nullopt stands for no override at all, while "" is an override with an empty value; the rows
  // expect a problem only for the second.
  std::optional<std::string> override_value;
  bool chromium_installed;
  Engine expected;
  // The full expected line, so a change of wording in engine_log_line has to be repeated here.
  const char* log_line;
  // Only the presence of a problem is checked; its text is not compared by this field.
  bool problem;
};

// gtest finds this overload through the namespace of Case and prints the row's name when a test
// fails.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StartEngine : public testing::TestWithParam<Case> {};

TEST_P(StartEngine, RunsChromiumOnlyWhenAskedFor) {
  const Case& c = GetParam();
  const auto choice = start_engine(c.override_value, c.chromium_installed);
  EXPECT_EQ(choice.engine, c.expected);
  EXPECT_EQ(engine_log_line(choice), c.log_line);
  EXPECT_EQ(choice.problem.has_value(), c.problem);
}

// The two rows without an override differ only in chromium_installed and expect the same result,
// which pins that installation alone does not select Chromium. Asking for Chromium where it is
// missing still yields a usable engine, with a problem set.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartEngine,
    testing::Values(
        Case{"chromium installed, no override", std::nullopt, true, Engine::kWebKitGtk,
             "engine: webkitgtk (the default; chromium runs only when VELMO_ENGINE=chromium is "
             "set)",
             false},
        Case{"chromium missing, no override", std::nullopt, false, Engine::kWebKitGtk,
             "engine: webkitgtk (the default; chromium runs only when VELMO_ENGINE=chromium is "
             "set)",
             false},
        Case{"chromium asked for", "chromium", true, Engine::kChromium,
             "engine: chromium (VELMO_ENGINE=chromium)", false},
        Case{"chromium asked for and missing", "chromium", false, Engine::kWebKitGtk,
             "engine: webkitgtk (VELMO_ENGINE=chromium but chromium is not installed; WebKitGTK "
             "runs)",
             true},
        Case{"webkitgtk asked for", "webkitgtk", true, Engine::kWebKitGtk,
             "engine: webkitgtk (VELMO_ENGINE=webkitgtk)", false},
        Case{"an unknown value", "gecko", true, Engine::kWebKitGtk,
             "engine: webkitgtk (the default; chromium runs only when VELMO_ENGINE=chromium is "
             "set; ignored unknown VELMO_ENGINE='gecko' (webkitgtk or chromium))",
             true},
        Case{"an empty value", "", true, Engine::kWebKitGtk,
             "engine: webkitgtk (the default; chromium runs only when VELMO_ENGINE=chromium is "
             "set; ignored unknown VELMO_ENGINE='' (webkitgtk or chromium))",
             true}),
    [](const testing::TestParamInfo<Case>& info) {
      // gtest accepts only letters, digits and underscores here, so "chromium installed, no
      // override" becomes "chromium_installed__no_override". Names must stay distinct after this
      // replacement. The cast matters because isalnum is undefined for negative char values.
      std::string name;
      for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
}  // namespace velmo::app
