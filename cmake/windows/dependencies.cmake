# Windows build: the libraries of the platform-neutral code as the targets the Linux build gets
# from Debian's packages. Brotli, RE2 and GoogleTest come cross-built from VELMO_WINDOWS_DEPS;
# the SDK headers from the NuGet packages restored into VELMO_WINDOWS_NUGET.
set(VELMO_WINDOWS_NUGET "" CACHE PATH "Folder the Windows SDK NuGet packages were restored into")
if(NOT IS_DIRECTORY "${VELMO_WINDOWS_NUGET}")
  message(FATAL_ERROR "VELMO_WINDOWS_NUGET must name the restored NuGet packages (scripts/build-windows)")
endif()
set(velmo_windows_include ${CMAKE_BINARY_DIR}/windows-include)
# Everything links statically: never pick an import library of a DLL we do not ship.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# velmo_nuget_path(<variable> <glob below the packages folder>): the one match, or a clear error.
function(velmo_nuget_path variable pattern)
  file(GLOB matches "${VELMO_WINDOWS_NUGET}/${pattern}")
  list(LENGTH matches count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected one ${pattern} in ${VELMO_WINDOWS_NUGET}, found ${count}")
  endif()
  set(${variable} ${matches} PARENT_SCOPE)
endfunction()

# nlohmann-json is header-only: Debian's headers, with nothing else of /usr/include in sight.
file(MAKE_DIRECTORY ${velmo_windows_include}/json)
file(CREATE_LINK /usr/include/nlohmann ${velmo_windows_include}/json/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${velmo_windows_include}/json)

# ICU: Windows's own icu.dll through the SDK's combined header and an import library made from
# the list of functions we call. The <unicode/...> headers the code includes forward to it.
velmo_nuget_path(velmo_icu_header "microsoft.windows.sdk.cpp/*/c/Include/*/um/icu.h")
file(COPY ${velmo_icu_header} DESTINATION ${velmo_windows_include}/icu)
foreach(header uchar uidna ustring)
  file(WRITE ${velmo_windows_include}/icu/unicode/${header}.h
       "#pragma once\n// Windows: ICU's C API from the system's icu.dll.\n"
       "#ifndef NTDDI_WIN11_ZN\n#define NTDDI_WIN11_ZN 0x0A00000E\n#endif\n#include <icu.h>\n")
endforeach()
set(velmo_icu_import ${CMAKE_BINARY_DIR}/windows-lib/libicu.a)
add_custom_command(
  OUTPUT ${velmo_icu_import}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows-lib
  COMMAND ${VELMO_DLLTOOL} --input-def ${CMAKE_CURRENT_LIST_DIR}/icu.def
          --output-lib ${velmo_icu_import} --dllname icu.dll
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icu.def
  COMMENT "Import library for icu.dll"
  VERBATIM)
add_custom_target(velmo_icu_import_library DEPENDS ${velmo_icu_import})
add_library(ICU::uc STATIC IMPORTED)
set_target_properties(ICU::uc PROPERTIES IMPORTED_LOCATION ${velmo_icu_import})
target_include_directories(ICU::uc SYSTEM INTERFACE ${velmo_windows_include}/icu)
add_dependencies(ICU::uc velmo_icu_import_library)

# WebView2 and the WinRT ABI headers, for shell/win32 only.
velmo_nuget_path(velmo_webview2_include "microsoft.web.webview2/*/build/native/include")
velmo_nuget_path(velmo_webview2_loader "microsoft.web.webview2/*/build/native/x64/WebView2Loader.dll")
# WebView2.h includes "EventToken.h"; MinGW-w64 names it eventtoken.h.
file(WRITE ${velmo_windows_include}/webview2/EventToken.h "#pragma once\n#include <eventtoken.h>\n")
add_library(velmo_webview2_sdk INTERFACE)
target_include_directories(velmo_webview2_sdk SYSTEM INTERFACE
  ${velmo_webview2_include} ${velmo_windows_include}/webview2)

# Tests and build-time tools run under Wine (tests/windows/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/windows/wine-run ${CMAKE_BINARY_DIR})

# Brotli's static libraries need their common part after both of them.
find_library(VELMO_BROTLI_COMMON brotlicommon REQUIRED)
set_property(TARGET PkgConfig::BROTLI APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${VELMO_BROTLI_COMMON})

# GCC 12 reports a false -Wrestrict inside std::string concatenation at -O3 (GCC bug 105651).
add_compile_options(-Wno-restrict)
