# Wine has no icu.dll. The tests run against a stand-in: ICU's common library built from
# Debian's ICU sources (the release Windows's own icu.dll follows), exporting the C API under the
# plain names icu.dll uses, with ICU's prebuilt data file beside it.
set(VELMO_WINDOWS_ICU_SOURCE "" CACHE PATH "Debian's ICU sources, for the stand-in icu.dll under Wine")
if(NOT EXISTS "${VELMO_WINDOWS_ICU_SOURCE}/source/common/uts46.cpp")
  message(FATAL_ERROR "VELMO_WINDOWS_ICU_SOURCE must name Debian's ICU sources (scripts/build-windows)")
endif()
set(icu_root ${VELMO_WINDOWS_ICU_SOURCE}/source)
# Only the part of ICU's common library that the functions in cmake/windows/icu.def reach:
# the whole library takes too long to build for a stand-in.
set(icu_common_parts
  appendable bmpset bytestream characterproperties charstr cmemory cstring edits emojiprops
  loadednormalizer2impl locid normalizer2 normalizer2impl patternprops propname punycode putil
  ubidi_props ucase ucasemap ucharstrie ucln_cmn ucmndata ucptrie udata udatamem uhash uinvchar
  uloc umapfile umutablecptrie umutex uniset unistr unistr_case uobject uprops uscript_props
  ustrcase ustrcase_locale ustring ustrtrns utf_impl util utrie utrie2 uts46 uvector
  bytesinkutil bytestrie localebuilder loclikely locmap propsvec resource stringpiece uarrsort
  uchar ucharstrieiterator udataswp uenum uloc_keytype uloc_tag umath unifilt unifunct
  unisetspan uresbund uresdata uscript ustrenum utrace utrie_swap wintz ucol_swp utrie2_builder
  uvectr32)
list(TRANSFORM icu_common_parts PREPEND ${icu_root}/common/)
list(TRANSFORM icu_common_parts APPEND .cpp)
add_library(velmo_test_icu SHARED ${icu_common_parts} ${icu_root}/stubdata/stubdata.cpp)
set_target_properties(velmo_test_icu PROPERTIES
  OUTPUT_NAME icu PREFIX "" CXX_STANDARD 17
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/wine-dlls)
target_include_directories(velmo_test_icu PRIVATE ${icu_root}/common)
# The universal C run time has no _timezone and _tzname variables, only the functions
# __timezone() and __tzname(); its headers map the names onto them when _UCRT is defined. Only
# putil reads them, and only putil gets _UCRT (see cmake/windows/toolchain.cmake for why not all).
set_source_files_properties(${icu_root}/common/putil.cpp PROPERTIES COMPILE_DEFINITIONS _UCRT)
target_compile_definitions(velmo_test_icu PRIVATE U_COMMON_IMPLEMENTATION U_DISABLE_RENAMING=1)
# ICU's own code, not ours: its warnings are not ours to fix; unoptimised, it builds faster.
target_compile_options(velmo_test_icu PRIVATE -w -O0)
file(GLOB icu_data ${icu_root}/data/in/icudt*l.dat)
file(COPY ${icu_data} DESTINATION ${CMAKE_BINARY_DIR}/wine-dlls)
