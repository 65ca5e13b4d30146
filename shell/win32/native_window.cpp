/*
 * Creates and runs a top-level window from a window definition, and turns its messages into the
 * callbacks of WindowEvents. create() registers the class, makes the window hidden at a default
 * size, ties it to its NativeWindow through GWLP_USERDATA, and only then sizes and places it,
 * because the DPI to scale by is known once the window exists. From then on procedure() finds the
 * object by that pointer and hands it the messages. The pointer is cleared when the window goes,
 * whichever side ends first, so that late messages get the default handling.
 */
#include "shell/win32/native_window.h"

#include <vector>

#include "content/icon_bgra.h"
#include "definition/window_attributes.h"
#include "shell/win32/wide_text.h"
#include "shell/win32/window_operations.h"

namespace velmo::shell::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"VelmoWorkspaceWindow";
constexpr DWORD kExtendedStyle = 0;

// A window that cannot be resized loses the maximize box too, so `maximizable` matters only while
// `resizable` is set.
DWORD window_style(const definition::WindowDefinition& definition) {
  DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  if (!definition.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!definition.maximizable) style &= ~WS_MAXIMIZEBOX;
  if (!definition.minimizable) style &= ~WS_MINIMIZEBOX;
  return style;
}

double scale_of(UINT dpi) { return static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI; }

// Outer size of a window whose client area is `width` by `height` logical pixels.
SIZE outer_size(double width, double height, DWORD style, UINT dpi) {
  // The content is scaled before the frame is added, since the frame has its own size at each DPI.
  // At 144 DPI the scale is 144 / 96 = 1.5.
  const auto client = definition::device_size({width, height}, scale_of(dpi));
  RECT rect{0, 0, static_cast<LONG>(client.width), static_cast<LONG>(client.height)};
  // The frame grows outwards from a client area at 0,0, so left and top come back zero or negative
  // and the size is the difference of the edges. FALSE: the window has no menu bar.
  AdjustWindowRectExForDpi(&rect, style, FALSE, kExtendedStyle, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The icon from the compiled-in RGBA pixels; CreateIcon takes BGRA and an AND mask (all
// zero: the alpha channel carries the transparency).
UniqueIcon create_icon(const content::RgbaImage& image) {
  const auto bgra = content::rgba_to_bgra(image.pixels);
  // Rounded up to 16 pixels: a width of 16 gives one word, 2 bytes, and a width of 17 gives two
  // words, 4 bytes.
  const std::size_t mask_row = ((image.width + 15) / 16) * 2;  // rows of whole 16-bit words
  const std::vector<BYTE> and_mask(mask_row * image.height, 0);
  return UniqueIcon(CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(image.width),
                               static_cast<int>(image.height), 1, 32, and_mask.data(),
                               bgra.data()));
}

void register_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour stands in for a brush here only as its index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);  // a second registration fails harmlessly
}

}  // namespace

NativeWindow::NativeWindow(const definition::WindowDefinition& definition, WindowEvents events)
    : definition_(definition), events_(std::move(events)) {}

