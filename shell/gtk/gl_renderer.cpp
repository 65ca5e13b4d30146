/*
 * Asks the GL driver for its renderer name without opening a window. A probe object sets up a
 * display and a context step by step and stops at the first step that fails; its destructor undoes
 * just the steps that succeeded. The name is read while the probe lives, because glGetString needs
 * a current context.
 */
#include "shell/gtk/gl_renderer.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

namespace velmo::shell::gtk {
namespace {

// Compares whole names in the space-separated list, since a substring search would also accept a
// longer name. With EGL_NO_DISPLAY the list is that of the client library, and null means it has
// none.
bool has_extension(EGLDisplay display, std::string_view name) {
  const char* list = eglQueryString(display, EGL_EXTENSIONS);
  if (list == nullptr) return false;
  const std::string_view extensions(list);
  for (std::size_t start = 0; start < extensions.size();) {
    // After the last name find() gives npos, which the cap turns into the list's end; start then
    // passes it and the loop ends.
    const std::size_t end = std::min(extensions.find(' ', start), extensions.size());
    if (extensions.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

// An initialised display and, once made, a current context; both released on scope exit.
class EglProbe {
 public:
  EglProbe() {
    // Every entry point is checked first: the dispatch library aborts on a missing one.
    if (!has_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base") ||
        !has_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
      return;
    }
    display_ =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) return;
    if (!eglInitialize(display_, nullptr, nullptr)) {
      // Keeps the destructor from terminating a display that was never initialised.
      display_ = EGL_NO_DISPLAY;
      return;
    }
    // The context is created without a config and made current without a surface; each needs its
    // extension.
    if (!has_extension(display_, "EGL_KHR_no_config_context") ||
        !has_extension(display_, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API)) {
      return;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ != EGL_NO_CONTEXT &&
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      current_ = true;
    }
  }
  ~EglProbe() {
    // A context that is still current would only be marked for deletion, so it is let go first.
    if (current_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
  }
  EglProbe(const EglProbe&) = delete;
  EglProbe& operator=(const EglProbe&) = delete;

  bool current() const { return current_; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool current_ = false;
};

}  // namespace

std::optional<std::string> read_gl_renderer() {
  const EglProbe probe;
  if (!probe.current()) return std::nullopt;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr) return std::nullopt;
  return std::string(renderer);
}

}  // namespace velmo::shell::gtk
