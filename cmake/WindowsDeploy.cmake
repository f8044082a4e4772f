# Puts beside the installed Windows program every DLL it loads that is not
# Windows' own, as Qt's windeployqt would (which, built for Linux, cannot read
# Windows programs): the plugins the game loads, in Qt's layout, then each
# DLL named in the import tables of the program, the plugins and the DLLs
# already gathered, found in the cross-built Qt or in MinGW's runtime.
#
# Run at install (cmake -P) with:
#   PROGRAM      the installed pellimoran.exe
#   QT_PREFIX    the cross-built Qt
#   RUNTIME_DIRS MinGW's folders of runtime DLLs
#   OBJDUMP      x86_64-w64-mingw32-objdump
#   PLUGINS      plugins to ship, relative to QT_PREFIX/plugins
cmake_minimum_required(VERSION 3.25)
get_filename_component(dest "${PROGRAM}" DIRECTORY)

set(queue "${PROGRAM}")
foreach(plugin IN LISTS PLUGINS)
  get_filename_component(sub "${plugin}" DIRECTORY)
  file(COPY "${QT_PREFIX}/plugins/${plugin}" DESTINATION "${dest}/${sub}")
  list(APPEND queue "${dest}/${plugin}")
endforeach()

set(shipped)
while(queue)
  list(POP_FRONT queue binary)
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE table
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${table}")
  foreach(line IN LISTS names)
    string(REGEX REPLACE "DLL Name: " "" name "${line}")
    string(TOLOWER "${name}" key)
    if(key IN_LIST shipped)
      continue()
    endif()
    set(found)
    foreach(dir "${QT_PREFIX}/bin" ${RUNTIME_DIRS})
      if(EXISTS "${dir}/${name}")
        set(found "${dir}/${name}")
        break()
      endif()
    endforeach()
    # Not in Qt or MinGW: one of Windows' own (KERNEL32.dll, USER32.dll, ...).
    if(NOT found)
      continue()
    endif()
    list(APPEND shipped "${key}")
    file(COPY "${found}" DESTINATION "${dest}")
    list(APPEND queue "${dest}/${name}")
  endforeach()
endwhile()
list(SORT shipped)
message(STATUS "DLLs beside the program: ${shipped}")
