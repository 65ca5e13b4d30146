// The name of the GL renderer this machine gives a new context ("llvmpipe (LLVM ...)" when GL
// runs on the CPU), read through a surfaceless EGL display; none when there is no usable EGL.
#pragma once

#include <optional>
#include <string>

namespace velmo::shell::gtk {

std::optional<std::string> read_gl_renderer();

}  // namespace velmo::shell::gtk
