// WebView2's completion and event handlers as C++ callables. Each handler interface has one
// method, Invoke; the object lives as long as the engine holds a reference to it.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

template <typename Interface, typename... Args>
class ComCallback final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // COM objects own themselves through their reference count: the one reference made here is
  // handed to the returned ComPtr, and the last Release deletes the object.
  static ComPtr<Interface> make(const IID& iid, Function function) {
    return ComPtr<Interface>::adopt(new ComCallback(iid, std::move(function)));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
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
  ComCallback(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  IID iid_;
  Function function_;
  std::atomic<ULONG> references_{1};
};

}  // namespace velmo::shell::win32
