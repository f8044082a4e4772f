# Warnings, and when they are errors.
#
# -Wall -Wextra always. -Werror (PELLIMORAN_WERROR) is ON, OFF or AUTO, the
# default: AUTO makes warnings errors only with the compilers and Qt versions
# the project is tested with, those of Debian 12 and 13 as the CI runs them.
# A newer compiler or Qt brings warnings (and deprecations) that did not exist
# when the code was written: there a player's or a packager's build shows
# them and goes on. This list is the one place that names the tested versions.
set(PELLIMORAN_TESTED_GCC 12 14)     # Debian 12 and 13; mingw-w64 too
set(PELLIMORAN_TESTED_CLANG 14 19)   # the fuzzing build
set(PELLIMORAN_TESTED_QT 6.4 6.8)

set(PELLIMORAN_WERROR AUTO CACHE STRING
    "Treat warnings as errors: ON, OFF, or AUTO (only with the tested compilers and Qt)")
set_property(CACHE PELLIMORAN_WERROR PROPERTY STRINGS AUTO ON OFF)

if(MSVC)
  # The sources are UTF-8 with Japanese text; MSVC would read them in the
  # system code page. For C++ only: the Windows resource compiler takes none
  # of these.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:/W4;/utf-8>")
else()
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra>")
endif()
# GCC 12 warns falsely on std::string assignment at -O2 (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>")
endif()

if(PELLIMORAN_WERROR STREQUAL "AUTO")
  string(REGEX MATCH "^[0-9]+" compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" qt_minor "${Qt6_VERSION}")
  set(werror OFF)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(tested_compilers ${PELLIMORAN_TESTED_GCC})
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(tested_compilers ${PELLIMORAN_TESTED_CLANG})
  else()
    set(tested_compilers)
  endif()
  if(compiler_major IN_LIST tested_compilers AND qt_minor IN_LIST PELLIMORAN_TESTED_QT)
    set(werror ON)
  else()
    message(STATUS "Warnings are not errors: ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} "
                   "with Qt ${Qt6_VERSION} is not among the tested versions "
                   "(PELLIMORAN_WERROR=ON makes them errors)")
  endif()
elseif(PELLIMORAN_WERROR)
  set(werror ON)
else()
  set(werror OFF)
endif()
if(werror)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:$<IF:$<BOOL:${MSVC}>,/WX,-Werror>>")
endif()
