// Which web engine runs the Linux windows. Calls need WebRTC, which Debian's WebKitGTK may be
// built without; Debian's chromium has it and gets security updates in stable. So Chromium
// runs when the installed WebKitGTK lacks WebRTC and chromium is installed, else WebKitGTK;
// an environment variable overrides the machine for support cases.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

// The variable that forces the engine: "webkitgtk" or "chromium".
inline constexpr const char* kEngineOverride = "VELMO_ENGINE";

enum class Engine { kWebKitGtk, kChromium };

// The engine's name as the override spells it and the log shows it.
std::string_view engine_name(Engine engine);

struct EngineFacts {
  std::optional<std::string> override_value;  // the override variable, when set
  bool webkit_has_webrtc = false;             // the installed WebKitGTK offers RTCPeerConnection
  bool chromium_installed = false;            // a chromium executable was found
};

struct EngineChoice {
  Engine engine = Engine::kWebKitGtk;
  bool forced = false;  // the override decided
  std::string reason;   // for the log: which engine runs and why
  // Set when the override was not honoured as written (an unknown value, or chromium asked
  // for and missing): the log shows it as a warning.
  std::optional<std::string> problem;
};

EngineChoice choose_engine(const EngineFacts& facts);

// Whether the choice needs to know if WebKitGTK has WebRTC: not when the override decides,
// and not when chromium is missing (WebKitGTK runs either way). The probe is what costs time.
bool needs_webrtc_probe(const EngineFacts& facts);

}  // namespace velmo::shell
