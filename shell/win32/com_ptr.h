// A reference to a COM interface: handle::Counted over AddRef and Release, like every other
// reference-counted handle of the shell. `ComPtr<I>::adopt` takes over a reference the caller
// holds (a new object, an out-parameter filled through put()); `ComPtr<I>::retain` adds one of
// its own to an interface that was only lent (an event's arguments, say).
#pragma once

#include <windows.h>
// windows.h first: unknwn.h needs its types.
#include <unknwn.h>

#include "support/handle/counted.h"

namespace velmo::shell::win32 {

struct ComCount {
  template <typename Interface>
  static void ref(Interface* object) {
    object->AddRef();
  }
  template <typename Interface>
  static void unref(Interface* object) {
    object->Release();
  }
};

template <typename Interface>
using ComPtr = handle::Counted<Interface, ComCount>;

// The interface `Other` of a lent object, with a reference of its own; nothing when the object
// has no such interface (or there is no object).
template <typename Other, typename Interface>
ComPtr<Other> query(Interface* object, REFIID iid) {
  ComPtr<Other> other;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
  return other;
}
template <typename Other, typename Interface>
ComPtr<Other> query(const ComPtr<Interface>& object, REFIID iid) {
  return query<Other>(object.get(), iid);
}

}  // namespace velmo::shell::win32
