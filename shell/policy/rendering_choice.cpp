/*
 * Settles the choice by a fixed order of precedence: a valid override, then the render node, then
 * the GL renderer's name, and last the engine's default. The decision works on the facts handed
 * in; only has_render_node reads the machine. needs_gl_renderer repeats the first two tests of
 * choose_rendering, so the two must change together, or the name goes unread where it counts.
 */
#include "shell/policy/rendering_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace velmo::shell {
namespace {

std::string lower(std::string_view text) {
  std::string result(text);
  // The parameter is unsigned because std::tolower is undefined for the negative values a plain
  // char can hold.
  std::ranges::transform(result, result.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "software rasterizer"};
  const std::string name = lower(renderer);
  // Matches anywhere in the name, so "llvmpipe (256 bits)" counts as well.
  return std::ranges::any_of(kSoftware, [&](std::string_view word) { return name.contains(word); });
}

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  // With the error_code overloads a missing or unreadable folder ends the loop and gives false
  // instead of throwing.
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool override_decides(const std::optional<std::string>& value) {
  return value == "on" || value == "off";
}

bool needs_gl_renderer(const RenderingFacts& facts) {
  return facts.render_node && !override_decides(facts.override_value);
}

RenderingChoice choose_rendering(const RenderingFacts& facts) {
  std::string ignored;
  if (override_decides(facts.override_value)) {
    const bool on = facts.override_value == "on";
    return {on, true, std::string(kCompositingOverride) + "=" + *facts.override_value};
  }
  if (facts.override_value) {
    ignored = "; ignored " + std::string(kCompositingOverride) + "='" + *facts.override_value +
              "' (on or off)";
  }
  if (!facts.render_node) return {false, false, "no GPU render node" + ignored};
  if (facts.gl_renderer && is_software_renderer(*facts.gl_renderer)) {
    return {false, false, "software GL renderer " + *facts.gl_renderer + ignored};
  }
  // An unread name is not taken for software: the engine's default stands.
  return {true, false,
          (facts.gl_renderer ? "GL renderer " + *facts.gl_renderer : "GL renderer unknown") +
              ", engine default" + ignored};
}

}  // namespace velmo::shell
