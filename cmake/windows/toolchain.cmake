# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads), linked statically
# against the universal C run time so the executable imports only Windows's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_SYSTEM_VERSION 10.0)

set(VELMO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMO_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VELMO_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELMO_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")
set(VELMO_DLLTOOL ${VELMO_MINGW_PREFIX}-dlltool)

# GCC 12 has no -mcrtdll=ucrt: a copy of its specs with the msvcrt import library swapped for
# the UCRT one does the same. Written next to the build, once per configuration. _UCRT is not
# defined: Debian's libstdc++ was compiled with the msvcrt headers, and _UCRT changes types
# it uses (mbstate_t), which breaks its locale and codecvt code.
set(velmo_specs ${CMAKE_BINARY_DIR}/ucrt.specs)
if(NOT EXISTS ${velmo_specs})
  execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpspecs OUTPUT_VARIABLE velmo_default_specs
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "-lmsvcrt" "-lucrt" velmo_ucrt_specs "${velmo_default_specs}")
  file(WRITE ${velmo_specs} "${velmo_ucrt_specs}")
endif()

set(velmo_common "-specs=${velmo_specs} -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DNTDDI_VERSION=0x0A000007 -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN")
set(CMAKE_C_FLAGS_INIT "${velmo_common}")
set(CMAKE_CXX_FLAGS_INIT "${velmo_common}")
# -static drops the libstdc++ and winpthread DLLs; with posix threads the setjmp used by the
# static run time must be the intrinsic one.
set(velmo_link "-specs=${velmo_specs} -static -Wl,--defsym,_setjmp=__intrinsic_setjmp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${velmo_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${velmo_link}")

set(CMAKE_FIND_ROOT_PATH /usr/${VELMO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Libraries cross-built by scripts/build-windows (Brotli, RE2, GoogleTest) live in one prefix.
if(VELMO_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELMO_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${VELMO_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
