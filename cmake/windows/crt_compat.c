// Debian's MinGW-w64 headers, without _UCRT, declare _snprintf as imported from msvcrt.dll;
// the universal C run time exports no such function. Code built with those headers (RE2's
// string helpers) finds it here, as a call to the standard vsnprintf. scripts/build-windows
// adds it to RE2's archive.
#include <stdarg.h>
#include <stdio.h>

static int __cdecl velmo_snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = vsnprintf(buffer, count, format, arguments);
  va_end(arguments);
  return written;
}

int(__cdecl* __imp__snprintf)(char*, size_t, const char*, ...) = velmo_snprintf;
