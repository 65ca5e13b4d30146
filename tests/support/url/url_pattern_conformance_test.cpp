// URL Pattern against the web-platform-tests URL Pattern vectors, following that
// suite's harness rules (see the test data's README).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/url/url_pattern.h"

namespace velmo::url {
namespace {

using nlohmann::json;

// Reads the vectors as text, replaces lone surrogates and parses the result, then handles the
// cases one by one. A case whose pattern uses a refused kind must fail to compile and counts as
// skipped; the others go to check_case. That builds the pattern with construct, compares its
// getters with the given or derived strings, and then compares run_test and run_exec with the
// expected match. Problems travel back as an optional string, where no value means passed, so one
// bad case does not stop the run.
constexpr std::array<const char*, 8> kComponents{"protocol", "username", "password", "hostname",
                                                 "port",     "pathname", "search",   "hash"};

PatternInit init_from_json(const json& object) {
  PatternInit init;
  // Paired with kComponents by index, so both lists must keep the same order; a swap in one would
  // put values into the wrong fields without an error.
  std::array<std::optional<std::string>*, 8> fields{&init.protocol, &init.username, &init.password,
                                                    &init.hostname, &init.port,     &init.pathname,
                                                    &init.search,   &init.hash};
  for (std::size_t i = 0; i < kComponents.size(); ++i) {
    // A key that is absent leaves the field unset, which is not the same as a key with an empty
    // string.
    if (object.contains(kComponents[i])) *fields[i] = object[kComponents[i]].get<std::string>();
  }
  if (object.contains("baseURL")) init.base_url = object["baseURL"].get<std::string>();
  return init;
}

// Any name not tested for falls through to hash, so callers must pass a name from kComponents.
std::string getter(const UrlPattern& pattern, std::string_view component) {
  if (component == "protocol") return pattern.protocol();
  if (component == "username") return pattern.username();
  if (component == "password") return pattern.password();
  if (component == "hostname") return pattern.hostname();
  if (component == "port") return pattern.port();
  if (component == "pathname") return pattern.pathname();
  if (component == "search") return pattern.search();
  return pattern.hash();
}

// Returns a reference into result, which must outlive it. An unknown name falls through to hash
// here as well.
const ComponentResult& component_result(const MatchResult& result, std::string_view component) {
  if (component == "protocol") return result.protocol;
  if (component == "username") return result.username;
  if (component == "password") return result.password;
  if (component == "hostname") return result.hostname;
  if (component == "port") return result.port;
  if (component == "pathname") return result.pathname;
  if (component == "search") return result.search;
  return result.hash;
}

// The typed API has no overload for an init plus a separate base URL (in the
// standard a TypeError); such calls cannot be written, so they are an error by construction.
bool is_init_with_separate_base(const json& arguments) {
  return arguments.size() >= 2 && arguments[0].is_object() && arguments[1].is_string();
}
bool is_options_before_base(const json& arguments) {
  // Matches the argument order string, options, string, with the base URL last.
  return arguments.size() == 3 && arguments[1].is_object();
}

// Turns the JSON argument list into the matching typed call. Failures of parse_constructor_string
// and of compile come back in the same form, so callers see one kind of error. The two shapes
// tested for above must be sorted out before this call: here their base URL would be silently
// ignored.
std::expected<UrlPattern, std::string> construct(const json& arguments) {
  PatternOptions options;
  for (const auto& argument : arguments) {
    // The address comparison leaves out the first argument, which is a pattern and not options
    // when it is an object.
    if (argument.is_object() && argument.contains("ignoreCase") && &argument != &arguments[0])
      options.ignore_case = argument["ignoreCase"].get<bool>();
  }
  if (arguments.empty()) return UrlPattern::compile({}, options);
  if (arguments[0].is_object()) return UrlPattern::compile(init_from_json(arguments[0]), options);
  std::optional<std::string> base;
  if (arguments.size() >= 2 && arguments[1].is_string()) base = arguments[1].get<std::string>();
  auto init = parse_constructor_string(arguments[0].get<std::string>(), base);
  if (!init) return std::unexpected(init.error());
  return UrlPattern::compile(*init, options);
}

// Picks the exec overload by the shape of the inputs: none, an init object, a string with a base,
// or a string alone. run_test must choose in the same way, or the two calls in check_case would be
// judged on different inputs.
std::optional<MatchResult> run_exec(const UrlPattern& pattern, const json& inputs) {
  if (inputs.empty()) return pattern.exec(PatternInit{});
  if (inputs[0].is_object()) return pattern.exec(init_from_json(inputs[0]));
  if (inputs.size() >= 2)
    return pattern.exec(inputs[0].get<std::string>(), inputs[1].get<std::string>());
  return pattern.exec(inputs[0].get<std::string>());
}

// Mirrors run_exec for matches(), so a change to one needs the same change in the other.
bool run_test(const UrlPattern& pattern, const json& inputs) {
  if (inputs.empty()) return pattern.matches(PatternInit{});
  if (inputs[0].is_object()) return pattern.matches(init_from_json(inputs[0]));
  if (inputs.size() >= 2)
    return pattern.matches(inputs[0].get<std::string>(), inputs[1].get<std::string>());
  return pattern.matches(inputs[0].get<std::string>());
}

bool listed_empty(const json& entry, std::string_view component) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const auto& c : entry["exactly_empty_components"]) {
    if (c.get<std::string>() == component) return true;
  }
  return false;
}

