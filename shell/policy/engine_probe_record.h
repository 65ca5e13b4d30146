// Whether the installed WebKitGTK has WebRTC is found by probing the engine, which costs
// start-up time; the answer only changes when an engine is installed, removed or updated. So
// the answer is stored with the versions it was found for, and a start reuses it while those
// versions are still the installed ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

// What is installed now. The versions are opaque text to compare (the engines' own version
// strings); absent chromium means none is installed.
struct EngineVersions {
  std::string webkit;
  std::optional<std::string> chromium;
  friend bool operator==(const EngineVersions&, const EngineVersions&) = default;
};

// One probe's result and what it was found for.
struct EngineProbeRecord {
  EngineVersions versions;
  bool webkit_has_webrtc = false;
  friend bool operator==(const EngineProbeRecord&, const EngineProbeRecord&) = default;
};

enum class ProbeDecision {
  kReuse,       // the stored result was found for exactly the installed engines
  kProbeAgain,  // no record, an unreadable one, or another engine version is installed
};

ProbeDecision reuse_or_probe(const std::optional<EngineProbeRecord>& stored,
                             const EngineVersions& current);

// The record as stored in the application's cache folder, and read back. A record that is not
// exactly in this form (another format, a damaged or oversized file) reads as none, so the
// engine is probed again rather than trusted on a guess.
std::string record_text(const EngineProbeRecord& record);
std::optional<EngineProbeRecord> parse_record(std::string_view text);

// Larger stored text is not read at all.
inline constexpr std::size_t kMaxRecordSize = 4096;

}  // namespace velmo::shell