NativeWindow::~NativeWindow() {
  if (window_ != nullptr) {
    // Cleared first, so the WM_DESTROY that DestroyWindow sends gets the default handling and the
    // destroyed event does not run on an object being deleted. The icon, a member, is released
    // after the window that shows it.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

std::expected<std::unique_ptr<NativeWindow>, std::string> NativeWindow::create(
    const definition::WindowDefinition& definition, const std::optional<content::RgbaImage>& icon,
    WindowEvents events) {
  const auto attributes = definition::window_attributes(definition);
  register_window_class(&NativeWindow::procedure);
  auto native = std::make_unique<NativeWindow>(definition, std::move(events));
  const DWORD style = window_style(definition);
  const std::wstring title = to_wide(attributes.title);
  native->window_ = CreateWindowExW(kExtendedStyle, kWindowClass, title.c_str(), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The object already exists here; with window_ null its destructor leaves Windows alone.
  if (native->window_ == nullptr) {
    return std::unexpected("cannot create the window (error " + std::to_string(GetLastError()) +
                           ")");
  }
  // Messages sent during CreateWindowExW found no pointer and got the default handling. From here
  // they reach the object, so the SetWindowPos below can already run the resized and moved events
  // before create() returns.
  SetWindowLongPtrW(native->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native.get()));

  // Size in logical pixels, scaled by the DPI of the window's monitor. Windows has chosen the
  // position (CW_USEDEFAULT) unless the definition asks for the middle of the monitor or gives
  // both coordinates.
  const UINT dpi = GetDpiForWindow(native->window_);
  const SIZE size =
      outer_size(attributes.client_size.width, attributes.client_size.height, style, dpi);
  UINT placement = SWP_NOZORDER | SWP_NOACTIVATE;
  int x = 0;
  int y = 0;
  if (definition.center) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(native->window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // Counted from the work area's own left edge, which is not 0 on every monitor. A 1200 pixel
    // window in a work area from 0 to 1920 starts at (1920 - 1200) / 2 = 360; one wider than the
    // work area starts left of it.
    x = work.left + ((work.right - work.left) - size.cx) / 2;
    y = work.top + ((work.bottom - work.top) - size.cy) / 2;
  } else if (attributes.position) {
    x = static_cast<int>(definition::device_pixels(attributes.position->x, scale_of(dpi)));
    y = static_cast<int>(definition::device_pixels(attributes.position->y, scale_of(dpi)));
  } else {
    // x and y are still 0 here and must not be applied; only the size changes.
    placement |= SWP_NOMOVE;
  }
  SetWindowPos(native->window_, nullptr, x, y, size.cx, size.cy, placement);

  // The title bar's small icon only; the large slot stays the class's (none).
  if (icon) {
    native->icon_ = create_icon(*icon);
    // A window without its icon is still usable, so a failure here is not reported.
    if (native->icon_) {
      // The window only borrows the icon; icon_ must keep it for as long as the window may draw
      // it.
      SendMessageW(native->window_, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(native->icon_.get()));
    }
  }
  return native;
}

RECT NativeWindow::client_rect() const {
  RECT rect{};
  GetClientRect(window_, &rect);
  return rect;
}

void NativeWindow::show(bool focus) {
  ShowWindow(window_, focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
  UpdateWindow(window_);
}

void NativeWindow::bring_to_front() {
  // SW_RESTORE would also shrink a maximized window to its normal size, so it is kept for the
  // minimized case.
  if (IsIconic(window_)) {
    ShowWindow(window_, SW_RESTORE);
  } else if (!IsWindowVisible(window_)) {
    ShowWindow(window_, SW_SHOW);
  }
  // Allowed because the later start handed its right to the foreground to this process.
  SetForegroundWindow(window_);
}

LRESULT CALLBACK NativeWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* native = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (native == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return native->handle_message(message, wparam, lparam);
}

LRESULT NativeWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = GetDpiForWindow(window_);
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
      // outer_size needs both sides, so a missing one goes in as 0 and its result is not used;
      // that side keeps the limit Windows filled in. The limits are for the outer window in
      // physical pixels, hence the conversion from logical client sizes at the current DPI and
      // style.
      if (definition_.min_width || definition_.min_height) {
        const SIZE min = outer_size(definition_.min_width.value_or(0),
                                    definition_.min_height.value_or(0), style, dpi);
        if (definition_.min_width) limits->ptMinTrackSize.x = min.cx;
        if (definition_.min_height) limits->ptMinTrackSize.y = min.cy;
      }
      if (definition_.max_width || definition_.max_height) {
        const SIZE max = outer_size(definition_.max_width.value_or(0),
                                    definition_.max_height.value_or(0), style, dpi);
        if (definition_.max_width) limits->ptMaxTrackSize.x = max.cx;
        if (definition_.max_height) limits->ptMaxTrackSize.y = max.cy;
      }
      return 0;
    }
    case WM_SIZE:
      if (events_.resized) events_.resized(client_rect());
      return 0;
    // WM_MOVING comes repeatedly during a drag, WM_MOVE after a change of position; both still
    // need the default handling.
    case WM_MOVE:
    case WM_MOVING:
      if (events_.moved) events_.moved();
      return DefWindowProcW(window_, message, wparam, lparam);
    case WM_SETFOCUS:
      if (events_.focused) events_.focused();
      return 0;
    case WM_ACTIVATE: {
      // The default handling gives the window the focus; the page is where the keys belong.
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      // A minimized window can be activated as well; its page must not be given the focus then.
      const bool minimized = HIWORD(wparam) != 0;
      if (LOWORD(wparam) != WA_INACTIVE && !minimized && events_.focused) events_.focused();
      return result;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      // The suggested rectangle is already scaled for the new DPI. The resulting WM_SIZE tells the
      // owner of the new client area.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY: {
      // From here on the window is gone: nothing may destroy it again.
      forget_fullscreen(window_);
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      // Moved to a local, because the callee may delete this object and events_ with it while the
      // function still runs. The cleared window_ keeps that destructor from destroying the window
      // a second time, and no member may be touched after the call.
      auto destroyed = std::move(events_.destroyed);
      if (destroyed) destroyed();  // may delete this
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace velmo::shell::win32
