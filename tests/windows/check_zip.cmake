# The zip as a player unpacks it: one folder holding the program, the
# licence, the notices, Qt's Japanese words (translations/qtbase_ja.qm, found
# through qt.conf) and the players' readme お読みください.txt, which
# Notepad reads on every Windows: UTF-8 with a byte-order mark, CR LF.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P check_zip.cmake
file(GLOB zips "${BUILD_DIR}/pellimoran-*-windows-x64.zip")
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zip in ${BUILD_DIR}, found: ${zips}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(ARCHIVE_EXTRACT INPUT "${zips}" DESTINATION "${WORK_DIR}")
get_filename_component(name "${zips}" NAME)
string(REGEX REPLACE "\\.zip$" "" name "${name}")
set(folder "${WORK_DIR}/${name}")
foreach(file pellimoran.exe LICENSE.txt NOTICES.txt "お読みください.txt" qt.conf
             translations/qtbase_ja.qm)
  if(NOT EXISTS "${folder}/${file}")
    message(FATAL_ERROR "no ${file} in the zip's folder ${name}")
  endif()
endforeach()

set(readme "${folder}/お読みください.txt")
file(READ "${readme}" head LIMIT 3 HEX)
if(NOT head STREQUAL "efbbbf")
  message(FATAL_ERROR "お読みください.txt does not begin with UTF-8's byte-order mark: ${head}")
endif()
# Read as bytes, one to a word: file(READ) as text drops carriage returns.
file(READ "${readme}" hex HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
string(REPLACE "0d 0a " "" rest "${bytes}")
if(rest MATCHES "(^| )0[ad] " OR rest STREQUAL bytes)
  message(FATAL_ERROR "お読みください.txt has a line that does not end in CR LF")
endif()
file(READ "${readme}" text)
# What a player looks for in it.
foreach(words "Windows 10" "Windows 11" "64 ビット" "スペース キー" "Enter キー"
              "%LOCALAPPDATA%\\Pellimoran\\Pellimoran.ini"
              "%LOCALAPPDATA%\\Pellimoran\\history.sqlite3" "バックアップ" "削除"
              "MIT ライセンス" "NOTICES.txt" "SmartScreen" "時計を隠す …"
              "ランキング（時計なし） …")
  string(FIND "${text}" "${words}" at)
  if(at LESS 0)
    message(FATAL_ERROR "お読みください.txt does not say \"${words}\"")
  endif()
endforeach()
if(text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "お読みください.txt has a placeholder left: ${CMAKE_MATCH_0}")
endif()
# The readme's Japanese name is marked as UTF-8 in the zip's directory (bit 11
# of its entry's flags), so that Windows Explorer reads it whatever the
# system's code page. The directory is at the zip's end.
file(WRITE "${WORK_DIR}/entry-name" "${name}/お読みください.txt")
file(READ "${WORK_DIR}/entry-name" entry HEX)
file(SIZE "${zips}" zip_size)
set(tail_offset 0)
if(zip_size GREATER 65536)
  math(EXPR tail_offset "${zip_size} - 65536")
endif()
file(READ "${zips}" directory OFFSET ${tail_offset} HEX)
string(FIND "${directory}" "${entry}" at REVERSE)
# A directory entry: its signature, then 42 bytes before its name; the
# flags are the two bytes 8 bytes in, low byte first.
math(EXPR header "${at} - 92")
math(EXPR flags_high "${at} - 74")
if(at LESS 92)
  message(FATAL_ERROR "the zip's directory has no entry ${name}/お読みください.txt")
endif()
string(SUBSTRING "${directory}" ${header} 8 signature)
string(SUBSTRING "${directory}" ${flags_high} 2 high)
math(EXPR utf8 "0x${high} & 0x08")
if(NOT signature STREQUAL "504b0102" OR utf8 EQUAL 0)
  message(FATAL_ERROR "the zip does not mark お読みください.txt as UTF-8 (${signature}, ${high})")
endif()
message(STATUS "${name}.zip: the readme and its neighbours are in place")
