// A reference to a reference-counted object (a GObject, a boxed GLib type, a COM interface):
// each owner holds one reference, given back with `Count::unref`; a copy takes one more with
// `Count::ref`.
// A raw pointer comes in only by name, so every call site shows the transfer:
// `adopt` takes over a reference the caller already holds (a "transfer full" return value, a
// new object), `retain` adds one of its own to an object that was only lent.
#pragma once

#include <cstddef>
#include <utility>

namespace velmo::handle {

// The count of objects whose ref and unref are plain functions (g_object_ref, g_bytes_unref).
// `Count` is a type rather than two function pointers so that a count may also be a member
// template (COM's AddRef), instantiated only where a reference moves: the object's type may
// still be incomplete where the holder is declared.
template <auto Ref, auto Unref>
struct CountWith {
  template <typename T>
  static void ref(T* object) {
    (void)Ref(object);
  }
  template <typename T>
  static void unref(T* object) {
    (void)Unref(object);
  }
};

template <typename T, typename Count>
class Counted {
 public:
  Counted() = default;
  Counted(std::nullptr_t) {}

  [[nodiscard]] static Counted adopt(T* object) noexcept {
    Counted owned;
    owned.object_ = object;
    return owned;
  }
  [[nodiscard]] static Counted retain(T* object) noexcept {
    if (object) Count::ref(object);
    return adopt(object);
  }

  Counted(const Counted& other) noexcept : object_(other.object_) {
    if (object_) Count::ref(object_);
  }
  Counted(Counted&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Counted& operator=(Counted other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Counted() { reset(); }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  friend bool operator==(const Counted& a, const Counted& b) noexcept {
    return a.object_ == b.object_;
  }
  friend bool operator==(const Counted& a, std::nullptr_t) noexcept { return !a; }

  // Gives up the reference without releasing it: the caller (or the function it is passed to,
  // as "transfer full") owns it now.
  [[nodiscard]] T* release() noexcept { return std::exchange(object_, nullptr); }
  void reset() noexcept {
    if (T* old = std::exchange(object_, nullptr)) Count::unref(old);
  }
  // For out-parameters that hand over a reference: releases what is held and lends the slot.
  T** put() noexcept {
    reset();
    return &object_;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace velmo::handle