// The getter value the suite expects when expected_obj leaves a component out.
std::string default_expected(const json& entry, std::string_view component) {
  const json& arguments = entry["pattern"];
  // Comes first because the suite's list of empty components overrides all the rules below.
  if (listed_empty(entry, component)) return "";
  const bool init = !arguments.empty() && arguments[0].is_object();
  // A component the init gives is expected back as written. An empty string does not count as
  // given here and goes on to the rules below.
  if (init && arguments[0].contains(component) &&
      !arguments[0][std::string(component)].get<std::string>().empty())
    return arguments[0][std::string(component)].get<std::string>();
  // For each component, the ones before it that cut off inheritance from the base URL. An init
  // with a hostname and a baseURL is thus expected to have "*" as its pathname, not the base's
  // path.
  static const std::map<std::string_view, std::vector<const char*>> kEarlier{
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
  if (init) {
    for (const char* earlier : kEarlier.at(component)) {
      if (arguments[0].contains(earlier)) return "*";
    }
  }
  std::optional<std::string> base;
  if (init && arguments[0].contains("baseURL")) base = arguments[0]["baseURL"].get<std::string>();
  if (!init && arguments.size() > 1 && arguments[1].is_string())
    base = arguments[1].get<std::string>();
  // Username and password are not inherited from a base, so they end up as "*".
  if (base && component != "username" && component != "password") {
    const auto url = parse(*base);
    // Returned as the expected text, so a bad base shows up as a mismatch in the report.
    if (!url) return "<base does not parse>";
    // scheme() and not protocol(), because the pattern's component has no trailing colon.
    if (component == "protocol") return url->scheme();
    if (component == "hostname") return url->hostname();
    if (component == "port") return url->port();
    if (component == "pathname") return url->pathname();
    // The getter includes the leading question mark and the pattern does not: "?q=1" becomes
    // "q=1".
    if (component == "search") return url->search().empty() ? "" : url->search().substr(1);
    if (component == "hash") return url->hash().empty() ? "" : url->hash().substr(1);
  }
  return "*";
}

// Checks one case; returns the first mismatch, or nothing when the case passes.
std::optional<std::string> check_case(const json& entry) {
  const json& arguments = entry["pattern"];
  // expected_obj is either the string "error" or an object with component strings.
  const bool expect_error = entry.contains("expected_obj") && entry["expected_obj"] == "error";
  // Must come before construct, which has no branch for these shapes and would build a pattern
  // without the base.
  if (is_init_with_separate_base(arguments) || is_options_before_base(arguments)) {
    if (expect_error) return std::nullopt;
    return "unsupported constructor shape expected to succeed";
  }
  auto pattern = construct(arguments);
  if (expect_error) {
    if (pattern) return "compiled, expected an error";
    return std::nullopt;
  }
  if (!pattern) return "compile failed: " + pattern.error();
  for (const char* component : kComponents) {
    std::string expected;
    if (entry.contains("expected_obj") && entry["expected_obj"].contains(component)) {
      expected = entry["expected_obj"][component].get<std::string>();
    } else {
      expected = default_expected(entry, component);
    }
    const std::string actual = getter(*pattern, component);
    if (actual != expected)
      return std::string(component) + " pattern is \"" + actual + "\", expected \"" + expected +
             "\"";
  }
  // Cases without this key test construction only.
  if (!entry.contains("expected_match")) return std::nullopt;
  const json& inputs = entry["inputs"];
  const json& expected_match = entry["expected_match"];
  if (expected_match == "error") {
    // exec has no overload for an init with a base either, so such an error holds by construction.
    if (is_init_with_separate_base(inputs)) return std::nullopt;
    return "exec() error case with a shape the API can express";
  }
  // expected_match is an object for a match and null for none, so its type is the expected answer
  // of matches().
  if (run_test(*pattern, inputs) != expected_match.is_object()) return "test() disagrees";
  const auto result = run_exec(*pattern, inputs);
  if (!expected_match.is_object()) {
    if (result) return "exec() matched, expected no match";
    return std::nullopt;
  }
  if (!result) return "exec() did not match";
  for (const char* component : kComponents) {
    json expected;
    if (expected_match.contains(component)) {
      expected = expected_match[component];
    } else {
      // A component left out of the expected match has empty input and, since its pattern is then
      // a bare wildcard, one group "0" holding "". Components listed as exactly empty have no
      // wildcard and so no group.
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!listed_empty(entry, component)) expected["groups"]["0"] = "";
    }
    const ComponentResult& actual = component_result(*result, component);
    if (actual.input != expected["input"].get<std::string>())
      return std::string(component) + " input \"" + actual.input + "\"";
    json groups = json::object();
    for (const auto& [name, value] : actual.groups) {
      // A group that took no part in the match is null, which must stay distinct from one that
      // matched empty text.
      groups[name] = value ? json(*value) : json(nullptr);
    }
    // Compares the whole objects, so a surplus group fails as well as a missing or wrong one.
    if (groups != expected["groups"])
      return std::string(component) + " groups " + groups.dump() + ", expected " +
             expected["groups"].dump();
  }
  return std::nullopt;
}

