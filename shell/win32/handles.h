// Owned plain Windows handles: kernel objects, window-system objects, COM task memory. Each kind
// is an alias of handle::Unique with its release function; a file that needs a new kind adds an
// alias here, not a deleter of its own.
#pragma once

#include <windows.h>
// windows.h first: objbase.h needs its types.
#include <objbase.h>
#include <winstring.h>

#include "support/handle/unique.h"

namespace velmo::shell::win32 {

// The release functions are wrapped: the address of a function imported from a DLL is no
// constant a template can take.
inline void close_handle(HANDLE handle) { CloseHandle(handle); }
inline void destroy_icon(HICON icon) { DestroyIcon(icon); }
inline void free_library(HMODULE module) { FreeLibrary(module); }
// A window's procedure finds its object through GWLP_USERDATA: cleared first, so that the
// messages of the window's destruction reach no object.
inline void destroy_window(HWND window) {
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}
inline void destroy_menu(HMENU menu) { DestroyMenu(menu); }  // with its submenus
inline void destroy_accelerator_table(HACCEL table) { DestroyAcceleratorTable(table); }
inline void delete_bitmap(HBITMAP bitmap) { DeleteObject(bitmap); }
inline void delete_font(HFONT font) { DeleteObject(font); }
inline void free_co_task_memory(void* memory) { CoTaskMemFree(memory); }
inline void delete_hstring(HSTRING text) { WindowsDeleteString(text); }

// A kernel object (a mutex, a process, a token); nullptr holds none.
using UniqueHandle = handle::Unique<HANDLE, &close_handle>;
using UniqueIcon = handle::Unique<HICON, &destroy_icon>;
using UniqueModule = handle::Unique<HMODULE, &free_library>;
// A window this object made and destroys (a child bar, a message-only window).
using UniqueWindow = handle::Unique<HWND, &destroy_window>;
using UniqueMenu = handle::Unique<HMENU, &destroy_menu>;
using UniqueAcceleratorTable = handle::Unique<HACCEL, &destroy_accelerator_table>;
using UniqueBitmap = handle::Unique<HBITMAP, &delete_bitmap>;
using UniqueFont = handle::Unique<HFONT, &delete_font>;
// Memory a COM call allocated for the caller (a string it returned, say).
template <typename T>
using CoTaskMemPtr = handle::Unique<T*, &free_co_task_memory>;
// A Windows Runtime string.
using HString = handle::Unique<HSTRING, &delete_hstring>;

}  // namespace velmo::shell::win32
