// An owned POSIX file descriptor, closed exactly once.
#pragma once

#include <unistd.h>

#include "support/handle/unique.h"

namespace velmo::shell::gtk {

using FileDescriptor = handle::Unique<int, &::close, -1>;

}  // namespace velmo::shell::gtk
