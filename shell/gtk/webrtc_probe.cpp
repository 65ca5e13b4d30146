/*
 * Answers from a small record on disk whether the engine has WebRTC, and runs the probe only when
 * that record does not fit the installed versions. A record that is missing, too large or not
 * readable in full counts as no record. A fresh answer goes back to the caller whether or not it
 * could be stored.
 */
#include "shell/gtk/webrtc_probe.h"

#include <webkit2/webkit2.h>

#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// The identifier of the preference behind RTCPeerConnection in WebKit's feature list.
constexpr std::string_view kPeerConnectionFeature = "PeerConnection";

std::optional<EngineProbeRecord> read_record(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The size is also the length of the buffer below, so a file over the limit is turned down
  // before anything is allocated for it.
  if (error || size > kMaxRecordSize) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text(size, '\0');
  // Reading fewer than `size` bytes sets the stream's fail state, so a file that shrank since it
  // was measured gives no record.
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return parse_record(text);
}

bool write_record(const std::filesystem::path& file, const EngineProbeRecord& record) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  auto partial = file;
  partial += ".partial";
  {
    // The inner scope closes the stream before the rename. If the folder could not be made, the
    // stream does not open and the flush reports it.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << record_text(record);
    if (!out.flush()) return false;
  }
  std::filesystem::rename(partial, file, error);
  if (error) std::filesystem::remove(partial, error);
  return !error;
}

}  // namespace

std::string webkit_version() {
  return std::to_string(webkit_get_major_version()) + "." +
         std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

bool webkit_has_webrtc() {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; !found && i < webkit_feature_list_get_length(features); ++i) {
    const char* identifier = webkit_feature_get_identifier(webkit_feature_list_get(features, i));
    // The string_view makes this a comparison of text, not of pointers; null is tested first
    // because a string_view must not be built from it.
    found = identifier && identifier == kPeerConnectionFeature;
  }
  webkit_feature_list_unref(features);
  return found;
}

bool recorded_webrtc_answer(const std::filesystem::path& record_file,
                            const EngineVersions& installed, const std::function<bool()>& probe) {
  const auto stored = read_record(record_file);
  // Reading `stored` without a test relies on kReuse being the answer only when there is a record.
  if (reuse_or_probe(stored, installed) == ProbeDecision::kReuse) return stored->webkit_has_webrtc;
  const EngineProbeRecord found{installed, probe()};
  if (!write_record(record_file, found)) {
    log::warning("cannot keep the engine probe's answer in " + record_file.string() +
                 "; the engine is probed again at the next start");
  }
  return found.webkit_has_webrtc;
}

}  // namespace velmo::shell::gtk
