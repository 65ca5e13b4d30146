// Parsing a typical page URL, and matching it against the workspace service's pattern.
#include <benchmark/benchmark.h>

#include <string>

#include "support/url/url.h"
#include "support/url/url_pattern.h"

namespace {

constexpr const char* kPageUrl = "https://app.velmo.work/mail/inbox/thread/8f3a2c?tab=all#m42";

// Search and hash are set to "*" so that a page address with a query and fragment, such as
// kPageUrl, can match. Both results are dereferenced unchecked, which relies on the constant
// pattern being valid.
velmo::url::UrlPattern service_pattern() {
  auto init = velmo::url::parse_constructor_string("https://app.velmo.work/*");
  init->search = std::string(1, '*');
  init->hash = std::string(1, '*');
  return *velmo::url::UrlPattern::compile(*init);
}

void BM_ParsePageUrl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velmo::url::parse(kPageUrl));
}
BENCHMARK(BM_ParsePageUrl);

// The non-ASCII host has to be converted to its ASCII form, work the plain page address does not
// need.
void BM_ParseInternationalHost(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velmo::url::parse("https://bücher.example/ä?q"));
}
BENCHMARK(BM_ParseInternationalHost);

// Passes the address as text, so each iteration includes parsing it.
void BM_MatchServicePattern(benchmark::State& state) {
  const auto pattern = service_pattern();
  for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(kPageUrl));
}
BENCHMARK(BM_MatchServicePattern);

// Parses the address once beforehand, which leaves only the matching in the loop.
void BM_MatchParsedUrl(benchmark::State& state) {
  const auto pattern = service_pattern();
  const auto url = velmo::url::parse(kPageUrl);
  for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(*url));
}
BENCHMARK(BM_MatchParsedUrl);

// Matching time grows linearly with the path's length.
void BM_MatchNamedGroupsLongPath(benchmark::State& state) {
  auto init = velmo::url::parse_constructor_string("https://:sub.velmo.work/:area/*/:id(\\d+)");
  const auto pattern = *velmo::url::UrlPattern::compile(*init);
  std::string url = "https://app.velmo.work/files/";
  // The run of "a" falls to the "*" part, while "files" fills area and "42" fills id. For a range
  // of 64 the path is 7 + 64 + 3 = 74 characters long.
  url.append(static_cast<std::size_t>(state.range(0)), 'a');
  url += "/42";
  for (auto _ : state) benchmark::DoNotOptimize(pattern.exec(url));
  state.SetComplexityN(state.range(0));
}
// Runs lengths from 64 to 65536 and fits the times to a linear curve.
BENCHMARK(BM_MatchNamedGroupsLongPath)->Range(64, 64 << 10)->Complexity(benchmark::oN);

// Covers parsing the constructor string as well as compiling, since service_pattern does both on
// each call.
void BM_CompileServicePattern(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(service_pattern());
}
BENCHMARK(BM_CompileServicePattern);

}  // namespace
