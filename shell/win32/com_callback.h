// WebView2's completion and event handlers as C++ callables. Each handler interface has one
// method, Invoke; the object lives as long as the engine holds a reference to it.
#pragma once

#include <windows.h>
// windows.h first.
#include <objidl.h>

#include <functional>
#include <utility>

#include "shell/win32/com_object.h"
#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

// `kAgile`: the object declares itself agile (IAgileObject), so that its source may call it
// on any thread without marshalling it back to the one that subscribed.
template <typename Interface, bool kAgile, typename... Args>
class CallableObject final : public ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(Args...)>;

  static ComPtr<Interface> make(const IID& iid, Function function) {
    return make_com_object<Interface, CallableObject>(iid, std::move(function));
  }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return function_ ? function_(args...) : S_OK;
  }

 private:
  template <typename Made, typename Object, typename... Args2>
  friend ComPtr<Made> make_com_object(Args2&&...);
  CallableObject(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  bool answers(REFIID iid) const override {
    return IsEqualIID(iid, iid_) || (kAgile && IsEqualIID(iid, IID_IAgileObject));
  }

  IID iid_;
  Function function_;
};

// Called where the engine calls its handlers: on the window's thread.
template <typename Interface, typename... Args>
using ComCallback = CallableObject<Interface, false, Args...>;

}  // namespace velmo::shell::win32
