// One IUnknown for every object of the stand-in engine: reference counting and the interface
// lookup, which each class answers through find().
#pragma once

#include <windows.h>
// windows.h first: unknwn.h needs its types.
#include <unknwn.h>

#include <atomic>
#include <utility>

#include "shell/win32/com_ptr.h"
#include "tests/windows/standin/engine.h"

namespace velmo::standin {

using shell::win32::ComPtr;

template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = IsEqualIID(iid, IID_IUnknown) ? static_cast<IUnknown*>(static_cast<First*>(this))
                                         : find(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    note_reference_thread();
    return ++references_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    note_reference_thread();
    const ULONG left = --references_;
    if (left == 0) delete this;  // COM: the last reference owns the object
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  // The object as the interface asked for, or nullptr.
  virtual void* find(REFIID iid) = 0;

 private:
  std::atomic<ULONG> references_{1};
};

// A new object with its first reference held by the returned pointer.
template <typename Object, typename... Args>
ComPtr<Object> make_object(Args&&... args) {
  return ComPtr<Object>::adopt(new Object(std::forward<Args>(args)...));
}

}  // namespace velmo::standin
