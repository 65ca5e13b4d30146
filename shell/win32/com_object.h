// The one IUnknown of every COM object the shell implements: the reference count and the
// interface look-up. A class derives from ComObject<Interface>, says which interface ids it
// answers besides IUnknown, and is made with make_com_object.
#pragma once

#include <windows.h>
// windows.h first: unknwn.h needs its types.
#include <unknwn.h>

#include <atomic>
#include <utility>

#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

template <typename Interface>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !answers(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;  // COM: the last reference owns the object
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 private:
  // Whether the object is reached as `iid` (through the same pointer: Interface and the
  // interfaces it derives from, or markers such as IAgileObject).
  virtual bool answers(REFIID iid) const = 0;

  std::atomic<ULONG> references_{1};  // the one reference make_com_object hands out
};

// A new object, its first reference held by the returned pointer: COM objects own themselves
// through their count, and the last Release deletes them.
template <typename Interface, typename Object, typename... Args>
ComPtr<Interface> make_com_object(Args&&... args) {
  return ComPtr<Interface>::adopt(new Object(std::forward<Args>(args)...));
}

}  // namespace velmo::shell::win32
