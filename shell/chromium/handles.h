// Owners of the handles the Chromium backend holds: GObjects, file descriptors, main-loop
// sources and GErrors.
#pragma once

#include <glib-object.h>
#include <unistd.h>

#include "support/handle/counted.h"
#include "support/handle/unique.h"

namespace velmo::shell::chromium {

template <typename T>
using GObjectPtr = handle::Counted<T, handle::CountWith<&g_object_ref, &g_object_unref>>;

using FileDescriptor = handle::Unique<int, &::close, -1>;

// A main-loop source that is taken off its loop when its owner goes.
inline void destroy_source(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}
using GSourcePtr = handle::Unique<GSource*, &destroy_source>;

using GErrorPtr = handle::Unique<GError*, &g_error_free>;
using GCharPtr = handle::Unique<gchar*, &g_free>;

}  // namespace velmo::shell::chromium
