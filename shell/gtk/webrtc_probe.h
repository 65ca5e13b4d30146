// Whether the installed WebKitGTK has WebRTC, which decides the engine (engine_choice.h).
// Debian builds WebKitGTK without it; the engine then has no RTCPeerConnection at all. The
// cheapest reliable question is the engine's own list of its features: the preference that
// gates RTCPeerConnection ("PeerConnection") exists in a build with WebRTC only. A setting
// would not do: webkit_settings_set_enable_webrtc is kept and read back as set by any build.
// Asking needs no display and no web view, and is decided once per installed engine version,
// through the probe record in the cache folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "shell/policy/engine_probe_record.h"

namespace velmo::shell::gtk {

// The running WebKitGTK's version, "major.minor.micro".
std::string webkit_version();

// The engine's own answer, asked now.
bool webkit_has_webrtc();

// The answer for `installed`: the record at `record_file` when it was found for exactly those
// engines; otherwise `probe` runs and its answer is recorded there (written whole, then put
// in place, so a reader never sees half of it). A record that cannot be written is logged; the
// answer stands.
bool recorded_webrtc_answer(const std::filesystem::path& record_file,
                            const EngineVersions& installed,
                            const std::function<bool()>& probe = webkit_has_webrtc);

}  // namespace velmo::shell::gtk
