/*
 * Picks the engine in a fixed order: a recognised override first, then WebKitGTK if it has WebRTC,
 * then chromium if installed, then WebKitGTK again. Callers can ask needs_webrtc_probe before
 * choose_engine, and both read the override through engine_named, so they agree on which values
 * count.
 */
#include "shell/policy/engine_choice.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kWebKitGtkName = "webkitgtk";
constexpr std::string_view kChromiumName = "chromium";

// The match is exact and case-sensitive: "Chromium" or an empty value gives nullopt, just as an
// unset variable does.
std::optional<Engine> engine_named(const std::optional<std::string>& value) {
  if (value == kWebKitGtkName) return Engine::kWebKitGtk;
  if (value == kChromiumName) return Engine::kChromium;
  return std::nullopt;
}

std::string override_text(std::string_view value) {
  return std::string(kEngineOverride) + "=" + std::string(value);
}

}  // namespace

std::string_view engine_name(Engine engine) {
  return engine == Engine::kChromium ? kChromiumName : kWebKitGtkName;
}

// An unknown override decides nothing, so it still leaves the probe needed when chromium is
// installed.
bool needs_webrtc_probe(const EngineFacts& facts) {
  return !engine_named(facts.override_value) && facts.chromium_installed;
}

EngineChoice choose_engine(const EngineFacts& facts) {
  if (const auto forced = engine_named(facts.override_value)) {
    if (*forced == Engine::kChromium && !facts.chromium_installed) {
      const std::string problem =
          override_text(*facts.override_value) + " but chromium is not installed";
      // Not marked as forced, since the engine that runs is not the one asked for.
      return {Engine::kWebKitGtk, false, problem + "; WebKitGTK runs", problem};
    }
    return {*forced, true, override_text(*facts.override_value), std::nullopt};
  }
  std::optional<std::string> problem;
  std::string ignored;
  if (facts.override_value) {
    // For "firefox" this reads: unknown VELMO_ENGINE='firefox' (webkitgtk or chromium).
    problem = "unknown " + override_text("'" + *facts.override_value + "'") + " (" +
              std::string(kWebKitGtkName) + " or " + std::string(kChromiumName) + ")";
    ignored = "; ignored " + *problem;
  }
  if (facts.webkit_has_webrtc) {
    return {Engine::kWebKitGtk, false, "WebKitGTK has WebRTC" + ignored, problem};
  }
  if (!facts.chromium_installed) {
    return {Engine::kWebKitGtk, false,
            "WebKitGTK has no WebRTC and chromium is not installed: calls cannot work" + ignored,
            problem};
  }
  return {Engine::kChromium, false, "WebKitGTK has no WebRTC and chromium is installed" + ignored,
          problem};
}

}  // namespace velmo::shell
