// The owner of a plain handle: a file descriptor, a kernel or window-system handle, a block of
// memory. Exactly one owner at a time, which gives the handle back with `Release` once; a
// platform names one alias per kind of handle instead of writing a deleter of its own.
#pragma once

#include <type_traits>
#include <utility>

namespace velmo::handle {

// `Empty` is the value that holds nothing (nullptr for pointers, -1 for file descriptors).
template <typename Handle, auto Release, Handle Empty = Handle{}>
class Unique {
 public:
  Unique() = default;
  Unique(std::nullptr_t) requires std::is_pointer_v<Handle> {}
  // Takes over a handle the caller owns.
  explicit Unique(Handle handle) noexcept : handle_(handle) {}
  Unique(Unique&& other) noexcept : handle_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  Handle get() const noexcept { return handle_; }
  bool valid() const noexcept { return handle_ != Empty; }
  explicit operator bool() const noexcept { return valid(); }
  auto operator->() const noexcept requires std::is_pointer_v<Handle> &&
      (!std::is_void_v<std::remove_pointer_t<Handle>>) {
    return handle_;
  }

  // Gives up ownership without releasing: the caller (or the function it is passed to) owns
  // the handle now.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Empty); }
  // Releases what is held and takes over `handle` (none by default).
  void reset(Handle handle = Empty) noexcept {
    if (const Handle old = std::exchange(handle_, handle); old != Empty) (void)Release(old);
  }
  // For out-parameters that hand over a handle: releases what is held and lends the slot.
  Handle* put() noexcept {
    reset();
    return &handle_;
  }

 private:
  Handle handle_ = Empty;
};

}  // namespace velmo::handle
