// The running Windows's version, as the kernel reports it (not the compatibility-shimmed one).
#pragma once

namespace velmo::shell::win32 {

// Major version (10 on Windows 10 and 11); 0 when it cannot be read.
unsigned windows_major_version();

}  // namespace velmo::shell::win32
