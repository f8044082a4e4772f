# Helpers for the install and package checks, which run as `cmake -P` scripts.

# Runs a command and stops the check when it fails; its output goes to RUN_OUTPUT.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  endif()
  set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# The files under root, as paths relative to it, are exactly the expected ones.
function(expect_files root expected)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  list(SORT found)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    string(REPLACE ";" "\n  " found "${found}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "files under ${root}:\n  ${found}\nexpected:\n  ${expected}")
  endif()
endfunction()

# The file holds each of the texts, literally.
function(expect_texts path)
  file(READ ${path} content)
  foreach(text ${ARGN})
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${path} lacks \"${text}\"")
    endif()
  endforeach()
endfunction()

function(expect_same_file path reference)
  file(SHA256 ${path} got)
  file(SHA256 ${reference} want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${path} differs from ${reference}")
  endif()
endfunction()

# What an install puts under its prefix, given the application id and the
# program's folder.
function(installed_files out id bindir)
  set(${out}
    ${bindir}/pellimoran
    share/applications/${id}.desktop
    share/doc/pellimoran/copyright
    share/man/man6/pellimoran.6.gz
    share/icons/hicolor/32x32/apps/${id}.png
    share/icons/hicolor/64x64/apps/${id}.png
    share/icons/hicolor/128x128/apps/${id}.png
    share/icons/hicolor/256x256/apps/${id}.png
    share/metainfo/${id}.metainfo.xml
    PARENT_SCOPE)
endfunction()

# The gzipped manual page renders with no groff warning of any kind (man-db
# converts its UTF-8 as `groff -k` does), and its text holds each of the texts.
# Read as a reader in a UTF-8 locale reads it, whatever the caller's locale
# (in the POSIX one man renders the Japanese as nothing); C.UTF-8 is in every
# Debian's libc.
function(expect_manual_page page)
  set(utf8 ${CMAKE_COMMAND} -E env --unset=LANGUAGE LANG=C.UTF-8 LC_ALL=C.UTF-8)
  execute_process(COMMAND ${utf8} man --warnings=w -E UTF-8 -l -Tutf8 -Z ${page}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${page} (${status}):\n${warnings}")
  endif()
  run(${utf8} MANWIDTH=80 man -l ${page})
  foreach(text ${ARGN})
    string(FIND "${RUN_OUTPUT}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the manual page ${page} lacks \"${text}\":\n${RUN_OUTPUT}")
    endif()
  endforeach()
endfunction()
