// Owners of the handles the Chromium backend holds: file descriptors and main-loop sources.
#pragma once

#include <glib.h>
#include <unistd.h>

#include "support/handle/unique.h"

namespace velmo::shell::chromium {

using FileDescriptor = handle::Unique<int, &::close, -1>;

// A main-loop source that is taken off its loop when its owner goes.
inline void destroy_source(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}
using GSourcePtr = handle::Unique<GSource*, &destroy_source>;

using GErrorPtr = handle::Unique<GError*, &g_error_free>;

}  // namespace velmo::shell::chromium
