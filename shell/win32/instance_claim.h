// One instance per user on Windows: a named mutex in the session's namespace, named after the
// application identifier and the user's SID, and a message-only window through which a later
// start asks the running instance to show its window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "shell/policy/single_instance.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

class InstanceClaim {
 public:
  InstanceClaim() = default;
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;

  // On the main thread, before any window or profile is touched. When another instance of
  // this user runs, asks it to show its window and answers kHandedOver; a mutex that cannot
  // be made, or one made by another user, does not keep the user from their workspace.
  // `show_window` runs on the main thread each time a later start asks this instance to.
  InstanceVerdict claim(const std::string& identifier, std::string_view product_name,
                        std::function<void()> show_window);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  BusClaim claim_mutex(const std::wstring& name, PSID user);
  bool open_listener(const std::wstring& name);

  std::function<void()> show_window_;
  UniqueHandle mutex_;  // held for the whole run: its existence is the claim
  UniqueWindow listener_;
};

}  // namespace velmo::shell::win32
