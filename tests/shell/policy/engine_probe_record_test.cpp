/*
 * Checks the stored answer of an earlier WebRTC probe and when it may stand in for a new one. A
 * record holds the engine versions it was made with and the answer; it is written as text, read
 * back strictly, and then compared with the versions installed now. Text that does not fit the
 * form reads as no record, and no record means probing again. A damaged record therefore costs a
 * probe and does not give a wrong answer.
 */
#include "shell/policy/engine_probe_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo::shell {
namespace {

// The WebKitGTK version comes first, then chromium's, which may be missing.
const EngineVersions kInstalled{"2.54.0", "143.0.7499.169"};

// Both versions must be equal, down to the last part: 143.0.7499.169 and 143.0.7499.192 already
// differ. A missing chromium is compared like a version, so installing or removing it calls for a
// new probe, while missing both times is a match.
TEST(EngineProbeRecord, ReusedOnlyForTheSameInstalledVersions) {
  // A stored "no" is reused just like a "yes"; the answer has no part in the decision.
  const EngineProbeRecord stored{kInstalled, false};
  const struct {
    const char* meaning;
    std::optional<EngineProbeRecord> stored;
    EngineVersions current;
    ProbeDecision decision;
  } cases[] = {
      {"same versions: reuse", stored, kInstalled, ProbeDecision::kReuse},
      {"no record: probe", std::nullopt, kInstalled, ProbeDecision::kProbeAgain},
      {"WebKitGTK updated: probe",
       stored,
       {"2.54.1", kInstalled.chromium},
       ProbeDecision::kProbeAgain},
      {"chromium updated: probe",
       stored,
       {kInstalled.webkit, "143.0.7499.192"},
       ProbeDecision::kProbeAgain},
      {"chromium removed: probe",
       stored,
       {kInstalled.webkit, std::nullopt},
       ProbeDecision::kProbeAgain},
      {"chromium installed since: probe", EngineProbeRecord{{"2.54.0", std::nullopt}, true},
       kInstalled, ProbeDecision::kProbeAgain},
      {"no chromium then and now: reuse",
       EngineProbeRecord{{"2.54.0", std::nullopt}, true},
       {"2.54.0", std::nullopt},
       ProbeDecision::kReuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reuse_or_probe(c.stored, c.current), c.decision) << c.meaning;
  }
}

// Covers both answers and a missing chromium, which must come back as missing and not as some
// version text.
TEST(EngineProbeRecord, StoredTextReadsBackAsTheSameRecord) {
  const EngineProbeRecord records[] = {
      {kInstalled, false},
      {kInstalled, true},
      {{"2.50.6", std::nullopt}, true},
  };
  for (const auto& record : records) {
    const auto text = record_text(record);
    EXPECT_EQ(parse_record(text), record) << text;
  }
}

TEST(EngineProbeRecord, AnythingButTheExactFormReadsAsNone) {
  // Starting from a text the writer made itself keeps the damaged copies wrong only in the way
  // their row names.
  const std::string good = record_text({kInstalled, true});
  // The texts are std::string and the NUL is added as a string of length one, because a plain
  // literal would end at the NUL when converted.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"another format", "velmo-engine-probe 2\nwebkitgtk 2.54.0\nchromium -\nwebrtc yes\n"},
      {"cut short", good.substr(0, good.size() - 5)},
      {"no final newline", good.substr(0, good.size() - 1)},
      {"a line more", good + "extra 1\n"},
      {"webrtc neither yes nor no",
       "velmo-engine-probe 1\nwebkitgtk 2.54.0\nchromium -\nwebrtc maybe\n"},
      {"lines out of order", "velmo-engine-probe 1\nchromium -\nwebkitgtk 2.54.0\nwebrtc yes\n"},
      {"empty version", "velmo-engine-probe 1\nwebkitgtk \nchromium -\nwebrtc yes\n"},
      {"version with a space", "velmo-engine-probe 1\nwebkitgtk 2.54 0\nchromium -\nwebrtc no\n"},
      {"carriage return", "velmo-engine-probe 1\r\nwebkitgtk 2.54.0\nchromium -\nwebrtc no\n"},
      {"key glued to value", "velmo-engine-probe 1\nwebkitgtk2.54.0\nchromium -\nwebrtc no\n"},
      {"NUL in a version", "velmo-engine-probe 1\nwebkitgtk 2.54" + std::string(1, '\0') +
                               ".0\nchromium -\nwebrtc no\n"},
      {"oversized", good + std::string(kMaxRecordSize, 'x')},
  };
  for (const auto& [meaning, text] : cases) {
    EXPECT_EQ(parse_record(text), std::nullopt) << meaning;
  }
}

// The text may read back as nothing or as a record with other versions. Both are accepted, as long
// as the answer is not reused for the odd version.
TEST(EngineProbeRecord, AVersionTheFormCannotHoldIsProbedAgainNotMisread) {
  // A version with a newline would otherwise forge the lines after it.
  const EngineProbeRecord odd{{"2.54.0\nwebrtc yes", std::nullopt}, false};
  const auto read = parse_record(record_text(odd));
  EXPECT_EQ(reuse_or_probe(read, odd.versions), ProbeDecision::kProbeAgain);
}

}  // namespace
}  // namespace velmo::shell
