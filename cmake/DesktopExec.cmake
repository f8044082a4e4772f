# Run by `cmake --install` (install(SCRIPT) in assets/): points the Exec line of
# the installed desktop entry at the installed program. Takes
# PELLIMORAN_DESKTOP_ENTRY and PELLIMORAN_PROGRAM, both under the prefix.
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PELLIMORAN_DESKTOP_ENTRY}")
set(program "${CMAKE_INSTALL_PREFIX}/${PELLIMORAN_PROGRAM}")

# Quoted, as desktop entries need when the path holds anything
# beyond plain name characters: in double quotes, with " ` $ \ escaped, then
# every \ doubled for the string value; a literal % is written %%.
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${program}")
  string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
else()
  set(exec "${program}")
endif()
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${entry}" text)
string(REGEX MATCH "\nExec=[^\n]*\n" line "${text}")
if(NOT line)
  message(FATAL_ERROR "${entry} has no Exec line")
endif()
string(REPLACE "${line}" "\nExec=${exec}\n" text "${text}")
file(WRITE "${entry}" "${text}")
