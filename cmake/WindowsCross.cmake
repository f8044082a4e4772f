# Built on Linux for Windows: where the cross-built Qt is, where MinGW's
# runtime DLLs are, and how a program of the build runs here (under Wine,
# through tests/windows/wine_run.sh, with both on its path).

get_filename_component(PELLIMORAN_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)

# The Qt plugins the game loads, as Qt's own layout names them. Qt 6.7 moved
# the Windows styles into one plugin, qmodernwindowsstyle (Debian 12 has 6.4,
# Debian 13 has 6.8).
if(Qt6_VERSION VERSION_LESS 6.7)
  set(style_plugin styles/qwindowsvistastyle.dll)
else()
  set(style_plugin styles/qmodernwindowsstyle.dll)
endif()
set(PELLIMORAN_QT_PLUGINS platforms/qwindows.dll ${style_plugin} sqldrivers/qsqlite.dll)
# As NOTICES.txt names them: Windows' separators, and Qt's release series.
list(JOIN PELLIMORAN_QT_PLUGINS ", " PELLIMORAN_QT_PLUGINS_TEXT)
string(REPLACE "/" "\\" PELLIMORAN_QT_PLUGINS_TEXT "${PELLIMORAN_QT_PLUGINS_TEXT}")
set(PELLIMORAN_QT_SERIES "${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")

# The C++ runtime and the threads library, from the compiler that links them.
set(PELLIMORAN_MINGW_RUNTIME_DIRS)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  get_filename_component(dir "${found}" DIRECTORY)
  get_filename_component(dir "${dir}" ABSOLUTE)
  list(APPEND PELLIMORAN_MINGW_RUNTIME_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES PELLIMORAN_MINGW_RUNTIME_DIRS)

# CTest starts every Windows program of the build through this.
list(JOIN PELLIMORAN_MINGW_RUNTIME_DIRS ":" runtime_path)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/tests/windows/wine_run.sh;${PELLIMORAN_QT_PREFIX};${runtime_path}")

# Qt's own Japanese words, shipped in the zip: Debian's translation of the
# same Qt version (qt6-translations-l10n), data alike on every system.
find_file(PELLIMORAN_QTBASE_JA qtbase_ja.qm PATHS /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
