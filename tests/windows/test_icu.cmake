# Wine has no icu.dll. The tests run against a stand-in: ICU's common library built from
# Debian's ICU sources (the release Windows's own icu.dll follows), exporting the C API under the
# plain names icu.dll uses, with ICU's prebuilt data file beside it.
set(VELMO_WINDOWS_ICU_SOURCE "" CACHE PATH "Debian's ICU sources, for the stand-in icu.dll under Wine")
if(NOT EXISTS "${VELMO_WINDOWS_ICU_SOURCE}/source/common/uts46.cpp")
  message(FATAL_ERROR "VELMO_WINDOWS_ICU_SOURCE must name Debian's ICU sources (scripts/build-windows)")
endif()
set(icu_root ${VELMO_WINDOWS_ICU_SOURCE}/source)
file(GLOB icu_common_sources ${icu_root}/common/*.cpp)
add_library(velmo_test_icu SHARED ${icu_common_sources} ${icu_root}/stubdata/stubdata.cpp)
set_target_properties(velmo_test_icu PROPERTIES
  OUTPUT_NAME icu PREFIX "" CXX_STANDARD 17
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wine-dlls)
target_include_directories(velmo_test_icu PRIVATE ${icu_root}/common)
target_compile_definitions(velmo_test_icu PRIVATE U_COMMON_IMPLEMENTATION U_DISABLE_RENAMING=1)
# ICU's own code, not ours: its warnings are not ours to fix.
target_compile_options(velmo_test_icu PRIVATE -w)
file(GLOB icu_data ${icu_root}/data/in/icudt*l.dat)
file(COPY ${icu_data} DESTINATION ${CMAKE_BINARY_DIR}/wine-dlls)
