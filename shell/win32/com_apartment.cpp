#include "shell/win32/com_apartment.h"

#include <windows.h>
// windows.h first: ole2.h needs its types.
#include <ole2.h>

#include <string>
#include <utility>

#include "shell/win32/hresult_text.h"

namespace velmo::shell::win32 {

std::expected<ComApartment, std::string> ComApartment::join_single_threaded() {
  // S_FALSE: the thread was in a single-threaded apartment already; it still counts one join
  // that OleUninitialize must balance.
  const HRESULT result = OleInitialize(nullptr);
  if (FAILED(result)) {
    return std::unexpected("cannot join a single-threaded COM apartment: " + hresult_text(result));
  }
  ComApartment apartment;
  apartment.joined_ = true;
  return apartment;
}

ComApartment::ComApartment(ComApartment&& other) noexcept
    : joined_(std::exchange(other.joined_, false)) {}

ComApartment::~ComApartment() {
  if (joined_) OleUninitialize();
}

}  // namespace velmo::shell::win32