// Kinds the implementation refuses, each with its reason. A case is skipped when its
// pattern uses one of them; every other case must pass.
struct RefusedKind {
  const char* name;
  // The text searched is a JSON dump, in which quotes and backslashes are escaped.
  std::regex marker;  // matched against the pattern arguments' JSON text
  const char* reason;
};

const std::vector<RefusedKind>& refused_kinds() {
  // Static, so each regex is compiled once and the pointers refused_kind returns stay valid. The
  // marker looks for a parenthesis, then an opening bracket, then a second bracket, "&&" or "--"
  // before the class closes: "([a--b])" is found, "([a-b])" is not.
  static const std::vector<RefusedKind> kinds{
      {"class set notation", std::regex(R"re(\([^()"]*\[[^\]"]*(\[|&&|--))re"),
       "nested classes, \"&&\" and \"--\" inside \"[...]\" (the \"v\" flag's set notation) "
       "are not in the linear-time engine's syntax; compile() refuses them"},
  };
  return kinds;
}

const RefusedKind* refused_kind(const json& entry) {
  const std::string text = entry["pattern"].dump();
  for (const auto& kind : refused_kinds()) {
    if (std::regex_search(text, kind.marker)) return &kind;
  }
  return nullptr;
}

// A refused case must be refused at compile time, not mismatched later.
bool is_refused_at_compile(const json& entry) {
  const json& arguments = entry["pattern"];
  // These shapes cannot be written as a typed call, so they count as refused without trying.
  if (is_init_with_separate_base(arguments) || is_options_before_base(arguments)) return true;
  return !construct(arguments).has_value();
}

// The suite passes its strings through WebIDL's USVString conversion, which turns
// lone surrogates into U+FFFD; the JSON reader refuses them, so they are replaced first.
std::string replace_lone_surrogates(const std::string& text) {
  const auto unit_at = [&](std::size_t i) -> int {
    // The length test comes first, so the accesses after it stay inside the text, even when i is
    // already past the last escape.
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return std::stoi(text.substr(i + 2, 4), nullptr, 16);
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out.push_back(text[i++]);
      continue;
    }
    const int unit = unit_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = unit_at(i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += text.substr(i, 12);
        i += 12;
      } else {
        out += "\\uFFFD";
        // Steps over this one escape, because the next may itself start a valid pair.
        i += 6;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out += "\\uFFFD";
      i += 6;
    } else {
      out += text.substr(i, 2);
      i += 2;
    }
  }
  return out;
}

TEST(UrlPatternConformance, PassesEverySupportedWebPlatformTestCase) {
  std::ifstream file(std::string(VELMO_TESTDATA_DIR) + "/url/urlpatterntestdata.json");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const json cases = json::parse(replace_lone_surrogates(text));
  int passed = 0, skipped = 0, failed = 0;
  std::map<std::string, int> skipped_kinds;
  for (const auto& entry : cases) {
    if (const RefusedKind* kind = refused_kind(entry)) {
      // A skipped case has to earn it: if the pattern starts to compile, this fails and the entry
      // in refused_kinds must go.
      EXPECT_TRUE(is_refused_at_compile(entry)) << entry.dump() << " (" << kind->name << ")";
      ++skipped;
      skipped_kinds[kind->name] += 1;
      continue;
    }
    const auto mismatch = check_case(entry);
    if (!mismatch) {
      ++passed;
      continue;
    }
    ++failed;
    ADD_FAILURE() << entry.dump() << "\n  -> " << *mismatch;
  }
  // Guards against a shortened data file, since each entry adds to exactly one of the three
  // counters.
  EXPECT_EQ(passed + skipped + failed, 369);
  EXPECT_EQ(failed, 0);
  std::cout << "URL Pattern vectors: " << passed << " passed, " << skipped << " skipped, " << failed
            << " failed of " << cases.size() << "\n";
  for (const auto& [name, count] : skipped_kinds) {
    // The names in skipped_kinds come from refused_kinds(), so the search finds an entry and the
    // result can be dereferenced.
    std::cout << "  skipped " << count << " (" << name << "): "
              << std::find_if(refused_kinds().begin(), refused_kinds().end(),
                              [&](const RefusedKind& k) { return name == k.name; })
                     ->reason
              << "\n";
  }
}

}  // namespace
}  // namespace velmo::url
