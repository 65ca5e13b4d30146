// The calling thread's membership of a single-threaded COM apartment. The web view engine must
// be created and called on such a thread (it refuses others), and OLE's drag and drop and
// clipboard, which the engine's host window uses, need OLE initialised there too.
#pragma once

#include <expected>
#include <string>

namespace velmo::shell::win32 {

class ComApartment {
 public:
  // Joins the thread to a single-threaded apartment; an error when the thread is already in a
  // multithreaded one.
  static std::expected<ComApartment, std::string> join_single_threaded();

  ComApartment(ComApartment&& other) noexcept;
  ComApartment& operator=(ComApartment&&) = delete;
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // Leaves the apartment: every COM object of the thread must be released by then.
  ~ComApartment();

 private:
  ComApartment() = default;
  bool joined_ = false;
};

}  // namespace velmo::shell::win32
