/*
 * Turns a probe result into four lines of text and back, and decides whether a stored result still
 * applies. record_text and parse_record must change together: same line order, same keys, each
 * line ended by a newline. A change of form needs a new kFormat, so that older records read as
 * none.
 */
#include "shell/policy/engine_probe_record.h"

#include <algorithm>
#include <array>

namespace velmo::shell {
namespace {

constexpr std::string_view kFormat = "velmo-engine-probe 1";
constexpr std::string_view kNoChromium = "-";

// A version is one printable word: nothing that could break the line format.
bool valid_version(std::string_view version) {
  // The range check also refuses spaces, line breaks and bytes outside ASCII.
  return !version.empty() && version.size() <= 256 &&
         std::ranges::all_of(version, [](char c) { return c > ' ' && c < 0x7f; });
}

// Splits "key value" lines; the text must end with a newline and hold exactly `lines` lines.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> split_lines(std::string_view text) {
  // The pieces are views into the caller's text, so they must not outlive it.
  std::array<std::string_view, N> lines;
  for (auto& line : lines) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  // Text left after the last line, even a blank line, makes the whole record invalid.
  if (!text.empty()) return std::nullopt;
  return lines;
}

std::optional<std::string_view> value_of(std::string_view line, std::string_view key) {
  // The size check comes before the index, and the space must follow directly, so the key
  // "chromium" does not match "chromium2 1".
  if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

}  // namespace

ProbeDecision reuse_or_probe(const std::optional<EngineProbeRecord>& stored,
                             const EngineVersions& current) {
  return stored && stored->versions == current ? ProbeDecision::kReuse : ProbeDecision::kProbeAgain;
}

std::string record_text(const EngineProbeRecord& record) {
  std::string text(kFormat);
  // Versions are written unchecked; one with a space in it, such as "2.4 beta", is refused by
  // parse_record and leads to a new probe.
  text += "\nwebkitgtk " + record.versions.webkit;
  text += "\nchromium " + record.versions.chromium.value_or(std::string(kNoChromium));
  text += record.webkit_has_webrtc ? "\nwebrtc yes\n" : "\nwebrtc no\n";
  return text;
}

std::optional<EngineProbeRecord> parse_record(std::string_view text) {
  if (text.size() > kMaxRecordSize) return std::nullopt;
  const auto lines = split_lines<4>(text);
  if (!lines || (*lines)[0] != kFormat) return std::nullopt;
  const auto webkit = value_of((*lines)[1], "webkitgtk");
  const auto chromium = value_of((*lines)[2], "chromium");
  const auto webrtc = value_of((*lines)[3], "webrtc");
  if (!webkit || !valid_version(*webkit) || !chromium || !valid_version(*chromium) || !webrtc ||
      (*webrtc != "yes" && *webrtc != "no")) {
    return std::nullopt;
  }
  EngineProbeRecord record;
  record.versions.webkit = std::string(*webkit);
  // "-" passes valid_version like any other word, and only here becomes an absent chromium.
  if (*chromium != kNoChromium) record.versions.chromium = std::string(*chromium);
  record.webkit_has_webrtc = *webrtc == "yes";
  return record;
}

}  // namespace velmo::shell
