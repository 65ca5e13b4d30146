// Owning handles for GLib-side objects, so every reference and error is released exactly once.
// One template covers them all: an owner parameterised by the function that releases the
// object. A file that needs a new kind of handle adds an alias here, not a deleter of its own.
#pragma once

#include <glib-object.h>

#include <memory>

namespace velmo::shell::gtk {

template <typename T, auto Release>
struct ReleaseWith {
  void operator()(T* object) const noexcept {
    if (object) Release(object);
  }
};

// Owns one reference (or the whole object) and releases it with `Release`.
template <typename T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<T, Release>>;

template <typename T>
using GObjectPtr = Owned<T, &g_object_unref>;
using GErrorPtr = Owned<GError, &g_error_free>;
using GCharPtr = Owned<gchar, &g_free>;
using GBytesPtr = Owned<GBytes, &g_bytes_unref>;
using GVariantPtr = Owned<GVariant, &g_variant_unref>;

// A main-loop source (a timeout, say) that is taken off its loop when its owner goes.
inline void destroy_source(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}
using GSourcePtr = Owned<GSource, &destroy_source>;

// Takes a reference the caller owns already (a "transfer full" return value).
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}
// Adds a reference of our own to an object we were only lent.
template <typename T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace velmo::shell::gtk
