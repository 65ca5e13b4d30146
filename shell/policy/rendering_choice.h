// Whether web views composite their pages with the GPU. Without hardware GL the engine would
// composite through a software GL renderer, which costs memory and CPU and gains nothing, so
// the machine decides; an environment variable overrides it for support cases.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

// The variable that forces the choice: "on" or "off".
inline constexpr const char* kCompositingOverride = "VELMO_ACCELERATED_COMPOSITING";

struct RenderingFacts {
  bool render_node = false;                   // a GPU render node exists
  std::optional<std::string> gl_renderer;     // the GL renderer's name, when it could be read
  std::optional<std::string> override_value;  // the override variable, when set
};

struct RenderingChoice {
  // false: accelerated compositing off; true: forced on, or the engine's default.
  bool accelerated = true;
  bool forced = false;  // the override decided
  std::string reason;   // for the debug log
};

RenderingChoice choose_rendering(const RenderingFacts& facts);

// Whether the override's value decides by itself, so the machine need not be asked.
bool override_decides(const std::optional<std::string>& value);

// Whether the choice waits for the GL renderer's name: only a machine with a render node can
// composite in hardware, and only there does the name matter.
bool needs_gl_renderer(const RenderingFacts& facts);

// A GL renderer that rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast).
bool is_software_renderer(std::string_view renderer);

// Whether `dri_folder` holds a render node (renderD*).
bool has_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace velmo::shell
