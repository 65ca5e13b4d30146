// Windows Runtime event delegates as C++ callables. Unlike the engine's handlers, they are
// called on threads of the Windows Runtime's pool, so they declare themselves agile: the event
// source calls them where it is, without marshalling them back to the subscribing thread.
#pragma once

#include "shell/win32/com_callback.h"

namespace velmo::shell::win32 {

template <typename Interface, typename... Args>
using AgileDelegate = CallableObject<Interface, true, Args...>;

}  // namespace velmo::shell::win32
