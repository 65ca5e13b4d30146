// Owning handles for GLib-side objects, so every reference and allocation is released exactly
// once: reference-counted kinds through handle::Counted, plain ones through handle::Unique,
// one alias per kind. A file that needs a new kind adds an alias, not a deleter of its own.
#pragma once

#include <glib-object.h>

#include "support/handle/counted.h"
#include "support/handle/unique.h"

namespace velmo::shell::gtk {

// Reference-counted kinds.
template <typename T>
using GObjectPtr = handle::Counted<T, handle::CountWith<&g_object_ref, &g_object_unref>>;
using GBytesPtr = handle::Counted<GBytes, handle::CountWith<&g_bytes_ref, &g_bytes_unref>>;
using GVariantPtr = handle::Counted<GVariant, handle::CountWith<&g_variant_ref, &g_variant_unref>>;

// Plain kinds.
using GErrorPtr = handle::Unique<GError*, &g_error_free>;
using GCharPtr = handle::Unique<gchar*, &g_free>;
// A list whose items are lent (the children of a container, say): only the links are freed.
using GListPtr = handle::Unique<GList*, &g_list_free>;
// A list of strings it owns, freed with the list.
inline void free_string_list(GList* list) { g_list_free_full(list, &g_free); }
using GStringListPtr = handle::Unique<GList*, &free_string_list>;
// A main-loop source (a timeout, say) that is taken off its loop when its owner goes.
inline void destroy_source(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}
using GSourcePtr = handle::Unique<GSource*, &destroy_source>;

// Which alias holds a reference to a T: a GObject unless a kind says otherwise.
template <typename T>
struct CountedKind {
  using Ptr = GObjectPtr<T>;
};
template <>
struct CountedKind<GBytes> {
  using Ptr = GBytesPtr;
};
template <>
struct CountedKind<GVariant> {
  using Ptr = GVariantPtr;
};

// Takes a reference the caller owns already (a "transfer full" return value).
template <typename T>
[[nodiscard]] typename CountedKind<T>::Ptr adopt(T* object) {
  return CountedKind<T>::Ptr::adopt(object);
}
// Adds a reference of our own to an object we were only lent.
template <typename T>
[[nodiscard]] typename CountedKind<T>::Ptr retain(T* object) {
  return CountedKind<T>::Ptr::retain(object);
}

}  // namespace velmo::shell::gtk
