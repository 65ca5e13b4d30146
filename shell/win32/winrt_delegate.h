// Windows Runtime event delegates as C++ callables. Unlike the engine's handlers, they are
// called on threads of the Windows Runtime's pool, so they declare themselves agile: the event
// source calls them where it is, without marshalling them back to the subscribing thread.
#pragma once

#include <windows.h>
// windows.h first.
#include <objidl.h>

#include <atomic>
#include <functional>
#include <utility>

#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

template <typename Interface, typename... Args>
class AgileDelegate final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // The one reference made here goes to the returned ComPtr; the last Release deletes it.
  static ComPtr<Interface> make(const IID& iid, Function function) {
    return ComPtr<Interface>::adopt(new AgileDelegate(iid, std::move(function)));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAgileObject) ||
        IsEqualIID(iid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return function_ ? function_(args...) : S_OK;
  }

 private:
  AgileDelegate(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  IID iid_;
  Function function_;
  std::atomic<ULONG> references_{1};
};

}  // namespace velmo::shell::win32
