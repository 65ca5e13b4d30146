// A top-level window made from a window definition, holding one web view.
#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/rgba_image_view.h"
#include "definition/window_definition.h"
#include "shell/win32/handles.h"

namespace velmo::shell::win32 {

struct WindowEvents {
  std::function<void(const RECT& client)> resized;
  // The window took the keyboard focus or was activated: the web view should have it.
  std::function<void()> focused;
  // The window moved on the screen (the engine places its pop-ups by it).
  std::function<void()> moved;
  // The window is gone; the callee may destroy the NativeWindow from here.
  std::function<void()> destroyed;
};

class NativeWindow {
 public:
  NativeWindow(const definition::WindowDefinition& definition, WindowEvents events);
  static std::expected<std::unique_ptr<NativeWindow>, std::string> create(
      const definition::WindowDefinition& definition,
      const std::optional<content::RgbaImageView>& icon, WindowEvents events);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND handle() const { return window_; }
  RECT client_rect() const;
  void show(bool focus);
  // Restores a minimised window and makes it the foreground window.
  void bring_to_front();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  definition::WindowDefinition definition_;
  WindowEvents events_;
  HWND window_ = nullptr;
  UniqueIcon icon_;
};

}  // namespace velmo::shell::win32
